#include "bluetooth/zbluetoothservicediscoveryagent.h"
#include "bluetooth/zbluetoothsocket.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zloggingcategory.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetaobject.h"

#include "auto/bluetooth/btlog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Socket = ZBluetoothSocket;
using Strings = std::vector<std::string>;
using Sequence = ZBluetoothServiceInfo::Sequence;

struct Journal {
    Strings seen;
    explicit Journal(Socket *socket)
    {
        ZObject::connect(socket, &Socket::connected, [this] { seen.push_back("connected"); });
        ZObject::connect(socket, &Socket::disconnected, [this] { seen.push_back("disconnected"); });
        ZObject::connect(socket, static_cast<void (Socket::*)(Socket::SocketError)>(&Socket::error),
                         [this](Socket::SocketError e) { seen.push_back("error(" + std::to_string(int(e)) + ")"); });
        ZObject::connect(socket, &Socket::stateChanged, [this](Socket::SocketState s) {
            seen.push_back("stateChanged(" + std::to_string(int(s)) + ")");
        });
    }
};

ZBluetoothServiceInfo record(zuint64 address, int psm, int channel, zuint16 uuid)
{
    ZBluetoothServiceInfo info;
    info.setDevice(ZBluetoothDeviceInfo(ZBluetoothAddress(address), ZString(), 0));
    Sequence descriptors;
    if (psm >= 0)
        descriptors << ZVariant::fromValue(Sequence({ZVariant::fromValue(ZBluetoothUuid(ZBluetoothUuid::L2cap)),
                                                     ZVariant::fromValue(zuint16(psm))}));
    if (channel >= 0)
        descriptors << ZVariant::fromValue(Sequence({ZVariant::fromValue(ZBluetoothUuid(ZBluetoothUuid::Rfcomm)),
                                                     ZVariant::fromValue(zuint8(channel))}));
    if (!descriptors.isEmpty())
        info.setAttribute(ZBluetoothServiceInfo::ProtocolDescriptorList, descriptors);
    if (uuid)
        info.setServiceUuid(ZBluetoothUuid(uuid));
    return info;
}

std::string debugText(const std::function<void(ZDebug &)> &write)
{
    ZString out;
    {
        ZDebug dbg(&out);
        write(dbg);
    }
    return out.toStdString();
}

int lookupAgents(const Socket &socket)
{
    return int(socket.findChildren<ZBluetoothServiceDiscoveryAgent *>().size());
}

} // namespace

TEST(ZBluetoothSocket, NewSocketsReportNothing)
{
    struct Case {
        const char *what;
        bool typed;
        ZBluetoothServiceInfo::Protocol expected;
    };
    const Case cases[] = {
        {"rfcomm", true, ZBluetoothServiceInfo::RfcommProtocol},
        {"l2cap", true, ZBluetoothServiceInfo::L2capProtocol},
        {"untyped", false, ZBluetoothServiceInfo::UnknownProtocol},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Socket> socket(c.typed ? new Socket(c.expected) : new Socket);
        EXPECT_EQ(socket->state(), Socket::UnconnectedState);
        EXPECT_EQ(int(socket->error()), -2);
        EXPECT_TRUE(socket->errorString().isNull());
        EXPECT_EQ(socket->socketType(), c.expected);
        EXPECT_EQ(socket->openMode(), ZIODevice::ReadWrite);
        EXPECT_EQ(socket->socketDescriptor(), -1);
        EXPECT_TRUE(socket->isSequential());
        EXPECT_EQ(socket->bytesAvailable(), 0);
        EXPECT_EQ(socket->bytesToWrite(), 0);
        EXPECT_FALSE(socket->canReadLine());
        EXPECT_TRUE(socket->localName().isNull());
        EXPECT_TRUE(socket->localAddress().isNull());
        EXPECT_EQ(socket->localPort(), 0);
        EXPECT_TRUE(socket->peerName().isNull());
        EXPECT_TRUE(socket->peerAddress().isNull());
        EXPECT_EQ(socket->peerPort(), 0);

        Journal journal(socket.get());
        EXPECT_FALSE(socket->setSocketDescriptor(3, ZBluetoothServiceInfo::RfcommProtocol));
        EXPECT_EQ(socket->socketDescriptor(), -1);
        EXPECT_EQ(socket->socketType(), c.expected);
        socket->close();
        socket->abort();
        socket->disconnectFromService();
        EXPECT_TRUE(journal.seen.empty());
    }
}

TEST(ZBluetoothSocket, ConnectAttemptsOnThisPlatform)
{
    const ZString unknown = ZString::fromLatin1("Unknown socket error");
    const ZString notFound = ZString::fromLatin1("Service cannot be found");
    struct Case {
        const char *what;
        std::function<void(Socket &)> connect;
        Strings signals;
        Socket::SocketState state;
        int error;
        ZString errorString;
        ZBluetoothServiceInfo::Protocol type;
        Strings warnings;
    };
    const Case cases[] = {
        {"record with psm",
         [](Socket &s) { s.connectToService(record(0x1, 0x1001, -1, 0), ZIODevice::ReadOnly); },
         {"error(-1)"}, Socket::UnconnectedState, -1, unknown, ZBluetoothServiceInfo::L2capProtocol, {}},
        {"record with psm and channel",
         [](Socket &s) { s.connectToService(record(0x1, 0x1001, 4, 0), ZIODevice::ReadOnly); },
         {"error(-1)"}, Socket::UnconnectedState, -1, unknown, ZBluetoothServiceInfo::L2capProtocol, {}},
        {"record with channel", [](Socket &s) { s.connectToService(record(0x1, -1, 4, 0), ZIODevice::ReadOnly); },
         {"error(-1)"}, Socket::UnconnectedState, -1, unknown, ZBluetoothServiceInfo::RfcommProtocol, {}},
        {"record with nothing", [](Socket &s) { s.connectToService(record(0x1, -1, -1, 0), ZIODevice::ReadOnly); },
         {}, Socket::UnconnectedState, -2, ZString(), ZBluetoothServiceInfo::UnknownProtocol,
         {"No port, no PSM, and no UUID provided, unable to connect"}},
        {"record with uuid, null address",
         [](Socket &s) { s.connectToService(record(0, -1, -1, 0x1101), ZIODevice::ReadOnly); },
         {"stateChanged(1)", "error(9)", "stateChanged(0)"}, Socket::UnconnectedState, 9, notFound,
         ZBluetoothServiceInfo::UnknownProtocol, {}},
        {"uuid, null address",
         [](Socket &s) { s.connectToService(ZBluetoothAddress(), ZBluetoothUuid(zuint16(0x1101)), ZIODevice::ReadOnly); },
         {"stateChanged(1)", "error(9)", "stateChanged(0)"}, Socket::UnconnectedState, 9, notFound,
         ZBluetoothServiceInfo::UnknownProtocol, {}},
        {"uuid, remote address",
         [](Socket &s) { s.connectToService(ZBluetoothAddress(0x5), ZBluetoothUuid(zuint16(0x1101)), ZIODevice::ReadOnly); },
         {"stateChanged(1)"}, Socket::ServiceLookupState, -2, ZString(), ZBluetoothServiceInfo::UnknownProtocol, {}},
        {"uuid null, remote address",
         [](Socket &s) { s.connectToService(ZBluetoothAddress(0x5), ZBluetoothUuid(), ZIODevice::ReadOnly); },
         {"error(9)"}, Socket::UnconnectedState, 9, notFound, ZBluetoothServiceInfo::UnknownProtocol, {}},
        {"address and port",
         [](Socket &s) { s.connectToService(ZBluetoothAddress(0x5), zuint16(3), ZIODevice::ReadOnly); },
         {}, Socket::UnconnectedState, -2, ZString(), ZBluetoothServiceInfo::UnknownProtocol, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Socket socket;
        Journal journal(&socket);
        ZoBtTest::MessageLog log;
        c.connect(socket);
        EXPECT_EQ(journal.seen, c.signals);
        EXPECT_EQ(socket.state(), c.state);
        EXPECT_EQ(int(socket.error()), c.error);
        EXPECT_EQ(socket.errorString(), c.errorString);
        EXPECT_EQ(socket.socketType(), c.type);
        EXPECT_EQ(log.texts(ZtWarningMsg), c.warnings);
        for (const ZoBtTest::Message &m : log.messages)
            EXPECT_EQ(m.category, "zo.bluetooth");
        // A null UUID starts no look-up at all.
        if (c.signals == Strings{"error(9)"}) {
            EXPECT_EQ(lookupAgents(socket), 0);
        }
        // Every form but the one by UUID takes the open mode at once.
        const bool byUuid = std::string(c.what).rfind("uuid", 0) == 0;
        EXPECT_EQ(socket.openMode(), byUuid ? ZIODevice::ReadWrite : ZIODevice::ReadOnly);
    }
}

TEST(ZBluetoothSocket, BusyDuringALookup)
{
    Socket socket;
    socket.connectToService(ZBluetoothAddress(0x5), ZBluetoothUuid(zuint16(0x1101)));
    ASSERT_EQ(socket.state(), Socket::ServiceLookupState);
    ASSERT_EQ(lookupAgents(socket), 1);
    Journal journal(&socket);
    const ZString busy = ZString::fromLatin1("Trying to connect while connection is in progress");

    {
        ZoBtTest::MessageLog log;
        socket.connectToService(ZBluetoothAddress(0x6), ZBluetoothUuid(zuint16(0x1101)));
        socket.connectToService(ZBluetoothAddress(0x6), zuint16(1));
        EXPECT_EQ(journal.seen, (Strings{"error(19)", "error(19)"}));
        EXPECT_EQ(log.texts(ZtWarningMsg), (Strings(2, "ZBluetoothSocket::connectToService called on busy socket")));
        EXPECT_EQ(socket.error(), Socket::WrongStateError);
        EXPECT_EQ(socket.errorString(), busy);
        EXPECT_EQ(socket.state(), Socket::ServiceLookupState);
    }

    // The record form is accepted during a look-up.
    journal.seen.clear();
    socket.connectToService(record(0x6, 0x1001, -1, 0));
    EXPECT_EQ(journal.seen, Strings{"error(-1)"});
    EXPECT_EQ(socket.state(), Socket::ServiceLookupState);

    journal.seen.clear();
    socket.close();
    EXPECT_EQ(journal.seen, (Strings{"stateChanged(6)", "stateChanged(0)", "disconnected"}));
    journal.seen.clear();
    socket.close();
    socket.abort();
    EXPECT_TRUE(journal.seen.empty());

    // abort() leaves a running look-up alone.
    socket.connectToService(ZBluetoothAddress(0x7), ZBluetoothUuid(zuint16(0x1101)));
    journal.seen.clear();
    socket.abort();
    EXPECT_EQ(journal.seen, (Strings{"stateChanged(0)", "disconnected"}));
    EXPECT_EQ(lookupAgents(socket), 1) << "a new look-up replaces the old agent";
}

TEST(ZBluetoothSocket, FoundServicesAndFinishedLookups)
{
    int argc = 1;
    char arg0[] = "tst_bluetooth_objects";
    char *argv[] = {arg0, nullptr};
    ZCoreApplication app(argc, argv);

    Socket socket;
    socket.connectToService(ZBluetoothAddress(0x5), ZBluetoothUuid(zuint16(0x1101)), ZIODevice::WriteOnly);
    ZBluetoothServiceDiscoveryAgent *agent = socket.findChild<ZBluetoothServiceDiscoveryAgent *>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->remoteAddress().toUInt64(), 0x5u);
    EXPECT_EQ(agent->uuidFilter(), ZList<ZBluetoothUuid>{ZBluetoothUuid(zuint16(0x1101))});
    Journal journal(&socket);

    // A service without port or PSM is passed over.
    agent->serviceDiscovered(record(0x5, -1, -1, 0x1101));
    EXPECT_TRUE(journal.seen.empty());
    // One with a channel is connected to (and fails here); the agent goes later.
    agent->serviceDiscovered(record(0x5, -1, 3, 0x1101));
    EXPECT_EQ(journal.seen, Strings{"error(-1)"});
    EXPECT_EQ(socket.socketType(), ZBluetoothServiceInfo::RfcommProtocol);
    EXPECT_EQ(socket.openMode(), ZIODevice::WriteOnly);
    EXPECT_EQ(lookupAgents(socket), 1);
    ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
    EXPECT_EQ(lookupAgents(socket), 0);

    // A look-up that ends without a usable service.
    socket.close();
    socket.connectToService(ZBluetoothAddress(0x5), ZBluetoothUuid(zuint16(0x1101)));
    agent = socket.findChild<ZBluetoothServiceDiscoveryAgent *>();
    ASSERT_NE(agent, nullptr);
    journal.seen.clear();
    agent->finished();
    EXPECT_EQ(journal.seen, (Strings{"error(9)", "stateChanged(0)"}));
    EXPECT_EQ(socket.errorString().toStdString(), "Service cannot be found");
    ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
    EXPECT_EQ(lookupAgents(socket), 0);
}

TEST(ZBluetoothSocket, ReadsAndWritesFailWhileNotConnected)
{
    struct Exposed : Socket {
        using Socket::readData;
        using Socket::writeData;
    };
    Exposed socket;
    Journal journal(&socket);
    char buffer[4] = {'a', 'b', 'c', '\n'};
    EXPECT_EQ(socket.writeData(buffer, 4), -1);
    EXPECT_EQ(socket.error(), Socket::WrongStateError);
    EXPECT_EQ(socket.errorString().toStdString(), "Cannot write while not connected");
    EXPECT_EQ(socket.readData(buffer, 4), -1);
    EXPECT_EQ(socket.errorString().toStdString(), "Cannot write while not connected");
    // Each failure reports, also when the code is the same.
    EXPECT_EQ(journal.seen, (Strings{"error(19)", "error(19)"}));

    // Through the device interface too.
    journal.seen.clear();
    EXPECT_EQ(socket.write(buffer, 4), -1);
    EXPECT_EQ(socket.read(buffer, 4), -1);
    EXPECT_FALSE(journal.seen.empty());
    EXPECT_EQ(journal.seen, Strings(journal.seen.size(), "error(19)"));
    EXPECT_EQ(socket.bytesToWrite(), 0);
}

TEST(ZBluetoothSocket, DebugTexts)
{
    struct Case {
        std::function<void(ZDebug &)> write;
        const char *text;
    };
    // Each item is followed by the stream's space.
    const Case cases[] = {
        {[](ZDebug &d) { d << Socket::UnconnectedState; }, "ZBluetoothSocket::UnconnectedState "},
        {[](ZDebug &d) { d << Socket::ServiceLookupState; }, "ZBluetoothSocket::ServiceLookupState "},
        {[](ZDebug &d) { d << Socket::ConnectingState; }, "ZBluetoothSocket::ConnectingState "},
        {[](ZDebug &d) { d << Socket::ConnectedState; }, "ZBluetoothSocket::ConnectedState "},
        {[](ZDebug &d) { d << Socket::BoundState; }, "ZBluetoothSocket::BoundState "},
        {[](ZDebug &d) { d << Socket::ListeningState; }, "ZBluetoothSocket::ListeningState "},
        {[](ZDebug &d) { d << Socket::ClosingState; }, "ZBluetoothSocket::ClosingState "},
        {[](ZDebug &d) { d << Socket::UnknownSocketError; }, "ZBluetoothSocket::UnknownSocketError "},
        {[](ZDebug &d) { d << Socket::HostNotFoundError; }, "ZBluetoothSocket::HostNotFoundError "},
        {[](ZDebug &d) { d << Socket::NetworkError; }, "ZBluetoothSocket::NetworkError "},
        {[](ZDebug &d) { d << Socket::ServiceNotFoundError; }, "ZBluetoothSocket::ServiceNotFoundError "},
        // Three items, so the stream's spacing falls between them.
        {[](ZDebug &d) { d << Socket::WrongStateError; }, "ZBluetoothSocket::SocketError( 19 ) "},
        {[](ZDebug &d) { d << Socket::SocketErrorNone; }, "ZBluetoothSocket::SocketError( -2 ) "},
        {[](ZDebug &d) { d.nospace() << Socket::WrongStateError; }, "ZBluetoothSocket::SocketError(19)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(debugText(c.write), c.text);
}

TEST(ZBluetoothSocket, DiagnosticsGoToTheBluetoothCategory)
{
    const ZBluetoothUuid uuid(zuint16(0x1101));
    {
        // Quiet by default, record dumps included.
        ZoBtTest::MessageLog log;
        Socket socket;
        socket.connectToService(record(0, -1, -1, 0x1101));
        EXPECT_TRUE(log.texts(ZtDebugMsg).empty());
    }
    ZLoggingCategory::setFilterRules(ZString::fromLatin1("zo.bluetooth.debug=true"));
    {
        ZoBtTest::MessageLog log;
        Socket socket;
        socket.connectToService(record(0, -1, -1, 0x1101));
        const Strings expected = {
            "Need a port/psm, doing discovery",
            "Starting discovery",
            "UUID filter (\"" + uuid.toString().toStdString() + "\")",
            "Socket discovery finished",
            "Didn't find any",
        };
        EXPECT_EQ(log.texts(ZtDebugMsg), expected);
        for (const ZoBtTest::Message &m : log.messages)
            EXPECT_EQ(m.category, "zo.bluetooth");
    }
    {
        ZoBtTest::MessageLog log;
        Socket socket;
        socket.connectToService(ZBluetoothAddress(0x5), uuid);
        ZBluetoothServiceDiscoveryAgent *agent = socket.findChild<ZBluetoothServiceDiscoveryAgent *>();
        ASSERT_NE(agent, nullptr);
        log.messages.clear();
        ZBluetoothServiceInfo found;
        found.setAttribute(ZBluetoothServiceInfo::ServiceClassIds,
                           Sequence({ZVariant::fromValue(uuid), ZVariant::fromValue(ZBluetoothUuid(zuint16(0x1102)))}));
        agent->serviceDiscovered(found);
        // The record's dump comes out before the line that prints it.
        const Strings expected = {
            "(1)\tSequence",
            "(1)\t\tuuid 1101",
            "(1)\t\tuuid 1102",
            "FOUND SERVICE!",
            "Could not find port/psm for potential remote service",
        };
        EXPECT_EQ(log.texts(ZtDebugMsg), expected);

        // Class UUIDs of the record replace its single UUID in the filter.
        socket.close();
        found.setServiceUuid(ZBluetoothUuid(zuint16(0x1103)));
        found.setDevice(ZBluetoothDeviceInfo(ZBluetoothAddress(0x9), ZString(), 0));
        socket.connectToService(found);
        ZBluetoothServiceDiscoveryAgent *second = nullptr;
        for (ZBluetoothServiceDiscoveryAgent *a : socket.findChildren<ZBluetoothServiceDiscoveryAgent *>())
            if (a->remoteAddress().toUInt64() == 0x9)
                second = a;
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->uuidFilter(), (ZList<ZBluetoothUuid>{uuid, ZBluetoothUuid(zuint16(0x1102))}));
    }
    ZLoggingCategory::setFilterRules(ZString());
}

TEST(ZBluetoothSocket, MetaObjectOrder)
{
    const ZMetaObject &mo = Socket::staticMetaObject;
    const Strings expected = {
        "connected()",
        "disconnected()",
        "error(ZBluetoothSocket::SocketError)",
        "stateChanged(ZBluetoothSocket::SocketState)",
        "serviceDiscovered(ZBluetoothServiceInfo)",
        "discoveryFinished()",
        "_z_readNotify()",
        "_z_writeNotify()",
    };
    Strings seen;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        seen.push_back(mo.method(i).methodSignature().constData());
    EXPECT_EQ(seen, expected);
}
