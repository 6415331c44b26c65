#ifndef ZNEARFIELDMANAGER_H
#define ZNEARFIELDMANAGER_H
// The application's entry point to NFC: availability, target detection, NDEF message handlers
// and the kinds of target access asked for. Every operation goes to a platform back-end.
#include "corelib/global/zflags.h"
#include "corelib/kernel/zobject.h"
#include "nfc/zndefrecord.h"
#include "nfc/znfcglobal.h"

class ZNdefFilter;
class ZNearFieldManagerPrivate;
class ZNearFieldTarget;

class Z_NFC_EXPORT ZNearFieldManager : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE_D(d_manager, ZNearFieldManager)

public:
    enum TargetAccessMode {
        NoTargetAccess = 0x00,
        NdefReadTargetAccess = 0x01,
        NdefWriteTargetAccess = 0x02,
        TagTypeSpecificTargetAccess = 0x04
    };
    Z_DECLARE_FLAGS(TargetAccessModes, TargetAccessMode)

    explicit ZNearFieldManager(ZObject *parent = nullptr);
    // Takes ownership of backend.
    explicit ZNearFieldManager(ZNearFieldManagerPrivate *backend, ZObject *parent = nullptr);
    ~ZNearFieldManager() override;

    bool isAvailable() const;

    void setTargetAccessModes(TargetAccessModes accessModes);
    TargetAccessModes targetAccessModes() const;

    bool startTargetDetection();
    void stopTargetDetection();

    // method is a SLOT()/SIGNAL()/METHOD() string taking (ZNdefMessage[, ZNearFieldTarget*]).
    // Each registration gives the handler id, or -1.
    int registerNdefMessageHandler(ZObject *object, const char *method);
    int registerNdefMessageHandler(ZNdefRecord::TypeNameFormat typeNameFormat, const ZByteArray &type,
                                   ZObject *object, const char *method);
    int registerNdefMessageHandler(const ZNdefFilter &filter, ZObject *object, const char *method);
    bool unregisterNdefMessageHandler(int handlerId);

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

Z_SIGNALS:
    void targetDetected(ZNearFieldTarget *target);
    void targetLost(ZNearFieldTarget *target);

private:
    Z_DISABLE_COPY(ZNearFieldManager)
    void connectBackend();
    ZNearFieldManagerPrivate *d_manager;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZNearFieldManager::TargetAccessModes)

#endif // ZNEARFIELDMANAGER_H
