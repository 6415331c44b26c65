// A form-data upload through the access manager with a byte-array, a file and a sequential
// part: the bytes a scripted server received, and what a CGI script behind lighttpd parsed,
// both read by python3's email package and compared with what was sent.

#include "httpreplytest.h"
#include "httpfixtures.h"

#include "corelib/io/zfile.h"
#include "corelib/io/ztemporarydir.h"
#include "corelib/tools/zcryptographichash.h"
#include "network/access/zhttpmultipart.h"
#include "shared/childprocess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

extern char **environ;

using namespace HttpReplyTest;
using ZoTest::LighttpdServer;
using ZoTest::ScriptedServer;

namespace {

const std::string parser = std::string(ZO_TEST_DATA_DIR) + "/network/cgi/formdata.py";

// Reads like a pipe whose length is announced: no seeking back.
class PipeLike : public ZIODevice
{
public:
    explicit PipeLike(const ZByteArray &bytes) : bytes(bytes) { open(ReadOnly); }
    bool isSequential() const override { return true; }
    zint64 size() const override { return bytes.size(); }

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        // Short reads, as a pipe gives them.
        const zint64 n = std::min<zint64>(std::min<zint64>(maxSize, 777), bytes.size() - offset);
        memcpy(data, bytes.constData() + offset, size_t(n));
        offset += n;
        return n;
    }
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    ZByteArray bytes;
    zint64 offset = 0;
};

std::string sha1(const ZByteArray &bytes)
{
    return str(ZCryptographicHash::hash(bytes, ZCryptographicHash::AlgorithmSha1).toHex());
}

class MultipartUploadTest : public ReplyFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ReplyFixture::SetUp();
        // Every byte value, CRLFs and boundary-like lines included.
        for (int i = 0; i < 70000; ++i)
            fileBytes.append(char((i * 7 + i / 256) & 0xff));
        fileBytes.append("\r\n--\r\n");
        filePath = tmp.path() + ZLatin1String("/upload.bin");
        ZFile f(filePath);
        ASSERT_TRUE(f.open(ZIODevice::WriteOnly));
        ASSERT_EQ(f.write(fileBytes), fileBytes.size());
    }

    // A new body each time: the file and the stream are read once.
    struct Upload
    {
        ZHttpMultiPart multi{ ZHttpMultiPart::FormDataContent };
        ZFile file;
        PipeLike stream{ streamBytes() };
    };
    static ZByteArray streamBytes() { return ZByteArray("streamed\r\n--not a boundary\r\nend"); }
    static ZByteArray textBytes() { return ZByteArray("plain value, \xc3\xa9t\xc3\xa9"); }

    std::unique_ptr<Upload> makeUpload()
    {
        std::unique_ptr<Upload> u(new Upload);
        u->file.setFileName(filePath);
        EXPECT_TRUE(u->file.open(ZIODevice::ReadOnly));
        ZHttpPart text;
        text.setHeader(ZNetworkRequest::ContentDispositionHeader, ZVariant(ZString("form-data; name=\"text\"")));
        text.setBody(textBytes());
        ZHttpPart file;
        file.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"upload.bin\"");
        file.setHeader(ZNetworkRequest::ContentTypeHeader, ZVariant(ZString("application/octet-stream")));
        file.setBodyDevice(&u->file);
        ZHttpPart stream;
        stream.setRawHeader("Content-Disposition", "form-data; name=\"stream\"");
        stream.setRawHeader("Content-Type", "text/x-stream");
        stream.setBodyDevice(&u->stream);
        u->multi.append(text);
        u->multi.append(file);
        u->multi.append(stream);
        return u;
    }

    // What the parser must say of the three parts.
    std::string expectedParts() const
    {
        return "text - text/plain " + std::to_string(textBytes().size()) + " " + sha1(textBytes()) + "\n"
            + "file upload.bin application/octet-stream " + std::to_string(fileBytes.size()) + " " + sha1(fileBytes)
            + "\n" + "stream - text/x-stream " + std::to_string(streamBytes().size()) + " " + sha1(streamBytes())
            + "\n";
    }

    ZTemporaryDir tmp;
    ZByteArray fileBytes;
    ZString filePath;
};

TEST_F(MultipartUploadTest, CapturedBodyParsesBackToTheParts)
{
    ScriptedServer server;
    server.addRoute("/upload", ScriptedServer::Response{ ScriptedServer::send(ScriptedServer::reply("200 OK", "ok")) });
    ASSERT_TRUE(server.start()) << server.errorString();

    std::unique_ptr<Upload> upload = makeUpload();
    const std::string boundary = str(upload->multi.boundary());
    const Outcome o = run(manager->post(requestFor(server.url("/upload")), &upload->multi));
    EXPECT_TRUE(o.errors.empty());
    EXPECT_EQ(o.body, "ok");
    ASSERT_EQ(server.requests().size(), 1u);
    const ScriptedServer::Request request = server.requests()[0];
    server.stop();

    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=\"" + boundary + "\"");
    EXPECT_EQ(request.header("MIME-Version"), "1.0");
    // A sequential part, yet the whole body's length goes out before it.
    EXPECT_EQ(request.header("Content-Length"), std::to_string(request.body.size()));
    EXPECT_FALSE(request.hasHeader("Transfer-Encoding"));
    EXPECT_EQ(request.body.compare(0, boundary.size() + 4, "--" + boundary + "\r\n"), 0);
    const std::string closing = "\r\n--" + boundary + "--\r\n";
    ASSERT_GT(request.body.size(), closing.size());
    EXPECT_EQ(request.body.substr(request.body.size() - closing.size()), closing);

    const std::string bodyFile = tmp.path().toStdString() + "/captured";
    {
        std::ofstream out(bodyFile, std::ios::binary);
        out.write(request.body.data(), std::streamsize(request.body.size()));
        ASSERT_TRUE(bool(out));
    }
    int status = -1;
    const std::string parsed = runChild({ "/usr/bin/python3", parser, bodyFile, request.header("Content-Type") },
                                        environ, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << parsed;
    EXPECT_EQ(parsed, expectedParts());
}

TEST_F(MultipartUploadTest, CgiBehindLighttpdParsesTheParts)
{
    LighttpdServer server;
    ASSERT_TRUE(server.start()) << server.errorString();
    for (const bool usePut : { false, true }) {
        SCOPED_TRACE(usePut ? "put" : "post");
        std::unique_ptr<Upload> upload = makeUpload();
        const ZNetworkRequest request = requestFor(server.url("/cgi/formdata.py"));
        ZNetworkReply *reply = usePut ? manager->put(request, &upload->multi) : manager->post(request, &upload->multi);
        const Outcome o = run(reply);
        EXPECT_TRUE(o.errors.empty());
        EXPECT_EQ(reply->attribute(ZNetworkRequest::StatusCodeAttribute).toInt(), 200) << o.body;
        EXPECT_EQ(o.body, expectedParts());
    }
}

} // namespace
