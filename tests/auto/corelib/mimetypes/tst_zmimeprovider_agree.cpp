// The XML and binary providers answer alike on the same definitions: a cache that
// update-mime-database makes from the definitions file, and Debian's own database.

#include "auto/corelib/mimetypes/tst_zmimedatabase_helpers.h"

#include "corelib/mimetypes/zmimebinaryprovider_p.h"
#include "corelib/mimetypes/zmimetype_p.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

using namespace ZoTest;

namespace {

std::string sortedJoined(ZStringList list)
{
    list.sort(Zo::CaseSensitive);
    return list.join(ZLatin1Char(',')).toStdString();
}

// A file name that a glob pattern matches; patterns with bracket sets are left out.
bool nameForPattern(const ZString &pattern, ZString *name)
{
    if (pattern.contains(ZLatin1Char('[')))
        return false;
    ZString n = pattern;
    n.replace(ZLatin1Char('*'), ZLatin1String("abc"));
    n.replace(ZLatin1Char('?'), ZLatin1Char('x'));
    *name = n;
    return true;
}

const char *const magicSamples[] = {
    "\x89PNG\r\n\x1a\n", "%PDF-1.5\n", "GIF89a", "\xff\xd8\xff\xe0", "PK\x03\x04", "\x1f\x8b\x08",
    "\x7f" "ELF\x02\x01\x01", "#!/bin/sh\n", "<?xml version=\"1.0\"?>\n<svg", "%!PS-Adobe-3.0",
    "BZh91AY", "RIFF\x24\0\0\0WAVEfmt ", "ZOBASE", "..ZOOTHER", "<html>", "{\\rtf1",
};

// Every difference between the two providers, one line each.
std::vector<std::string> compareProviders(ZMimeXMLProvider &xml, ZMimeBinaryProvider &binary)
{
    std::vector<std::string> diffs;
    auto differ = [&](const std::string &what, const std::string &a, const std::string &b) {
        if (a != b)
            diffs.push_back(what + ": xml [" + a + "] binary [" + b + "]");
    };

    const ZList<ZMimeType> xmlTypes = xml.allMimeTypes();
    ZStringList xmlNames, binaryNames;
    for (const ZMimeType &t : xmlTypes)
        xmlNames.append(t.name());
    for (const ZMimeType &t : binary.allMimeTypes())
        binaryNames.append(t.name());
    differ("type names", sortedJoined(xmlNames), sortedJoined(binaryNames));

    std::set<std::string> fileNames;
    for (const ZMimeType &t : xmlTypes) {
        const ZString name = t.name();
        const std::string n = name.toStdString();
        differ("parents of " + n, sortedJoined(xml.parentMimeTypes(name)), sortedJoined(binary.parentMimeTypes(name)));
        const ZStringList aliases = xml.aliasesForName(name);
        differ("aliases of " + n, sortedJoined(aliases), sortedJoined(binary.aliasesForName(name)));
        for (const ZString &alias : aliases)
            differ("alias " + alias.toStdString(), xml.nameForAlias(alias).toStdString(),
                   binary.nameForAlias(alias).toStdString());

        const ZMimeTypePrivate x(t);
        ZMimeTypePrivate b;
        b.name = name;
        binary.loadMimeTypePrivate(b);
        binary.loadIconName(b);
        binary.loadGenericIconName(b);
        differ("globs of " + n, sortedJoined(x.globPatterns), sortedJoined(b.globPatterns));
        differ("comment of " + n, x.localeComments.value(ZLatin1String("en_US")).toStdString(),
               b.localeComments.value(ZLatin1String("en_US")).toStdString());
        differ("icon of " + n, x.iconName.toStdString(), b.iconName.toStdString());
        differ("generic icon of " + n, x.genericIconName.toStdString(), b.genericIconName.toStdString());
        for (const ZString &pattern : x.globPatterns) {
            ZString fileName;
            if (nameForPattern(pattern, &fileName))
                fileNames.insert(fileName.toStdString());
        }
    }
    for (const std::string &f : fileNames) {
        const ZString fileName = ZString::fromStdString(f);
        ZString xmlSuffix, binarySuffix;
        differ("globs matching " + f, sortedJoined(xml.mimeTypeNamesForFileName(fileName, &xmlSuffix)),
               sortedJoined(binary.mimeTypeNamesForFileName(fileName, &binarySuffix)));
    }
    for (const char *sample : magicSamples) {
        const ZByteArray data(sample);
        int xmlAccuracy = 0, binaryAccuracy = 0;
        const std::string xmlType = xml.mimeTypeForData(data, &xmlAccuracy).name().toStdString();
        const std::string binaryType = binary.mimeTypeForData(data, &binaryAccuracy).name().toStdString();
        differ(std::string("magic of ") + ZByteArray(sample).toHex().constData(),
               xmlType + "/" + std::to_string(xmlAccuracy), binaryType + "/" + std::to_string(binaryAccuracy));
    }
    return diffs;
}

class ProvidersAgree : public MimeDataDirTest
{
};

TEST_F(ProvidersAgree, OnACacheMadeFromTheDefinitions)
{
    ::mkdir(path("dirs/mime").c_str(), 0755);
    ::mkdir(path("dirs/mime/packages").c_str(), 0755);
    std::ifstream in(ZO_MIME_DEFINITIONS, std::ios::binary);
    std::ostringstream definitions;
    definitions << in.rdbuf();
    makeFile("dirs/mime/packages/" ZMIME_PACKAGE_FILE_NAME, definitions.str());
    makeFile("dirs/mime/packages/zotest.xml", mimeFixtureXml());
    ASSERT_TRUE(runUpdateMimeDatabase("dirs"));

    ZMimeXMLProvider xml(nullptr);
    ZMimeBinaryProvider binary(nullptr);
    ASSERT_TRUE(binary.hasCacheFiles());
    ASSERT_EQ(xml.loadedFileList().size(), 0); // nothing loaded before the first look-up
    const std::vector<std::string> diffs = compareProviders(xml, binary);
    EXPECT_EQ(xml.loadedFileList().size(), 2);
    EXPECT_GT(xml.allMimeTypes().size(), 800);
    for (const std::string &d : diffs)
        ADD_FAILURE() << d;
}

TEST_F(ProvidersAgree, OnTheSystemDatabase)
{
    struct stat st;
    if (::stat("/usr/share/mime/mime.cache", &st) != 0 || ::stat("/usr/share/mime/packages", &st) != 0)
        GTEST_SKIP() << "no shared-mime-info database in /usr/share/mime";
    dirs.reset();
    dirs = std::make_unique<ScopedEnv>("XDG_DATA_DIRS", "/usr/share");
    ZMimeXMLProvider xml(nullptr);
    ZMimeBinaryProvider binary(nullptr);
    ASSERT_TRUE(binary.hasCacheFiles());
    const std::vector<std::string> diffs = compareProviders(xml, binary);
    EXPECT_GT(xml.allMimeTypes().size(), 800);
    for (const std::string &d : diffs)
        ADD_FAILURE() << d;
}

} // namespace
