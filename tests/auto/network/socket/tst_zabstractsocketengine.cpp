#include "network/socket/zabstractsocketengine_p.h"
#include "network/socket/znativesocketengine_p.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> *g_asked = nullptr;

// Declines or answers with a native engine, and records that it was asked.
class RecordingHandler : public ZSocketEngineHandler
{
public:
    RecordingHandler(int id, bool answers) : id(id), answers(answers) {}
    ZAbstractSocketEngine *createSocketEngine(zintptr, ZObject *parent) { return ask(parent); }
    ZAbstractSocketEngine *createSocketEngine(ZAbstractSocket::SocketType, const ZNetworkProxy &, ZObject *parent)
    {
        return ask(parent);
    }

private:
    ZAbstractSocketEngine *ask(ZObject *parent)
    {
        if (g_asked)
            g_asked->push_back(id);
        if (!answers)
            return nullptr;
        ZAbstractSocketEngine *e = new ZNativeSocketEngine(parent);
        e->setObjectName(ZString::number(id));
        return e;
    }
    int id;
    bool answers;
};

TEST(SocketEngineHandlers, NewestIsAskedFirstAndDecliningPassesOn)
{
    std::vector<int> asked;
    g_asked = &asked;
    ZObject parent;
    {
        RecordingHandler older(1, true);
        RecordingHandler newer(2, false);
        ZAbstractSocketEngine *e = ZAbstractSocketEngine::createSocketEngine(ZAbstractSocket::TcpSocket, ZNetworkProxy(), &parent);
        EXPECT_EQ(asked, (std::vector<int>{ 2, 1 }));
        EXPECT_EQ(e->objectName(), ZString::fromLatin1("1"));
        EXPECT_EQ(e->parent(), &parent);
        asked.clear();
        e = ZAbstractSocketEngine::createSocketEngine(zintptr(7), &parent);
        EXPECT_EQ(asked, (std::vector<int>{ 2, 1 }));
        EXPECT_EQ(e->objectName(), ZString::fromLatin1("1"));
    }
    // Both unregistered: the native engine, parented, and nobody asked.
    asked.clear();
    ZAbstractSocketEngine *e = ZAbstractSocketEngine::createSocketEngine(ZAbstractSocket::UdpSocket, ZNetworkProxy(), &parent);
    EXPECT_TRUE(asked.empty());
    EXPECT_NE(dynamic_cast<ZNativeSocketEngine *>(e), nullptr);
    EXPECT_EQ(e->parent(), &parent);
    g_asked = nullptr;
}

TEST(SocketEngineHandlers, FreshEngineDefaultsAndReceiverlessSlots)
{
    ZNativeSocketEngine engine;
    EXPECT_EQ(engine.error(), ZAbstractSocket::UnknownSocketError);
    EXPECT_EQ(engine.errorString(), ZString::fromLatin1("Unknown error"));
    EXPECT_EQ(engine.state(), ZAbstractSocket::UnconnectedState);
    EXPECT_EQ(engine.socketType(), ZAbstractSocket::UnknownSocketType);
    EXPECT_EQ(engine.protocol(), ZAbstractSocket::UnknownNetworkLayerProtocol);
    EXPECT_EQ(engine.localPort(), 0);
    EXPECT_EQ(engine.peerPort(), 0);
    EXPECT_FALSE(engine.isValid());
    // Nothing to forward to: these must not crash.
    engine.readNotification();
    engine.writeNotification();
    engine.closeNotification();
    engine.exceptionNotification();
    engine.connectionNotification();
}

} // namespace
