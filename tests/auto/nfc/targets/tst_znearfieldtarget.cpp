#include "nfc/znearfieldtarget.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/io/zurl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {
int requestsDeleted = 0;

// Counts its own end, so a test sees when the response store lets go of an id.
class CountedRequest : public ZNearFieldTarget::RequestIdPrivate
{
public:
    ~CountedRequest() override { ++requestsDeleted; }
};

class PlainTarget : public ZNearFieldTarget
{
public:
    ZByteArray uid() const override { return ZByteArray("\x01\x02\x03\x04", 4); }
    Type type() const override { return ProprietaryTag; }
    AccessMethods accessMethods() const override { return UnknownAccess; }
    RequestId newRequest() { return RequestId(new CountedRequest); }
    using ZNearFieldTarget::handleResponse;
};
}

class NearFieldTarget : public ::testing::Test
{
protected:
    void SetUp() override { app.reset(new ZCoreApplication(argc, argv)); }
    void TearDown() override { app.reset(); }
    char arg0[16] = "tst_nfc";
    char *argv[2] = {arg0, nullptr};
    int argc = 1;
    std::unique_ptr<ZCoreApplication> app;
};

TEST_F(NearFieldTarget, BaseSendCommandFailsAtOnce)
{
    PlainTarget target;
    int errors = 0;
    ZNearFieldTarget::Error seen = ZNearFieldTarget::NoError;
    bool idValid = true;
    ZObject::connect(&target, &ZNearFieldTarget::error,
                     [&](ZNearFieldTarget::Error e, const ZNearFieldTarget::RequestId &id) {
                         ++errors;
                         seen = e;
                         idValid = id.isValid();
                     });
    EXPECT_FALSE(target.sendCommand("x").isValid());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(seen, ZNearFieldTarget::UnsupportedError);
    EXPECT_FALSE(idValid);
    EXPECT_FALSE(target.sendCommands({"a", "b"}).isValid());
    EXPECT_EQ(errors, 2);
    EXPECT_FALSE(target.readNdefMessages().isValid());
    EXPECT_FALSE(target.writeNdefMessages({}).isValid());
    EXPECT_FALSE(target.hasNdefMessage());
    EXPECT_TRUE(target.url().isEmpty());
}

TEST_F(NearFieldTarget, RequestIdIdentity)
{
    PlainTarget target;
    const ZNearFieldTarget::RequestId invalid, invalid2;
    EXPECT_EQ(invalid, invalid2);
    EXPECT_EQ(invalid.refCount(), 0);
    ZNearFieldTarget::RequestId a = target.newRequest();
    EXPECT_TRUE(a.isValid());
    EXPECT_EQ(a.refCount(), 1);
    ZNearFieldTarget::RequestId copy = a;
    EXPECT_EQ(a.refCount(), 2);
    EXPECT_EQ(copy, a);
    const ZNearFieldTarget::RequestId b = target.newRequest();
    EXPECT_NE(a, b);
    EXPECT_TRUE(invalid < a);
    EXPECT_FALSE(a < invalid);
    EXPECT_TRUE((a < b) != (b < a));
}

TEST_F(NearFieldTarget, ResponsesLiveAsLongAsTheirIds)
{
    PlainTarget target;
    int completed = 0;
    ZObject::connect(&target, &ZNearFieldTarget::requestCompleted,
                     [&](const ZNearFieldTarget::RequestId &) { ++completed; });
    ZNearFieldTarget::RequestId a = target.newRequest();
    target.setResponseForRequest(a, ZVariant(7));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(target.requestResponse(a).toInt(), 7);

    // A is dropped; the next store collects it.
    const ZNearFieldTarget::RequestId probe = a;
    a = ZNearFieldTarget::RequestId();
    EXPECT_EQ(probe.refCount(), 2); // probe and the map
    ZNearFieldTarget::RequestId b = target.newRequest();
    ZNearFieldTarget::RequestId keepProbe = probe;
    target.setResponseForRequest(b, ZVariant(8), false);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(target.requestResponse(b).toInt(), 8);
    EXPECT_EQ(target.requestResponse(probe).toInt(), 7); // still held by probe
    EXPECT_FALSE(target.requestResponse(target.newRequest()).isValid());

    // Through handleResponse the bytes are stored as they are.
    ZNearFieldTarget::RequestId c = target.newRequest();
    EXPECT_TRUE(target.handleResponse(c, "raw"));
    EXPECT_EQ(target.requestResponse(c).toByteArray(), ZByteArray("raw"));
    EXPECT_EQ(completed, 2);
}

TEST_F(NearFieldTarget, CollectsIdsNobodyHolds)
{
    PlainTarget target;
    requestsDeleted = 0;
    ZNearFieldTarget::RequestId a = target.newRequest();
    ZNearFieldTarget::RequestId held = target.newRequest();
    target.setResponseForRequest(a, ZVariant(1), false);
    target.setResponseForRequest(held, ZVariant(3), false);
    a = ZNearFieldTarget::RequestId();
    EXPECT_EQ(requestsDeleted, 0); // the map still holds A
    const ZNearFieldTarget::RequestId b = target.newRequest();
    target.setResponseForRequest(b, ZVariant(2), false);
    EXPECT_EQ(requestsDeleted, 1); // A went on this store; the held id stays
    EXPECT_EQ(target.requestResponse(held).toInt(), 3);
    EXPECT_EQ(target.requestResponse(ZNearFieldTarget::RequestId(b)).toInt(), 2);
}

TEST_F(NearFieldTarget, WaitReturnsWhenAPostedAnswerArrives)
{
    PlainTarget target;
    const ZNearFieldTarget::RequestId id = target.newRequest();
    // The answer is posted, so only the wait's event processing can deliver it.
    ZMetaObject::invokeMethod(&target, "handleResponse", Zo::QueuedConnection,
                              Z_ARG(ZNearFieldTarget::RequestId, id), Z_ARG(ZByteArray, ZByteArray("ok")));
    EXPECT_FALSE(target.requestResponse(id).isValid());
    EXPECT_TRUE(target.waitForRequestCompleted(id, 60000));
    EXPECT_EQ(target.requestResponse(id).toByteArray(), ZByteArray("ok"));
}

TEST_F(NearFieldTarget, WaitTimesOutForAnIdWithoutAnswer)
{
    PlainTarget target;
    const ZNearFieldTarget::RequestId id = target.newRequest();
    EXPECT_FALSE(target.waitForRequestCompleted(id, 0));
    EXPECT_FALSE(target.waitForRequestCompleted(id, 20));
}

TEST(NfcChecksum, KnownValues)
{
    const struct {
        ZByteArray data;
        zuint16 crc;
    } cases[] = {
        {ZByteArray(), 0x6363},
        {ZByteArray("123456789"), 0xBF05},
        {ZByteArray("\x00\x00", 2), 0x1EA0},
        {ZByteArray("\x12\x34", 2), 0xCF26},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zNfcChecksum(c.data.constData(), uint(c.data.size())), c.crc) << c.data.size();
}

// Random buffers against the CRC of python3-crcmod, when it is installed.
TEST(NfcChecksum, MatchesCrcmod)
{
    const char *python = "/usr/bin/python3";
    if (std::system("/usr/bin/python3 -c 'import crcmod' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-crcmod is not installed";
    std::mt19937 rng(5);
    std::string script = "import crcmod,sys\nf=crcmod.mkCrcFun(0x11021,0x6363,True,0)\n";
    std::vector<ZByteArray> buffers;
    for (int i = 0; i < 64; ++i) {
        ZByteArray b;
        const int n = int(rng() % 70);
        for (int k = 0; k < n; ++k)
            b.append(char(rng() & 0xFF));
        buffers.push_back(b);
        std::string hexed;
        for (int k = 0; k < b.size(); ++k) {
            char tmp[3];
            std::snprintf(tmp, sizeof tmp, "%02x", zuint8(b.at(k)));
            hexed += tmp;
        }
        script += "print(f(bytes.fromhex('" + hexed + "')))\n";
    }
    const std::string path = ::testing::TempDir() + "crca.py";
    FILE *f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs(script.c_str(), f);
    std::fclose(f);
    FILE *p = popen((std::string(python) + " " + path).c_str(), "r");
    ASSERT_TRUE(p);
    for (const ZByteArray &b : buffers) {
        unsigned value = 0;
        ASSERT_EQ(std::fscanf(p, "%u", &value), 1);
        EXPECT_EQ(zNfcChecksum(b.constData(), uint(b.size())), value);
    }
    EXPECT_EQ(pclose(p), 0);
}
