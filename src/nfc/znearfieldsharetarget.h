#ifndef ZNEARFIELDSHARETARGET_H
#define ZNEARFIELDSHARETARGET_H
// A device in range that can take a share; only the back-end creates these and hands them out
// through ZNearFieldShareManager::targetDetected.
#include "corelib/kernel/zobject.h"
#include "nfc/znearfieldsharemanager.h"

class ZFileInfo;
class ZNdefMessage;
class ZNearFieldShareTargetPrivate;

class Z_NFC_EXPORT ZNearFieldShareTarget : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE_D(d_target, ZNearFieldShareTarget)

public:
    ~ZNearFieldShareTarget() override;

    ZNearFieldShareManager::ShareModes shareModes() const;
    bool share(const ZNdefMessage &message);
    bool share(const ZList<ZFileInfo> &files);
    void cancel();
    bool isShareInProgress() const;
    ZNearFieldShareManager::ShareError shareError() const;

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

Z_SIGNALS:
    void error(ZNearFieldShareManager::ShareError error);
    void shareFinished();

private:
    Z_DISABLE_COPY(ZNearFieldShareTarget)
    explicit ZNearFieldShareTarget(ZNearFieldShareManager::ShareModes modes, ZObject *parent = nullptr);
    friend class ZNearFieldShareManagerPrivateImpl;
    friend class ZNearFieldShareTargetFactory;
    ZNearFieldShareTargetPrivate *d_target;
};

#endif // ZNEARFIELDSHARETARGET_H
