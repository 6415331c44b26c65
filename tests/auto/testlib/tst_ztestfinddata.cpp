#include "testlib/ztestfinddata.h"
#include "testlib/ztestlog_p.h"

#include "../../shared/coreapplicationfixture.h"
#include "loggerfixture.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A scratch folder, an application object and a plain report of the look-up's messages.
class ZTestFindDataTest : public LoggerFixture
{
protected:
    void SetUp() override
    {
        LoggerFixture::SetUp();
        char name[] = "/tmp/zo_finddataXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        app.reset(new ZCoreApplication(argc, argv));
        ZTestLog::addLogger(ZTestLog::Txt, path.c_str());
    }
    void TearDown() override
    {
        ZTestLog::setVerboseLevel(0);
        if (ZTestLog::loggerCount())
            ZTestLog::stopLogging();
        app.reset();
        std::system(("rm -rf '" + dir + "'").c_str());
        LoggerFixture::TearDown();
    }
    static void touch(const std::string &file) { std::ofstream(file) << "x"; }
    std::string log()
    {
        ZTestLog::stopLogging();
        return contents();
    }

    std::string dir;
    char arg0[16] = "tst_app.bin";
    char *argv[2] = { arg0, nullptr };
    int argc = 1;
    std::unique_ptr<ZCoreApplication> app;
};

TEST_F(ZTestFindDataTest, BesideTheProgramWithoutMessages)
{
    const std::string appDir = ZCoreApplication::applicationDirPath().toStdString();
    const std::string name = "zo_finddata_beside_" + std::to_string(getpid()) + ".txt";
    touch(appDir + "/" + name);
    const ZString found = ZTest::zFindTestData(name.c_str(), "/nowhere/src.cpp", 10);
    std::remove((appDir + "/" + name).c_str());
    EXPECT_EQ(found.toStdString(), appDir + "/" + name);
    const std::string text = log();
    EXPECT_EQ(text.find("INFO"), std::string::npos) << text;
    EXPECT_EQ(text.find("WARNING"), std::string::npos) << text;
}

TEST_F(ZTestFindDataTest, BesideTheSourceAndRelativeToTheBuildFolder)
{
    ASSERT_EQ(mkdir((dir + "/src").c_str(), 0700), 0);
    touch(dir + "/src/data.txt");
    const std::string canonical = ZFileInfo(ZString::fromStdString(dir)).canonicalFilePath().toStdString();

    EXPECT_EQ(ZTest::zFindTestData("data.txt", (dir + "/src/tst.cpp").c_str(), 1).toStdString(),
              canonical + "/src/data.txt");
    // A relative source name is taken against the build folder when one is given...
    EXPECT_EQ(ZTest::zFindTestData("data.txt", "src/tst.cpp", 1, dir.c_str()).toStdString(),
              canonical + "/src/data.txt");
    // ...and as it is, against the working folder, without one.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const ZString relative = ZTest::zFindTestData("data.txt", "src/tst.cpp", 1);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(relative.toStdString(), canonical + "/src/data.txt");
}

TEST_F(ZTestFindDataTest, ResourcesAreTheLastPlace)
{
    EXPECT_EQ(ZTest::zFindTestData("testlib_only_in_resources.txt", "/nowhere/src.cpp", 1).toStdString(),
              ":/testlib_only_in_resources.txt");
}

TEST_F(ZTestFindDataTest, NothingFoundWarnsOnceWithTheCallersLocation)
{
    EXPECT_TRUE(ZTest::zFindTestData("zo_no_such_data.txt", "/nowhere/src.cpp", 33).isEmpty());
    const std::string text = log();
    const std::string warning = "WARNING: tst_Report::UnknownTestFunc() testdata zo_no_such_data.txt could not be "
                                "located!\n/nowhere/src.cpp(33) : failure location\n";
    EXPECT_NE(text.find(warning), std::string::npos) << text;
    EXPECT_EQ(text.find("WARNING", text.find("WARNING") + 1), std::string::npos);
}

TEST_F(ZTestFindDataTest, VerboseLevelsReportEverySearchStep)
{
    ZTestLog::setVerboseLevel(2);
    ASSERT_EQ(mkdir((dir + "/src").c_str(), 0700), 0);
    touch(dir + "/src/d.txt");
    const ZString found = ZTest::zFindTestData("d.txt", (dir + "/src/tst.cpp").c_str(), 5);
    ASSERT_FALSE(found.isEmpty());
    const std::string text = log();
    const std::string appDir = ZCoreApplication::applicationDirPath().toStdString();
    for (const std::string &line : {
             "testdata d.txt not found relative to test binary [" + appDir + "/d.txt]; checking next location",
             std::string("testdata d.txt not found in tests install path ["),
             "testdata d.txt was located at " + found.toStdString() + "\n" + dir + "/src/tst.cpp(5) : failure location",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
    }
    EXPECT_EQ(text.find("not found relative to source path"), std::string::npos);
}

} // namespace
