#include "network/access/znetworkreply.h"
#include "network/access/znetworkreply_p.h"

#include "corelib/kernel/zmetaobject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Exposes the protected setters, as a concrete reply would use them.
class TestReply : public ZNetworkReply
{
public:
    TestReply() { open(ReadWrite); }
    void abort() override { ++aborts; }
    zint64 readData(char *, zint64) override { return -1; }

    using ZNetworkReply::setAttribute;
    using ZNetworkReply::setError;
    using ZNetworkReply::setFinished;
    using ZNetworkReply::setHeader;
    using ZNetworkReply::setOperation;
    using ZNetworkReply::setRawHeader;
    using ZNetworkReply::setRequest;
    using ZNetworkReply::setUrl;

    int aborts = 0;
};

std::string str(const ZByteArray &b) { return std::string(b.constData(), size_t(b.size())); }

} // namespace

TEST(ZNetworkReply, NewReplyState)
{
    TestReply r;
    EXPECT_EQ(r.error(), ZNetworkReply::NoError);
    EXPECT_FALSE(r.isFinished());
    EXPECT_TRUE(r.isRunning());
    EXPECT_TRUE(r.isSequential());
    EXPECT_EQ(r.readBufferSize(), 0);
    EXPECT_EQ(r.operation(), ZNetworkAccessManager::OpUnknown);
    EXPECT_EQ(r.manager(), nullptr);
    const ZVariant encrypted = r.attribute(ZNetworkRequest::EncryptedAttribute);
    ASSERT_TRUE(encrypted.isValid());
    EXPECT_FALSE(encrypted.toBool());
    EXPECT_FALSE(r.attribute(ZNetworkRequest::StatusCodeAttribute).isValid());
    EXPECT_TRUE(r.rawHeaderPairs().isEmpty());
}

TEST(ZNetworkReply, CannotBeWritten)
{
    TestReply r;
    ASSERT_TRUE(r.isWritable());
    EXPECT_EQ(r.write("abc", 3), -1);
}

TEST(ZNetworkReply, StoresWhatSubclassesGiveIt)
{
    TestReply r;
    ZNetworkRequest request(ZUrl(ZString("http://h/req")));
    request.setRawHeader("X-Req", "1");
    r.setRequest(request);
    r.setUrl(ZUrl(ZString("http://h/final")));
    r.setOperation(ZNetworkAccessManager::OpPost);
    r.setFinished(true);
    r.setReadBufferSize(4096);

    EXPECT_TRUE(r.request() == request);
    EXPECT_EQ(r.url(), ZUrl(ZString("http://h/final")));
    EXPECT_EQ(r.operation(), ZNetworkAccessManager::OpPost);
    EXPECT_TRUE(r.isFinished());
    EXPECT_FALSE(r.isRunning());
    EXPECT_EQ(r.readBufferSize(), 4096);
    // The request's headers are the request's; the reply has its own.
    EXPECT_FALSE(r.hasRawHeader("X-Req"));
}

TEST(ZNetworkReply, HeadersAndAttributes)
{
    TestReply r;
    r.setRawHeader("Content-Length", "12");
    r.setRawHeader("X-A", "1");
    r.setRawHeader("x-a", "2");
    r.setHeader(ZNetworkRequest::ContentTypeHeader, ZString("text/plain"));
    EXPECT_EQ(r.header(ZNetworkRequest::ContentLengthHeader).toLongLong(), 12);
    EXPECT_EQ(str(r.rawHeader("CONTENT-TYPE")), "text/plain");
    EXPECT_TRUE(r.hasRawHeader("X-A"));
    ASSERT_EQ(r.rawHeaderPairs().size(), 3);
    EXPECT_EQ(str(r.rawHeaderPairs().at(1).first), "x-a");
    EXPECT_EQ(str(r.rawHeaderPairs().at(1).second), "2");
    EXPECT_EQ(r.rawHeaderList().size(), 3);

    r.setAttribute(ZNetworkRequest::StatusCodeAttribute, 404);
    EXPECT_EQ(r.attribute(ZNetworkRequest::StatusCodeAttribute).toInt(), 404);
    r.setAttribute(ZNetworkRequest::StatusCodeAttribute, ZVariant());
    EXPECT_FALSE(r.attribute(ZNetworkRequest::StatusCodeAttribute).isValid());
}

TEST(ZNetworkReply, SetErrorStoresWithoutSignalling)
{
    TestReply r;
    int errors = 0;
    int finished = 0;
    ZObject::connect(&r, &ZNetworkReply::finished, [&] { ++finished; });
    ZObject::connect(&r, static_cast<void (ZNetworkReply::*)(ZNetworkReply::NetworkError)>(&ZNetworkReply::error),
                     [&](ZNetworkReply::NetworkError) { ++errors; });
    r.setError(ZNetworkReply::ContentNotFoundError, ZString("Not here"));
    EXPECT_EQ(r.error(), ZNetworkReply::ContentNotFoundError);
    EXPECT_EQ(r.errorString(), ZString("Not here"));
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(finished, 0);

    // The signal itself reaches its receivers.
    r.error(ZNetworkReply::TimeoutError);
    EXPECT_EQ(errors, 1);
}

// The meta-object publishes the error enumeration and the signal and slot table in order
// (signatures in normalized form: zint64 is zlonglong).
TEST(ZNetworkReply, MetaObject)
{
    const ZMetaObject &mo = ZNetworkReply::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZNetworkReply");
    EXPECT_EQ(mo.superClass(), &ZIODevice::staticMetaObject);

    const int e = mo.indexOfEnumerator("NetworkError");
    ASSERT_GE(e, 0);
    const ZMetaEnum errors = mo.enumerator(e);
    EXPECT_FALSE(errors.isFlag());
    EXPECT_EQ(errors.keyCount(), 32);
    struct Key { int value; const char *key; };
    const Key keys[] = {{0, "NoError"}, {9, "BackgroundRequestNotAllowedError"}, {99, "UnknownNetworkError"},
                        {105, "ProxyAuthenticationRequiredError"}, {199, "UnknownProxyError"},
                        {201, "ContentAccessDenied"}, {207, "ContentGoneError"}, {299, "UnknownContentError"},
                        {302, "ProtocolInvalidOperationError"}, {399, "ProtocolFailure"},
                        {403, "ServiceUnavailableError"}, {499, "UnknownServerError"}};
    for (const Key &k : keys)
        EXPECT_STREQ(errors.valueToKey(k.value), k.key) << k.value;
    EXPECT_EQ(errors.valueToKey(100), nullptr);

    const char *const methods[] = {"metaDataChanged()", "finished()", "error(ZNetworkReply::NetworkError)",
                                   "uploadProgress(zlonglong,zlonglong)", "downloadProgress(zlonglong,zlonglong)",
                                   "abort()", "ignoreSslErrors()"};
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(str(mo.method(mo.methodOffset() + i).methodSignature()), methods[i]);
}

TEST(ZNetworkReply, AbortSlotCallsTheOverride)
{
    TestReply r;
    EXPECT_TRUE(ZMetaObject::invokeMethod(&r, "abort"));
    EXPECT_TRUE(ZMetaObject::invokeMethod(&r, "ignoreSslErrors"));
    EXPECT_EQ(r.aborts, 1);
}

TEST(ZNetworkReply, ErrorTravelsAsMetaType)
{
    const ZVariant v = ZVariant::fromValue(ZNetworkReply::ProtocolFailure);
    EXPECT_STREQ(v.typeName(), "ZNetworkReply::NetworkError");
    EXPECT_EQ(v.value<ZNetworkReply::NetworkError>(), ZNetworkReply::ProtocolFailure);
}
