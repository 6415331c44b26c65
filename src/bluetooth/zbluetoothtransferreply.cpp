#include "bluetooth/zbluetoothtransferreply.h"

#include "bluetooth/zbluetoothtransferreply_p.h"
#include "corelib/kernel/zcoreapplication.h"

ZBluetoothTransferReplyPrivate::ZBluetoothTransferReplyPrivate() : m_manager(nullptr) {}
ZBluetoothTransferReplyPrivate::ZBluetoothTransferReplyPrivate(const ZBluetoothTransferReplyPrivate &other) = default;
ZBluetoothTransferReplyPrivate &
ZBluetoothTransferReplyPrivate::operator=(const ZBluetoothTransferReplyPrivate &other) = default;
ZBluetoothTransferReplyPrivate::~ZBluetoothTransferReplyPrivate() = default;

ZBluetoothTransferReply::ZBluetoothTransferReply(ZObject *parent)
    : ZObject(parent), d_reply(new ZBluetoothTransferReplyPrivate)
{
    // Replies travel as pointers in queued signals; one registration per process.
    static const int pointerTypeId = [] {
        typedef ZoMetaTypePrivate::ZMetaTypeFunctionHelper<ZBluetoothTransferReply *> Fn;
        const int flags = ZoMetaTypePrivate::ZMetaTypeFlagsOf<ZBluetoothTransferReply *>::value;
        const int id = ZMetaType::registerNormalizedType(
            ZByteArray("ZBluetoothTransferReply*"), Fn::Delete, Fn::Create, Fn::Destruct, Fn::Construct,
            int(sizeof(ZBluetoothTransferReply *)), ZMetaType::TypeFlags(ZFlag(flags)), &staticMetaObject);
        ZMetaType::registerTypedef("ZBluetoothTransferReply", id);
        return id;
    }();
    (void)pointerTypeId;
}

ZBluetoothTransferReply::~ZBluetoothTransferReply()
{
    delete d_reply;
}

ZBluetoothTransferManager *ZBluetoothTransferReply::manager() const
{
    return d_reply->m_manager;
}

ZBluetoothTransferRequest ZBluetoothTransferReply::request() const
{
    return d_reply->m_request;
}

void ZBluetoothTransferReply::setManager(ZBluetoothTransferManager *manager)
{
    d_reply->m_manager = manager;
}

void ZBluetoothTransferReply::setRequest(const ZBluetoothTransferRequest &request)
{
    d_reply->m_request = request;
}

// A concrete reply stops its transfer.
void ZBluetoothTransferReply::abort() {}

ZString ZBluetoothTransferReply::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZBluetoothTransferReply", sourceText, disambiguation, n);
}

ZString ZBluetoothTransferReply::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}
