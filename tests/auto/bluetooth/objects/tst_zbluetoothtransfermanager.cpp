#include "bluetooth/zbluetoothtransfermanager.h"
#include "bluetooth/zbluetoothtransferreply.h"
#include "bluetooth/zbluetoothtransferrequest.h"
#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zmetaobject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Request = ZBluetoothTransferRequest;

// The smallest concrete reply: it reports what its base holds.
class Reply : public ZBluetoothTransferReply
{
public:
    using ZBluetoothTransferReply::setManager;
    using ZBluetoothTransferReply::setRequest;
    bool isFinished() const override { return false; }
    bool isRunning() const override { return false; }
    TransferError error() const override { return NoError; }
    ZString errorString() const override { return ZString(); }
};

} // namespace

TEST(ZBluetoothTransferManager, PutReturnsNoReplyAndReadsNothing)
{
    ZBluetoothTransferManager manager;
    int finished = 0;
    ZObject::connect(&manager, &ZBluetoothTransferManager::finished,
                     [&](ZBluetoothTransferReply *) { ++finished; });
    ZByteArray bytes("payload");
    ZBuffer data(&bytes);
    ASSERT_TRUE(data.open(ZIODevice::ReadOnly));
    EXPECT_EQ(manager.put(Request(ZBluetoothAddress(0x1)), &data), nullptr);
    EXPECT_EQ(manager.put(Request(), nullptr), nullptr);
    EXPECT_EQ(data.pos(), 0);
    EXPECT_EQ(finished, 0);
}

TEST(ZBluetoothTransferRequest, AttributesDefaultsAndEquality)
{
    Request empty;
    EXPECT_TRUE(empty.address().isNull());
    EXPECT_EQ(empty.attribute(Request::NameAttribute, ZVariant(7)).toInt(), 7);
    EXPECT_FALSE(empty.attribute(Request::TypeAttribute).isValid());

    Request a(ZBluetoothAddress(0xAB));
    a.setAttribute(Request::NameAttribute, ZVariant(ZString::fromLatin1("file.txt")));
    EXPECT_EQ(a.attribute(Request::NameAttribute, ZVariant(1)).toString().toStdString(), "file.txt");
    a.setAttribute(Request::NameAttribute, ZVariant(ZString::fromLatin1("other.txt")));
    EXPECT_EQ(a.attribute(Request::NameAttribute).toString().toStdString(), "other.txt");
    a.setAttribute(Request::LengthAttribute, ZVariant(42));
    // Any int code is kept.
    a.setAttribute(Request::Attribute(1000), ZVariant(true));
    EXPECT_TRUE(a.attribute(Request::Attribute(1000)).toBool());

    Request b(ZBluetoothAddress(0xAB));
    b.setAttribute(Request::Attribute(1000), ZVariant(true));
    b.setAttribute(Request::LengthAttribute, ZVariant(42));
    b.setAttribute(Request::NameAttribute, ZVariant(ZString::fromLatin1("other.txt")));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);

    Request otherAddress(ZBluetoothAddress(0xAC));
    otherAddress = b;
    EXPECT_TRUE(otherAddress == a);
    otherAddress = Request(ZBluetoothAddress(0xAC));
    EXPECT_TRUE(otherAddress.address() == ZBluetoothAddress(0xAC));
    EXPECT_TRUE(otherAddress != a);

    Request extra(b);
    extra.setAttribute(Request::TimeAttribute, ZVariant(1));
    EXPECT_TRUE(extra != a);
    EXPECT_FALSE(b.attribute(Request::TimeAttribute).isValid()) << "a copy is independent";

    Request value(b);
    value.setAttribute(Request::LengthAttribute, ZVariant(43));
    EXPECT_TRUE(value != a);
    EXPECT_EQ(b.attribute(Request::LengthAttribute).toInt(), 42);
}

TEST(ZBluetoothTransferReply, BaseHoldsManagerAndRequest)
{
    ZBluetoothTransferManager manager;
    Reply reply;
    int signals = 0;
    ZObject::connect(&reply, &ZBluetoothTransferReply::finished, [&](ZBluetoothTransferReply *) { ++signals; });
    ZObject::connect(&reply, &ZBluetoothTransferReply::transferProgress, [&](zint64, zint64) { ++signals; });
    EXPECT_EQ(reply.manager(), nullptr);
    EXPECT_TRUE(reply.request().address().isNull());
    reply.abort();
    EXPECT_EQ(signals, 0);

    Request request(ZBluetoothAddress(0x77));
    request.setAttribute(Request::DescriptionAttribute, ZVariant(5));
    reply.setManager(&manager);
    reply.setRequest(request);
    EXPECT_EQ(reply.manager(), &manager);
    EXPECT_TRUE(reply.request() == request);

    // The pointer type is registered once, under both names.
    Reply second;
    const int id = ZMetaType::type("ZBluetoothTransferReply*");
    EXPECT_GT(id, 0);
    EXPECT_EQ(ZMetaType::type("ZBluetoothTransferReply"), id);
    EXPECT_EQ(ZMetaType::metaObjectForType(id), &ZBluetoothTransferReply::staticMetaObject);

    const ZMetaObject &mo = ZBluetoothTransferReply::staticMetaObject;
    std::vector<std::string> seen;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        seen.push_back(mo.method(i).methodSignature().constData());
    EXPECT_EQ(seen, (std::vector<std::string>{"finished(ZBluetoothTransferReply*)",
                                              "transferProgress(zlonglong,zlonglong)", "abort()"}));
}
