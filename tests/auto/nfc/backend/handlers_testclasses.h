#ifndef NFC_HANDLERS_TESTCLASSES_H
#define NFC_HANDLERS_TESTCLASSES_H
// Receivers for NDEF message handler registration, and a back-end that records what the
// manager asks of it.
#include "corelib/kernel/zobject.h"
#include "nfc/zndeffilter.h"
#include "nfc/zndefmessage.h"
#include "nfc/znearfieldmanager_p.h"

#include <string>
#include <vector>

class NdefReceiver : public ZObject
{
    Z_OBJECT

public Z_SLOTS:
    void messageOnly(const ZNdefMessage &) {}
    void messageAndTarget(const ZNdefMessage &, ZNearFieldTarget *) {}
    void takesInt(int) {}

Z_SIGNALS:
    void relay(const ZNdefMessage &message);
};

class RecordingBackend : public ZNearFieldManagerPrivate
{
    Z_OBJECT

public:
    int registerNdefMessageHandler(const ZNdefFilter &filter, ZObject *object, const ZMetaMethod &method) override
    {
        calls.push_back("filter:" + std::string(method.methodSignature().constData()));
        lastFilter = filter;
        lastObject = object;
        return 7;
    }
    int registerNdefMessageHandler(ZObject *object, const ZMetaMethod &method) override
    {
        calls.push_back("any:" + std::string(method.methodSignature().constData()));
        lastObject = object;
        return 8;
    }
    void requestAccess(ZNearFieldManager::TargetAccessModes modes) override
    {
        calls.push_back("request:" + std::to_string(int(modes)));
        ZNearFieldManagerPrivate::requestAccess(modes);
    }
    void releaseAccess(ZNearFieldManager::TargetAccessModes modes) override
    {
        calls.push_back("release:" + std::to_string(int(modes)));
        ZNearFieldManagerPrivate::releaseAccess(modes);
    }
    void detect(ZNearFieldTarget *t) { targetDetected(t); }
    void lose(ZNearFieldTarget *t) { targetLost(t); }

    std::vector<std::string> calls;
    ZNdefFilter lastFilter;
    ZObject *lastObject = nullptr;
};

#endif
