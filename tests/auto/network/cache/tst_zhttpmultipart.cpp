#include "network/access/zhttpmultipart.h"
#include "network/access/zhttpmultipart_p.h"

#include "corelib/io/zbuffer.h"
#include "corelib/io/zfile.h"
#include "corelib/io/ztemporarydir.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zcryptographichash.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

ZIODevice *deviceOf(ZHttpMultiPart *multiPart)
{
    return static_cast<ZHttpMultiPartPrivate *>(ZObjectPrivate::get(multiPart))->ioDevice;
}

ZIODevice *openDevice(ZHttpMultiPart *multiPart)
{
    ZIODevice *device = deviceOf(multiPart);
    // Unbuffered: every read reaches readData with the size asked for.
    EXPECT_TRUE(device->open(ZIODevice::ReadOnly | ZIODevice::Unbuffered));
    return device;
}

// Reads until the device reports no more, in pieces whose sizes come from next().
template <typename Next>
ZByteArray readInPieces(ZIODevice *device, Next next)
{
    ZByteArray all;
    std::vector<char> piece;
    for (int guard = 0; guard < 100000; ++guard) {
        const int size = next();
        piece.resize(size_t(size));
        const zint64 n = device->read(piece.data(), size);
        if (n < 0) {
            ADD_FAILURE() << "read failed";
            break;
        }
        all.append(piece.data(), int(n));
        if (device->atEnd())
            break;
    }
    return all;
}

// A sequential source, as a socket would be; fails when told to.
class SequentialSource : public ZIODevice
{
public:
    explicit SequentialSource(const ZByteArray &bytes, zint64 announced = -1)
        : bytes(bytes), announced(announced < 0 ? bytes.size() : announced)
    {
        open(ReadOnly);
    }
    bool isSequential() const override { return true; }
    zint64 size() const override { return announced; }
    bool failReads = false;

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        if (failReads)
            return -1;
        const zint64 n = std::min<zint64>(maxSize, bytes.size() - offset);
        memcpy(data, bytes.constData() + offset, size_t(n));
        offset += n;
        return n;
    }
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    ZByteArray bytes;
    zint64 announced;
    zint64 offset = 0;
};

ZHttpPart textPart(const ZByteArray &body)
{
    ZHttpPart part;
    part.setRawHeader("Content-Type", "text/plain");
    part.setBody(body);
    return part;
}

TEST(HttpMultiPart, EmptyAndOnePartBodiesByteForByte)
{
    ZHttpMultiPart empty;
    empty.setBoundary("xyz");
    ZIODevice *device = openDevice(&empty);
    EXPECT_EQ(device->size(), 3 + 6);
    EXPECT_EQ(device->readAll(), ZByteArray("--xyz--\r\n"));

    ZHttpMultiPart one;
    one.setBoundary("xyz");
    one.append(textPart("abc"));
    device = openDevice(&one);
    const ZByteArray expected = "--xyz\r\nContent-Type: text/plain\r\n\r\nabc\r\n--xyz--\r\n";
    ASSERT_EQ(expected.size(), 49);
    EXPECT_EQ(device->size(), 49);
    EXPECT_EQ(device->readAll(), expected);
    EXPECT_TRUE(device->atEnd());

    ZHttpMultiPart bare;
    bare.setBoundary("b");
    ZHttpPart noHeaders;
    noHeaders.setBody("body");
    bare.append(noHeaders);
    EXPECT_EQ(openDevice(&bare)->readAll(), ZByteArray("--b\r\n\r\nbody\r\n--b--\r\n"));
}

class MultiPartSplits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        multiPart.setBoundary("boundary-42");
        multiPart.append(textPart("first body"));
        ZHttpPart fromDevice;
        fromDevice.setRawHeader("Content-Disposition", "form-data; name=\"f\"");
        buffer.setData(ZByteArray("device body\r\nwith lines"));
        buffer.open(ZIODevice::ReadOnly);
        fromDevice.setBodyDevice(&buffer);
        multiPart.append(fromDevice);
        ZHttpPart empty;
        multiPart.append(empty);
        multiPart.append(textPart(ZByteArray(3000, 'z')));
        device = openDevice(&multiPart);
        whole = device->readAll();
        ASSERT_TRUE(device->reset());
    }

    ZHttpMultiPart multiPart;
    ZBuffer buffer;
    ZIODevice *device = nullptr;
    ZByteArray whole;
};

// One-byte reads included: a CRLF due at the end of a part goes out as CR, then LF.
TEST_F(MultiPartSplits, EveryPieceSizeGivesTheWholeBody)
{
    ASSERT_EQ(whole.size(), device->size());
    ASSERT_TRUE(whole.endsWith("--boundary-42--\r\n"));
    for (int pieceSize = 1; pieceSize <= 80; ++pieceSize) {
        ASSERT_TRUE(device->reset());
        EXPECT_EQ(readInPieces(device, [&] { return pieceSize; }), whole) << pieceSize;
    }
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(device->reset());
        std::uniform_int_distribution<int> sizes(1, round % 2 ? 5 : 200);
        EXPECT_EQ(readInPieces(device, [&] { return sizes(random); }), whole) << round;
    }
}

TEST_F(MultiPartSplits, OneByteOfRoomWhereCrlfIsDueDeliversTheCr)
{
    // Read up to the end of the first body, then ask for one byte at a time.
    const int bodyEnd = whole.indexOf("first body") + 10;
    ZByteArray head(bodyEnd, '\0');
    ASSERT_EQ(device->read(head.data(), bodyEnd), bodyEnd);
    char c = 0;
    ASSERT_EQ(device->read(&c, 1), 1);
    EXPECT_EQ(c, '\r');
    ASSERT_EQ(device->read(&c, 1), 1);
    EXPECT_EQ(c, '\n');
    ASSERT_EQ(device->read(&c, 1), 1);
    EXPECT_EQ(c, '-');
}

TEST_F(MultiPartSplits, ResetGivesTheSameBytesAgainAndSparesOutsideCopies)
{
    EXPECT_EQ(device->readAll(), whole);
    ASSERT_TRUE(device->reset());
    EXPECT_EQ(device->readAll(), whole);
    // The caller's part still starts at its beginning: reading moved only the multipart's copy.
    ZHttpMultiPart again;
    again.setBoundary("boundary-42");
    const ZHttpPart shared = textPart("shared");
    again.append(shared);
    openDevice(&again)->readAll();
    EXPECT_EQ(shared, textPart("shared"));
}

TEST(HttpMultiPart, SizeFollowsPartsAppendedBeforeReading)
{
    ZHttpMultiPart multiPart;
    multiPart.setBoundary("q");
    multiPart.append(textPart("a"));
    ZIODevice *device = openDevice(&multiPart);
    const zint64 before = device->size();
    multiPart.append(textPart("bb"));
    const ZByteArray body = device->readAll();
    EXPECT_GT(device->size(), before);
    EXPECT_EQ(body.size(), device->size());
    EXPECT_TRUE(body.contains("\r\n\r\nbb\r\n--q--\r\n"));

    ASSERT_TRUE(device->reset());
    char c;
    ASSERT_EQ(device->read(&c, 1), 1);
    ZoTest::WarningCapture warnings;
    multiPart.append(textPart("late"));
    EXPECT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(1 + device->readAll().size(), body.size());
}

TEST(HttpMultiPart, BodyDevicesThatFailOrStopShort)
{
    ZHttpMultiPart multiPart;
    multiPart.setBoundary("s");
    SequentialSource source("1234", 10); // announces 10 bytes, has 4
    ZHttpPart part;
    part.setBodyDevice(&source);
    part.setBody("ignored while a device is set");
    multiPart.append(part);
    ZIODevice *device = openDevice(&multiPart);
    EXPECT_TRUE(device->isSequential());
    EXPECT_EQ(device->size(), 1 + 4 + 2 + 10 + 2 + 1 + 6);

    char buffer[64];
    const zint64 n = device->read(buffer, sizeof(buffer));
    EXPECT_EQ(ZByteArray(buffer, int(n)), ZByteArray("--s\r\n\r\n1234"));
    EXPECT_EQ(device->read(buffer, sizeof(buffer)), 0); // waits for more, does not spin
    EXPECT_FALSE(device->atEnd());

    ZHttpMultiPart failing;
    SequentialSource broken("data");
    broken.failReads = true;
    ZHttpPart brokenPart;
    brokenPart.setBodyDevice(&broken);
    failing.append(brokenPart);
    device = openDevice(&failing);
    EXPECT_EQ(device->read(buffer, sizeof(buffer)), -1);
    EXPECT_FALSE(device->reset()); // a sequential source cannot rewind
}

TEST(HttpMultiPart, IsSequentialOnlyWithASequentialBodyDevice)
{
    ZBuffer randomAccess;
    randomAccess.open(ZIODevice::ReadOnly);
    SequentialSource sequential("x");
    struct Case
    {
        ZIODevice *source;
        bool sequential;
    };
    for (const Case &c : {Case{nullptr, false}, Case{&randomAccess, false}, Case{&sequential, true}}) {
        ZHttpMultiPart multiPart;
        multiPart.append(textPart("bytes"));
        ZHttpPart part;
        part.setBodyDevice(c.source);
        multiPart.append(part);
        EXPECT_EQ(deviceOf(&multiPart)->isSequential(), c.sequential);
        EXPECT_EQ(deviceOf(&multiPart)->write("x", 1), -1);
    }
}

// CR or LF in a header would let a caller forge lines or whole parts.
TEST(HttpMultiPart, HeaderLineBreaksAreRefused)
{
    struct Case
    {
        ZByteArray name;
        ZByteArray value;
    };
    for (const Case &c : {Case{"X-A", "v\r\nX-Injected: 1"}, Case{"X-A", "v\n"}, Case{"X-A\r", "v"},
                          Case{"X-A\nB", "v"}, Case{"X-A", ZByteArray("v\0w", 3)}}) {
        ZHttpPart part;
        part.setRawHeader("Kept", "yes");
        ZoTest::WarningCapture warnings;
        part.setRawHeader(c.name, c.value);
        EXPECT_EQ(warnings.seen.size(), 1u);
        ZHttpPart expected;
        expected.setRawHeader("Kept", "yes");
        EXPECT_EQ(part, expected);
    }
    ZHttpPart cooked;
    ZoTest::WarningCapture warnings;
    cooked.setHeader(ZNetworkRequest::ContentTypeHeader, ZVariant(ZByteArray("text/plain\r\nX: y")));
    EXPECT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(cooked, ZHttpPart());
    cooked.setHeader(ZNetworkRequest::ContentTypeHeader, ZVariant(ZByteArray("text/plain")));
    EXPECT_NE(cooked, ZHttpPart());
}

TEST(HttpMultiPart, GeneratedBoundariesAreDistinctAcrossThreads)
{
    const int threads = 8;
    const int perThread = 12500;
    std::vector<std::vector<std::string>> results(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&results, t] {
            for (int i = 0; i < perThread; ++i) {
                ZHttpMultiPart multiPart;
                const ZByteArray b = multiPart.boundary();
                results[size_t(t)].push_back(std::string(b.constData(), size_t(b.size())));
            }
        });
    }
    for (std::thread &w : workers)
        w.join();

    std::set<std::string> seen;
    const std::string prefix = "boundary_.oOo._";
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    for (const auto &list : results) {
        for (const std::string &b : list) {
            ASSERT_EQ(b.compare(0, prefix.size(), prefix), 0) << b;
            ASSERT_LE(b.size(), 70u);
            ASSERT_GT(b.size(), prefix.size() + 16);
            ASSERT_EQ(b.find_first_not_of(alphabet, prefix.size()), std::string::npos) << b;
            seen.insert(b);
        }
    }
    EXPECT_EQ(seen.size(), size_t(threads * perThread));
}

// A body with a sequential part ends the way a pipe does, so that a reader buffering it
// (the HTTP reply does) stops waiting; a body that can seek has its size for that.
TEST(HttpMultiPart, SequentialBodyReportsItsEnd)
{
    for (const bool sequential : { true, false }) {
        SCOPED_TRACE(sequential ? "sequential" : "random access");
        SequentialSource stream("streamed");
        ZBuffer buffer;
        buffer.setData("buffered");
        buffer.open(ZIODevice::ReadOnly);
        ZHttpMultiPart multiPart;
        multiPart.setBoundary("b");
        ZHttpPart part;
        part.setBodyDevice(sequential ? static_cast<ZIODevice *>(&stream) : &buffer);
        multiPart.append(part);
        multiPart.append(textPart("tail"));
        ZIODevice *device = openDevice(&multiPart);
        ASSERT_EQ(device->isSequential(), sequential);
        int finished = 0;
        ZObject::connect(device, &ZIODevice::readChannelFinished, [&] { ++finished; });
        // One byte at a time: the signal comes with the last byte, not before.
        const zint64 size = device->size();
        for (zint64 i = 0; i < size; ++i) {
            ASSERT_EQ(finished, 0) << "at " << i;
            char c;
            ASSERT_EQ(device->read(&c, 1), 1);
        }
        EXPECT_EQ(finished, sequential ? 1 : 0);
        char c;
        EXPECT_LE(device->read(&c, 1), 0);
        EXPECT_EQ(finished, sequential ? 1 : 0);
    }
}

// python3's email package parses what we send as form data.
TEST(HttpMultiPart, FormDataParsedByPythonEmail)
{
    ZTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const ZString uploadPath = tmp.path() + ZLatin1String("/upload.bin");
    ZByteArray fileBytes;
    for (int i = 0; i < 70000; ++i)
        fileBytes.append(char(i * 7 + i / 256));
    {
        ZFile f(uploadPath);
        ASSERT_TRUE(f.open(ZIODevice::WriteOnly));
        f.write(fileBytes);
    }
    ZFile upload(uploadPath);
    ASSERT_TRUE(upload.open(ZIODevice::ReadOnly));
    SequentialSource stream("streamed\r\n--not a boundary\r\nbytes");

    ZHttpMultiPart multiPart(ZHttpMultiPart::FormDataContent);
    ZHttpPart text;
    text.setHeader(ZNetworkRequest::ContentDispositionHeader, ZVariant(ZString("form-data; name=\"text\"")));
    text.setBody("plain value");
    ZHttpPart file;
    file.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"upload.bin\"");
    file.setRawHeader("Content-Type", "application/octet-stream");
    file.setBodyDevice(&upload);
    ZHttpPart sequential;
    sequential.setRawHeader("Content-Disposition", "form-data; name=\"stream\"");
    sequential.setBodyDevice(&stream);
    multiPart.append(text);
    multiPart.append(file);
    multiPart.append(sequential);

    ZIODevice *device = openDevice(&multiPart);
    const ZByteArray body = readInPieces(device, [] { return 1000; });
    ASSERT_EQ(body.size(), device->size());

    const ZString bodyPath = tmp.path() + ZLatin1String("/body");
    {
        ZFile f(bodyPath);
        ASSERT_TRUE(f.open(ZIODevice::WriteOnly));
        f.write("Content-Type: multipart/form-data; boundary=\"");
        f.write(multiPart.boundary());
        f.write("\"\r\n\r\n");
        f.write(body);
    }
    // One line per part: name, then the SHA-1 of its payload.
    // From bytes, with the default (compat32) policy: payloads come back byte for byte.
    const std::string command = "python3 -c \"import email,hashlib,sys\n"
        "m=email.message_from_bytes(open(sys.argv[1],'rb').read())\n"
        "assert m.is_multipart() and not m.defects, m.defects\n"
        "for p in m.get_payload():\n"
        "  print(p.get_param('name',header='content-disposition'), hashlib.sha1(p.get_payload(decode=True)).hexdigest())\n"
        "\" " + bodyPath.toStdString();
    FILE *p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char line[256];
    while (fgets(line, sizeof(line), p))
        out += line;
    ASSERT_EQ(pclose(p), 0) << out;

    auto sha1 = [](const ZByteArray &bytes) {
        const ZByteArray hex = ZCryptographicHash::hash(bytes, ZCryptographicHash::AlgorithmSha1).toHex();
        return std::string(hex.constData(), size_t(hex.size()));
    };
    const std::string expected = "text " + sha1("plain value") + "\nfile " + sha1(fileBytes) + "\nstream "
        + sha1("streamed\r\n--not a boundary\r\nbytes") + "\n";
    EXPECT_EQ(out, expected);
}

} // namespace
