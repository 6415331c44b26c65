#ifndef ZNEARFIELDSHARE_P_H
#define ZNEARFIELDSHARE_P_H
// The back-end behind sharing. The bases answer as a platform that supports no share mode;
// the Impl classes are this platform's and add nothing.
#include "corelib/io/zfileinfo.h"
#include "nfc/zndefmessage.h"
#include "nfc/znearfieldsharemanager.h"
#include "nfc/znearfieldsharetarget.h"

class Z_NFC_EXPORT ZNearFieldShareManagerPrivate : public ZObject
{
    Z_OBJECT

public:
    explicit ZNearFieldShareManagerPrivate(ZNearFieldShareManager *parent);
    ~ZNearFieldShareManagerPrivate() override;

    virtual void setShareModes(ZNearFieldShareManager::ShareModes modes);
    virtual ZNearFieldShareManager::ShareModes shareModes() const;
    virtual ZNearFieldShareManager::ShareError shareError() const;
};

class Z_NFC_EXPORT ZNearFieldShareManagerPrivateImpl : public ZNearFieldShareManagerPrivate
{
public:
    explicit ZNearFieldShareManagerPrivateImpl(ZNearFieldShareManager *parent);
    ~ZNearFieldShareManagerPrivateImpl() override;

    static ZNearFieldShareManager::ShareModes supportedShareModes();
};

class Z_NFC_EXPORT ZNearFieldShareTargetPrivate : public ZObject
{
    Z_OBJECT

public:
    ZNearFieldShareTargetPrivate(ZNearFieldShareManager::ShareModes modes, ZNearFieldShareTarget *parent);
    ~ZNearFieldShareTargetPrivate() override;

    virtual ZNearFieldShareManager::ShareModes shareModes() const;
    virtual bool share(const ZList<ZFileInfo> &files);
    virtual bool share(const ZNdefMessage &message);
    virtual void cancel();
    virtual bool isShareInProgress() const;
    virtual ZNearFieldShareManager::ShareError shareError() const;
};

class Z_NFC_EXPORT ZNearFieldShareTargetPrivateImpl : public ZNearFieldShareTargetPrivate
{
public:
    explicit ZNearFieldShareTargetPrivateImpl(ZNearFieldShareTarget *parent);
    ~ZNearFieldShareTargetPrivateImpl() override;
};

// How a back-end (and a test) makes a share target; the constructor is not public.
class Z_NFC_EXPORT ZNearFieldShareTargetFactory
{
public:
    static ZNearFieldShareTarget *create(ZNearFieldShareManager::ShareModes modes, ZObject *parent);
};

#endif // ZNEARFIELDSHARE_P_H
