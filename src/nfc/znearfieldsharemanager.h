#ifndef ZNEARFIELDSHAREMANAGER_H
#define ZNEARFIELDSHAREMANAGER_H
// Offers an NDEF message or files for sharing over NFC and announces devices that can take
// them. The work is the platform back-end's.
#include "corelib/global/zflags.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zobject.h"
#include "nfc/znfcglobal.h"

class ZNearFieldShareManagerPrivate;
class ZNearFieldShareTarget;

class Z_NFC_EXPORT ZNearFieldShareManager : public ZObject
{
    Z_OBJECT

public:
    enum ShareError {
        NoError = 0,
        UnknownError = 1,
        InvalidShareContentError = 2,
        ShareCanceledError = 3,
        ShareInterruptedError = 4,
        ShareRejectedError = 5,
        UnsupportedShareModeError = 6,
        ShareAlreadyInProgressError = 7,
        SharePermissionDeniedError = 8
    };

    enum ShareMode {
        NoShare = 0x00,
        NdefShare = 0x01,
        FileShare = 0x02
    };
    Z_DECLARE_FLAGS(ShareModes, ShareMode)
    Z_ENUM(ShareError)
    Z_FLAGS(ShareModes)

    explicit ZNearFieldShareManager(ZObject *parent = nullptr);
    ~ZNearFieldShareManager() override;

    static ShareModes supportedShareModes();
    void setShareModes(ShareModes modes);
    ShareModes shareModes() const;
    ShareError shareError() const;

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

Z_SIGNALS:
    void targetDetected(ZNearFieldShareTarget *shareTarget);
    void shareModesChanged(ZNearFieldShareManager::ShareModes modes);
    void error(ZNearFieldShareManager::ShareError error);

private:
    // After the enumerations: the generator reads a declaration up to its semicolon.
    Z_DECLARE_PRIVATE_D(d_share, ZNearFieldShareManager)
    Z_DISABLE_COPY(ZNearFieldShareManager)
    ZNearFieldShareManagerPrivate *d_share;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZNearFieldShareManager::ShareModes)
Z_DECLARE_METATYPE(ZNearFieldShareManager::ShareError)
Z_DECLARE_METATYPE(ZNearFieldShareManager::ShareModes)

#endif // ZNEARFIELDSHAREMANAGER_H
