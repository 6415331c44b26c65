#ifndef ZNEARFIELDMANAGER_P_H
#define ZNEARFIELDMANAGER_P_H
// The back-end behind ZNearFieldManager. The base answers as a platform without NFC does;
// a platform with a reader derives from it.
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zobject.h"
#include "nfc/znearfieldmanager.h"

class ZNdefFilter;
class ZNearFieldTarget;

class Z_NFC_EXPORT ZNearFieldManagerPrivate : public ZObject
{
    Z_OBJECT

public:
    explicit ZNearFieldManagerPrivate(ZObject *parent = nullptr);
    ~ZNearFieldManagerPrivate() override;

    virtual bool isAvailable() const;
    virtual bool startTargetDetection();
    virtual void stopTargetDetection();
    virtual int registerNdefMessageHandler(const ZNdefFilter &filter, ZObject *object, const ZMetaMethod &method);
    virtual int registerNdefMessageHandler(ZObject *object, const ZMetaMethod &method);
    virtual bool unregisterNdefMessageHandler(int handlerId);
    virtual void requestAccess(ZNearFieldManager::TargetAccessModes accessModes);
    virtual void releaseAccess(ZNearFieldManager::TargetAccessModes accessModes);

    ZNearFieldManager::TargetAccessModes requestedModes;

Z_SIGNALS:
    void targetDetected(ZNearFieldTarget *target);
    void targetLost(ZNearFieldTarget *target);
};

// This platform has no NFC back-end.
class Z_NFC_EXPORT ZNearFieldManagerPrivateImpl : public ZNearFieldManagerPrivate
{
public:
    ZNearFieldManagerPrivateImpl();
    ~ZNearFieldManagerPrivateImpl() override;
};

// Resolves a SLOT()/SIGNAL()/METHOD() string whose arguments lead (ZNdefMessage, ZNearFieldTarget*).
Z_NFC_EXPORT ZMetaMethod methodForSignature(ZObject *object, const char *method);

#endif // ZNEARFIELDMANAGER_P_H
