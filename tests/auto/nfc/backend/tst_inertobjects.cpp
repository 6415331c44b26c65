// The manager, LLCP and sharing objects over this platform's back-end, which has no NFC.
#include "nfc/zllcpserver.h"
#include "nfc/zndeffilter.h"
#include "nfc/zllcpsocket.h"
#include "nfc/znearfieldmanager.h"
#include "nfc/znearfieldshare_p.h"
#include "nfc/znearfieldsharemanager.h"
#include "nfc/znearfieldsharetarget.h"

#include "corelib/io/zfileinfo.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"
#include "../shared/nfcfixture.h"
#include "handlers_testclasses.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
std::string str(zint64 v)
{
    return std::to_string(v);
}
} // namespace

class InertObjects : public NfcTest
{
};

TEST_F(InertObjects, AnswerAsAPlatformWithoutNfc)
{
    ZNearFieldManager manager;
    NdefReceiver receiver;
    ZLlcpSocket socket;
    ZLlcpServer server;
    ZNearFieldShareManager shares;
    ZNearFieldShareTarget *shareTarget = ZNearFieldShareTargetFactory::create(ZNearFieldShareManager::NdefShare, &shares);

    // Every signal of every object counts; none may come.
    int signals = 0;
    const auto count = [&signals] { ++signals; };
    ZObject::connect(&manager, &ZNearFieldManager::targetDetected, count);
    ZObject::connect(&manager, &ZNearFieldManager::targetLost, count);
    ZObject::connect(&socket, &ZLlcpSocket::connected, count);
    ZObject::connect(&socket, &ZLlcpSocket::disconnected, count);
    ZObject::connect(&socket, static_cast<void (ZLlcpSocket::*)(ZLlcpSocket::SocketError)>(&ZLlcpSocket::error), count);
    ZObject::connect(&socket, &ZLlcpSocket::stateChanged, count);
    ZObject::connect(&server, &ZLlcpServer::newConnection, count);
    ZObject::connect(&shares, &ZNearFieldShareManager::targetDetected, count);
    ZObject::connect(&shares, &ZNearFieldShareManager::shareModesChanged, count);
    ZObject::connect(&shares, &ZNearFieldShareManager::error, count);
    ZObject::connect(shareTarget, &ZNearFieldShareTarget::error, count);
    ZObject::connect(shareTarget, &ZNearFieldShareTarget::shareFinished, count);

    char buffer[8] = {'u', 'n', 't', 'o', 'u', 'c', 'h', 'd'};
    ZNearFieldTarget *const sentinelTarget = reinterpret_cast<ZNearFieldTarget *>(0x10);
    ZNearFieldTarget *peer = sentinelTarget;
    zuint8 port = 99;

    struct Row {
        const char *what;
        std::function<std::string()> call;
        std::string expected;
    };
    const Row rows[] = {
        {"manager isAvailable", [&] { return str(manager.isAvailable()); }, "0"},
        {"manager startTargetDetection", [&] { return str(manager.startTargetDetection()); }, "0"},
        {"manager stopTargetDetection", [&] { manager.stopTargetDetection(); return std::string("-"); }, "-"},
        // A method that resolves, so that the back-end decides.
        {"manager register", [&] { return str(manager.registerNdefMessageHandler(&receiver, SLOT(messageOnly(ZNdefMessage)))); }, "-1"},
        {"manager register with format", [&] {
             return str(manager.registerNdefMessageHandler(ZNdefRecord::Uri, "", &receiver, SLOT(messageOnly(ZNdefMessage))));
         }, "-1"},
        {"manager register with filter", [&] {
             return str(manager.registerNdefMessageHandler(ZNdefFilter(), &receiver, SLOT(messageOnly(ZNdefMessage))));
         }, "-1"},
        {"manager unregister", [&] { return str(manager.unregisterNdefMessageHandler(0)); }, "0"},
        {"manager access modes kept", [&] {
             manager.setTargetAccessModes(ZNearFieldManager::NdefReadTargetAccess);
             return str(int(manager.targetAccessModes()));
         }, "1"},
        {"socket state", [&] { return str(socket.state()); }, "0"},
        {"socket error", [&] { return str(socket.error()); }, "-1"},
        {"socket isSequential", [&] { return str(socket.isSequential()); }, "1"},
        {"socket bytesAvailable", [&] { return str(socket.bytesAvailable()); }, "0"},
        {"socket canReadLine", [&] { return str(socket.canReadLine()); }, "0"},
        {"socket not open", [&] { return str(socket.isOpen()); }, "0"},
        {"socket waitForReadyRead", [&] { return str(socket.waitForReadyRead(60000)); }, "0"},
        {"socket waitForBytesWritten", [&] { return str(socket.waitForBytesWritten(60000)); }, "0"},
        {"socket waitForConnected", [&] { return str(socket.waitForConnected(60000)); }, "0"},
        {"socket waitForDisconnected", [&] { return str(socket.waitForDisconnected(60000)); }, "0"},
        {"socket connect, then state", [&] {
             socket.connectToService(sentinelTarget, "urn:nfc:sn:snep");
             return str(socket.state());
         }, "0"},
        {"socket bind", [&] { return str(socket.bind(16)); }, "0"},
        {"socket hasPendingDatagrams", [&] { return str(socket.hasPendingDatagrams()); }, "0"},
        {"socket pendingDatagramSize", [&] { return str(socket.pendingDatagramSize()); }, "-1"},
        {"socket writeDatagram pointer", [&] { return str(socket.writeDatagram("ab", 2)); }, "-1"},
        {"socket writeDatagram bytes", [&] { return str(socket.writeDatagram(ZByteArray("ab"))); }, "-1"},
        {"socket writeDatagram pointer to", [&] { return str(socket.writeDatagram("ab", 2, sentinelTarget, 3)); }, "-1"},
        {"socket writeDatagram bytes to", [&] { return str(socket.writeDatagram(ZByteArray("ab"), sentinelTarget, 3)); }, "-1"},
        {"socket readDatagram", [&] {
             return str(socket.readDatagram(buffer, sizeof buffer, &peer, &port)) + " "
                    + std::string(buffer, sizeof buffer) + " " + str(peer == sentinelTarget) + " " + str(port);
         }, "-1 untouchd 1 99"},
        {"socket read, not open", [&] { return str(socket.read(buffer, 4)); }, "-1"},
        {"socket write, not open", [&] { return str(socket.write("x", 1)); }, "-1"},
        {"socket close", [&] { socket.close(); return str(socket.state()); }, "0"},
        {"server isListening", [&] { return str(server.isListening()); }, "0"},
        {"server listen", [&] { return str(server.listen("urn:nfc:sn:snep")); }, "0"},
        {"server isListening after listen", [&] { return str(server.isListening()); }, "0"},
        {"server serviceUri", [&] { return server.serviceUri().toStdString(); }, ""},
        {"server serverPort", [&] { return str(server.serverPort()); }, "0"},
        {"server hasPendingConnections", [&] { return str(server.hasPendingConnections()); }, "0"},
        {"server nextPendingConnection", [&] { return str(server.nextPendingConnection() == nullptr); }, "1"},
        {"server serverError", [&] { return str(server.serverError()); }, "-1"},
        {"server close", [&] { server.close(); return str(server.isListening()); }, "0"},
        {"share supportedShareModes", [&] { return str(int(ZNearFieldShareManager::supportedShareModes())); }, "0"},
        {"share shareModes", [&] { return str(int(shares.shareModes())); }, "0"},
        {"share modes after NdefShare", [&] {
             shares.setShareModes(ZNearFieldShareManager::NdefShare);
             return str(int(shares.shareModes()));
         }, "0"},
        {"share modes after FileShare", [&] {
             shares.setShareModes(ZNearFieldShareManager::FileShare);
             return str(int(shares.shareModes()));
         }, "0"},
        {"share shareError", [&] { return str(shares.shareError()); }, "0"},
        {"target shareModes, given NdefShare", [&] { return str(int(shareTarget->shareModes())); }, "0"},
        {"target share message", [&] { return str(shareTarget->share(ZNdefMessage(ZNdefRecord()))); }, "0"},
        {"target share files", [&] { return str(shareTarget->share(ZList<ZFileInfo>({ZFileInfo("/tmp")}))); }, "0"},
        {"target cancel", [&] { shareTarget->cancel(); return str(shareTarget->isShareInProgress()); }, "0"},
        {"target shareError", [&] { return str(shareTarget->shareError()); }, "0"},
    };
    ZoTest::WarningCapture warnings;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.call(), r.expected);
    }
    EXPECT_EQ(warnings.seen.size(), 2u); // the reads and writes of a device that is not open
    for (int i = 0; i < 5; ++i)
        ZCoreApplication::processEvents(ZEventLoop::ProcessAllEvents, 20);
    EXPECT_EQ(signals, 0);
}

TEST_F(InertObjects, ShareEnumsAreKnownByName)
{
    ZNearFieldShareManager shares;
    const ZMetaObject *mo = shares.metaObject();
    const ZMetaEnum errors = mo->enumerator(mo->indexOfEnumerator("ShareError"));
    ASSERT_TRUE(errors.isValid());
    const char *names[] = {"NoError", "UnknownError", "InvalidShareContentError", "ShareCanceledError",
                           "ShareInterruptedError", "ShareRejectedError", "UnsupportedShareModeError",
                           "ShareAlreadyInProgressError", "SharePermissionDeniedError"};
    ASSERT_EQ(errors.keyCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_STREQ(errors.key(i), names[i]);
        EXPECT_EQ(errors.value(i), i);
    }
    const ZMetaEnum modes = mo->enumerator(mo->indexOfEnumerator("ShareModes"));
    ASSERT_TRUE(modes.isValid());
    EXPECT_TRUE(modes.isFlag());
    ASSERT_EQ(modes.keyCount(), 3);
    EXPECT_EQ(modes.value(2), 2);
    EXPECT_NE(ZMetaType::type("ZNearFieldShareManager::ShareError"), 0);
    EXPECT_NE(ZMetaType::type("ZNearFieldShareManager::ShareModes"), 0);
}
