#include "accessfixture.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/io/ztemporarydir.h"
#include "corelib/io/zurl.h"
#include "corelib/time/zdatetime.h"

using namespace accesstest;

namespace {

class FileReply : public AccessFixture
{
protected:
    void SetUp() override
    {
        AccessFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    ZString write(const char *name, const ZByteArray &content)
    {
        const ZString path = dir.path() + ZLatin1Char('/') + zs(name);
        ZFile f(path);
        EXPECT_TRUE(f.open(ZIODevice::WriteOnly));
        EXPECT_EQ(zint64(content.size()), f.write(content));
        return path;
    }
    ZTemporaryDir dir;
};

} // namespace

TEST_F(FileReply, GetAndHeadServeTheFile)
{
    const ZByteArray content("line one\nline two\n");
    const ZString path = write("a.txt", content);
    const ZNetworkAccessManager::Operation ops[] = {ZNetworkAccessManager::OpGet, ZNetworkAccessManager::OpHead};
    for (ZNetworkAccessManager::Operation op : ops) {
        SCOPED_TRACE(int(op));
        const ZNetworkRequest request(ZUrl::fromLocalFile(path));
        ZNetworkReply *reply = op == ZNetworkAccessManager::OpGet ? manager->get(request) : manager->head(request);
        SignalLog log(reply);
        EXPECT_TRUE(reply->isFinished());
        ASSERT_TRUE(log.waitFinished());
        drainEvents();
        const std::vector<std::string> expected = {"meta", "progress 18/18", "ready", "finished"};
        EXPECT_EQ(expected, log.events);
        EXPECT_EQ(op, reply->operation());
        EXPECT_EQ(18, reply->header(ZNetworkRequest::ContentLengthHeader).toLongLong());
        EXPECT_TRUE(reply->header(ZNetworkRequest::LastModifiedHeader).toDateTime().isValid());
        EXPECT_EQ(18, reply->size());
        EXPECT_EQ(str(content), str(reply->readAll()));
        // The file is closed with the last byte; only the end remains.
        EXPECT_EQ(0, reply->bytesAvailable());
        char c;
        EXPECT_EQ(-1, reply->read(&c, 1));
    }
}

TEST_F(FileReply, LocalhostHostNamesTheSameFile)
{
    const ZString path = write("b.txt", ZByteArray("bee"));
    ZUrl url = ZUrl::fromLocalFile(path);
    url.setHost(zs("localhost"));
    ZNetworkReply *reply = manager->get(ZNetworkRequest(url));
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(ZNetworkReply::NoError, reply->error());
    EXPECT_EQ("bee", str(reply->readAll()));
    EXPECT_TRUE(reply->url().host().isEmpty());
}

TEST_F(FileReply, EmptyFileEndsAtOnce)
{
    const ZString path = write("empty", ZByteArray());
    ZNetworkReply *reply = manager->get(ZNetworkRequest(ZUrl::fromLocalFile(path)));
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(1, log.count("progress 0/0"));
    char c;
    EXPECT_EQ(-1, reply->read(&c, 1));
}

TEST_F(FileReply, ResourceUrlReadsTheCompiledResource)
{
    ZNetworkReply *reply = manager->get(ZNetworkRequest(ZUrl(zs("zrc:/access/hello.txt"))));
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(ZNetworkReply::NoError, reply->error()) << str(reply->errorString());
    EXPECT_EQ("zrc says hello\nsecond line\n", str(reply->readAll()));
}

// Failures report the error and finished, queued and in that order, and nothing else.
TEST_F(FileReply, FailuresReportErrorThenFinished)
{
    const ZString missing = dir.path() + zs("/no-such-file");
    struct Case {
        ZUrl url;
        ZNetworkReply::NetworkError code;
        std::string message;
    };
    const ZUrl folder = ZUrl::fromLocalFile(dir.path());
    const Case cases[] = {
        {folder, ZNetworkReply::ContentOperationNotPermittedError,
         "Cannot open " + str(folder.toString()) + ": Path is a directory"},
        {ZUrl::fromLocalFile(missing), ZNetworkReply::ContentNotFoundError, "Error opening " + str(missing) + ": "},
        {ZUrl(zs("zrc:/access/absent.txt")), ZNetworkReply::ContentNotFoundError, "Error opening :/access/absent.txt: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(str(c.url.toString()));
        ZNetworkReply *reply = manager->get(ZNetworkRequest(c.url));
        SignalLog log(reply);
        EXPECT_TRUE(log.events.empty());
        ASSERT_TRUE(log.waitFinished());
        drainEvents();
        const std::vector<std::string> expected = {"error " + std::to_string(int(c.code)), "finished"};
        EXPECT_EQ(expected, log.events);
        EXPECT_EQ(c.code, reply->error());
        EXPECT_EQ(c.message, str(reply->errorString()).substr(0, c.message.size()));
    }
}

// Files are local: they are served while network access is disabled.
TEST_F(FileReply, ServedWhileNetworkAccessIsDisabled)
{
    const ZString path = write("c.txt", ZByteArray("sea"));
    manager->setNetworkAccessible(ZNetworkAccessManager::AccessDisabled);
    ZNetworkReply *reply = manager->get(ZNetworkRequest(ZUrl::fromLocalFile(path)));
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(ZNetworkReply::NoError, reply->error());
    EXPECT_EQ("sea", str(reply->readAll()));
}

// Only get and head read files directly; a put to a resource goes to the file back-end,
// which cannot open a resource for writing.
TEST_F(FileReply, PutToAResourceIsNotServedByTheFileReply)
{
    ZNetworkReply *reply = manager->put(ZNetworkRequest(ZUrl(zs("zrc:/access/hello.txt"))), ZByteArray("x"));
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(ZNetworkReply::ContentAccessDenied, reply->error());
    EXPECT_EQ(0u, str(reply->errorString()).rfind("Error opening zrc:/access/hello.txt", 0)) << str(reply->errorString());
}
