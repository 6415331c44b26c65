#ifndef TST_ZMIMEDATABASE_HELPERS_H
#define TST_ZMIMEDATABASE_HELPERS_H

// A temp folder standing for both shared data locations (XDG_DATA_HOME and XDG_DATA_DIRS
// pinned to folders inside it), and a database whose provider is made afresh on them.

#include "auto/corelib/io/tst_zdir_helpers.h"

#include "corelib/mimetypes/zmimedatabase_p.h"
#include "corelib/mimetypes/zmimeprovider_p.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace ZoTest {

// Definitions with a glob conflict, an alias, inheritance from a magic-matched type and a
// parent cycle.
inline const char *mimeFixtureXml()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-zotest-a">
    <comment>Zo test A</comment>
    <comment xml:lang="de">Zo-Test A</comment>
    <icon name="zotest-a-icon"/>
    <generic-icon name="zotest-generic"/>
    <glob pattern="*.zconf"/>
    <glob pattern="*.zta" weight="60"/>
    <glob pattern="ZOMAKE"/>
  </mime-type>
  <mime-type type="application/x-zotest-b">
    <comment>Zo test B</comment>
    <sub-class-of type="application/x-zotest-base"/>
    <alias type="application/x-zotest-b-alias"/>
    <glob pattern="*.zconf"/>
    <glob pattern="*.tar.zb"/>
    <glob pattern="*.ztb"/>
  </mime-type>
  <mime-type type="application/x-zotest-base">
    <magic priority="70"><match type="string" offset="0" value="ZOBASE"/></magic>
  </mime-type>
  <mime-type type="application/x-zotest-other">
    <magic priority="60"><match type="string" offset="0:4" value="ZOOTHER"/></magic>
  </mime-type>
  <mime-type type="text/x-zotest-sub">
    <sub-class-of type="application/x-zotest-b"/>
    <sub-class-of type="application/x-zotest-a"/>
    <glob pattern="*.ZSUB" case-sensitive="true"/>
  </mime-type>
  <mime-type type="application/x-zotest-cycle1">
    <sub-class-of type="application/x-zotest-cycle2"/>
  </mime-type>
  <mime-type type="application/x-zotest-cycle2">
    <sub-class-of type="application/x-zotest-cycle1"/>
  </mime-type>
</mime-info>
)";
}

class MimeDataDirTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        makeDir("home");
        makeDir("dirs");
        home = std::make_unique<ScopedEnv>("XDG_DATA_HOME", path("home").c_str());
        dirs = std::make_unique<ScopedEnv>("XDG_DATA_DIRS", path("dirs").c_str());
        savedInterval = zmime_secondsBetweenChecks;
    }
    void TearDown() override
    {
        zmime_secondsBetweenChecks = savedInterval;
        dirs.reset();
        home.reset();
        TempDirTest::TearDown();
    }

    // Writes "home/mime/packages/<name>".
    void addPackage(const std::string &name, const std::string &xml)
    {
        ::mkdir(path("home/mime").c_str(), 0755);
        ::mkdir(path("home/mime/packages").c_str(), 0755);
        makeFile("home/mime/packages/" + name, xml);
    }

    // Builds "<base>/mime" from its packages with the system's update-mime-database.
    bool runUpdateMimeDatabase(const std::string &base)
    {
        const std::string command = "update-mime-database -n " + path(base) + "/mime >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    std::unique_ptr<ScopedEnv> home;
    std::unique_ptr<ScopedEnv> dirs;
    int savedInterval = 5;
};

// Gives the process-wide database a fresh XML provider (reading the folders pinned now), or
// drops its provider so the next look-up chooses again.
inline void useXmlProvider(bool fresh)
{
    ZMimeDatabasePrivate *d = ZMimeDatabasePrivate::instance();
    ZMutexLocker locker(&d->mutex);
    d->replaceProvider(fresh ? new ZMimeXMLProvider(d) : nullptr);
}

// The process-wide database with a fresh XML provider on the pinned folders and the fixture types.
class MimeDatabaseTest : public MimeDataDirTest
{
protected:
    void SetUp() override
    {
        MimeDataDirTest::SetUp();
        addPackage("zotest.xml", mimeFixtureXml());
        useXmlProvider(true);
    }
    void TearDown() override
    {
        useXmlProvider(false);
        MimeDataDirTest::TearDown();
    }
};

} // namespace ZoTest

#endif // TST_ZMIMEDATABASE_HELPERS_H
