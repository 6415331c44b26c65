#include "nfc/znearfieldmanager.h"
#include "nfc/znearfieldmanager_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "nfc/zndeffilter.h"
#include "nfc/znearfieldtarget.h"

ZNearFieldManagerPrivate::ZNearFieldManagerPrivate(ZObject *parent) : ZObject(parent) {}

ZNearFieldManagerPrivate::~ZNearFieldManagerPrivate() = default;

bool ZNearFieldManagerPrivate::isAvailable() const
{
    return false;
}

bool ZNearFieldManagerPrivate::startTargetDetection()
{
    return false;
}

void ZNearFieldManagerPrivate::stopTargetDetection() {}

int ZNearFieldManagerPrivate::registerNdefMessageHandler(const ZNdefFilter &filter, ZObject *object,
                                                         const ZMetaMethod &method)
{
    Z_UNUSED(filter);
    Z_UNUSED(object);
    Z_UNUSED(method);
    return -1;
}

int ZNearFieldManagerPrivate::registerNdefMessageHandler(ZObject *object, const ZMetaMethod &method)
{
    Z_UNUSED(object);
    Z_UNUSED(method);
    return -1;
}

bool ZNearFieldManagerPrivate::unregisterNdefMessageHandler(int handlerId)
{
    Z_UNUSED(handlerId);
    return false;
}

void ZNearFieldManagerPrivate::requestAccess(ZNearFieldManager::TargetAccessModes accessModes)
{
    requestedModes |= accessModes;
}

void ZNearFieldManagerPrivate::releaseAccess(ZNearFieldManager::TargetAccessModes accessModes)
{
    requestedModes &= ~accessModes;
}

ZNearFieldManagerPrivateImpl::ZNearFieldManagerPrivateImpl() : ZNearFieldManagerPrivate(nullptr) {}

ZNearFieldManagerPrivateImpl::~ZNearFieldManagerPrivateImpl() = default;

ZMetaMethod methodForSignature(ZObject *object, const char *method)
{
    if (!object || !method || !*method)
        return ZMetaMethod();
    const ZByteArray normalized = ZMetaObject::normalizedSignature(method);
    if (!ZMetaObject::checkConnectArgs("2targetDetected(ZNdefMessage,ZNearFieldTarget*)",
                                       normalized.constData())) {
        zWarning("Signatures do not match: %s:%d\n", __FILE__, __LINE__);
        return ZMetaMethod();
    }
    const char *name = normalized.constData() + 1;
    const ZMetaObject *metaObject = object->metaObject();
    int index = -1;
    switch ((normalized.at(0) - '0') & 0x3) {
    case 0:
        index = metaObject->indexOfMethod(name);
        break;
    case 1:
        index = metaObject->indexOfSlot(name);
        break;
    case 2:
        index = metaObject->indexOfSignal(name);
        break;
    default:
        break;
    }
    if (index == -1)
        return ZMetaMethod();
    return metaObject->method(index);
}

static bool isResolved(const ZMetaMethod &method)
{
    return method.enclosingMetaObject() != nullptr;
}

ZNearFieldManager::ZNearFieldManager(ZObject *parent)
    : ZObject(parent), d_manager(new ZNearFieldManagerPrivateImpl)
{
    connectBackend();
}

ZNearFieldManager::ZNearFieldManager(ZNearFieldManagerPrivate *backend, ZObject *parent)
    : ZObject(parent), d_manager(backend)
{
    connectBackend();
}

ZNearFieldManager::~ZNearFieldManager()
{
    delete d_manager;
}

void ZNearFieldManager::connectBackend()
{
    // Targets may be announced from a back-end thread, through queued connections.
    zRegisterMetaType<ZNearFieldTarget *>("ZNearFieldTarget*");
    connect(d_manager, &ZNearFieldManagerPrivate::targetDetected, this, &ZNearFieldManager::targetDetected);
    connect(d_manager, &ZNearFieldManagerPrivate::targetLost, this, &ZNearFieldManager::targetLost);
}

bool ZNearFieldManager::isAvailable() const
{
    return d_manager->isAvailable();
}

void ZNearFieldManager::setTargetAccessModes(TargetAccessModes accessModes)
{
    Z_D(ZNearFieldManager);
    const TargetAccessModes removed = d->requestedModes & ~accessModes;
    if (removed)
        d->releaseAccess(removed);
    const TargetAccessModes added = accessModes & ~d->requestedModes;
    if (added)
        d->requestAccess(added);
}

ZNearFieldManager::TargetAccessModes ZNearFieldManager::targetAccessModes() const
{
    return d_manager->requestedModes;
}

bool ZNearFieldManager::startTargetDetection()
{
    return d_manager->startTargetDetection();
}

void ZNearFieldManager::stopTargetDetection()
{
    d_manager->stopTargetDetection();
}

int ZNearFieldManager::registerNdefMessageHandler(ZObject *object, const char *method)
{
    const ZMetaMethod metaMethod = methodForSignature(object, method);
    if (!isResolved(metaMethod))
        return -1;
    return d_manager->registerNdefMessageHandler(object, metaMethod);
}

int ZNearFieldManager::registerNdefMessageHandler(ZNdefRecord::TypeNameFormat typeNameFormat, const ZByteArray &type,
                                                  ZObject *object, const char *method)
{
    const ZMetaMethod metaMethod = methodForSignature(object, method);
    if (!isResolved(metaMethod))
        return -1;
    ZNdefFilter filter;
    filter.appendRecord(typeNameFormat, type);
    return d_manager->registerNdefMessageHandler(filter, object, metaMethod);
}

int ZNearFieldManager::registerNdefMessageHandler(const ZNdefFilter &filter, ZObject *object, const char *method)
{
    const ZMetaMethod metaMethod = methodForSignature(object, method);
    if (!isResolved(metaMethod))
        return -1;
    return d_manager->registerNdefMessageHandler(filter, object, metaMethod);
}

bool ZNearFieldManager::unregisterNdefMessageHandler(int handlerId)
{
    return d_manager->unregisterNdefMessageHandler(handlerId);
}

ZString ZNearFieldManager::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZNearFieldManager", sourceText, disambiguation, n);
}

ZString ZNearFieldManager::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}
