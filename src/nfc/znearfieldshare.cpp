#include "nfc/znearfieldshare_p.h"

#include "corelib/kernel/zcoreapplication.h"

ZNearFieldShareManagerPrivate::ZNearFieldShareManagerPrivate(ZNearFieldShareManager *parent) : ZObject(parent) {}

ZNearFieldShareManagerPrivate::~ZNearFieldShareManagerPrivate() = default;

void ZNearFieldShareManagerPrivate::setShareModes(ZNearFieldShareManager::ShareModes modes)
{
    Z_UNUSED(modes);
}

ZNearFieldShareManager::ShareModes ZNearFieldShareManagerPrivate::shareModes() const
{
    return ZNearFieldShareManager::NoShare;
}

ZNearFieldShareManager::ShareError ZNearFieldShareManagerPrivate::shareError() const
{
    return ZNearFieldShareManager::NoError;
}

ZNearFieldShareManagerPrivateImpl::ZNearFieldShareManagerPrivateImpl(ZNearFieldShareManager *parent)
    : ZNearFieldShareManagerPrivate(parent)
{
}

ZNearFieldShareManagerPrivateImpl::~ZNearFieldShareManagerPrivateImpl() = default;

ZNearFieldShareManager::ShareModes ZNearFieldShareManagerPrivateImpl::supportedShareModes()
{
    return ZNearFieldShareManager::NoShare;
}

ZNearFieldShareTargetPrivate::ZNearFieldShareTargetPrivate(ZNearFieldShareManager::ShareModes modes,
                                                           ZNearFieldShareTarget *parent)
    : ZObject(parent)
{
    Z_UNUSED(modes);
}

ZNearFieldShareTargetPrivate::~ZNearFieldShareTargetPrivate() = default;

ZNearFieldShareManager::ShareModes ZNearFieldShareTargetPrivate::shareModes() const
{
    return ZNearFieldShareManager::NoShare;
}

bool ZNearFieldShareTargetPrivate::share(const ZList<ZFileInfo> &files)
{
    Z_UNUSED(files);
    return false;
}

bool ZNearFieldShareTargetPrivate::share(const ZNdefMessage &message)
{
    Z_UNUSED(message);
    return false;
}

void ZNearFieldShareTargetPrivate::cancel() {}

bool ZNearFieldShareTargetPrivate::isShareInProgress() const
{
    return false;
}

ZNearFieldShareManager::ShareError ZNearFieldShareTargetPrivate::shareError() const
{
    return ZNearFieldShareManager::NoError;
}

ZNearFieldShareTargetPrivateImpl::ZNearFieldShareTargetPrivateImpl(ZNearFieldShareTarget *parent)
    : ZNearFieldShareTargetPrivate(ZNearFieldShareManager::NoShare, parent)
{
}

ZNearFieldShareTargetPrivateImpl::~ZNearFieldShareTargetPrivateImpl() = default;

ZNearFieldShareTarget *ZNearFieldShareTargetFactory::create(ZNearFieldShareManager::ShareModes modes, ZObject *parent)
{
    return new ZNearFieldShareTarget(modes, parent);
}

ZNearFieldShareManager::ZNearFieldShareManager(ZObject *parent)
    : ZObject(parent), d_share(new ZNearFieldShareManagerPrivateImpl(this))
{
    // By name, for scripts and queued connections.
    zRegisterMetaType<ZNearFieldShareManager::ShareError>("ZNearFieldShareManager::ShareError");
    zRegisterMetaType<ZNearFieldShareManager::ShareModes>("ZNearFieldShareManager::ShareModes");
}

ZNearFieldShareManager::~ZNearFieldShareManager()
{
    // Before the ZObject part goes, which would otherwise delete it as a child.
    delete d_share;
}

ZNearFieldShareManager::ShareModes ZNearFieldShareManager::supportedShareModes()
{
    return ZNearFieldShareManagerPrivateImpl::supportedShareModes();
}

void ZNearFieldShareManager::setShareModes(ShareModes modes)
{
    d_share->setShareModes(modes);
}

ZNearFieldShareManager::ShareModes ZNearFieldShareManager::shareModes() const
{
    return d_share->shareModes();
}

ZNearFieldShareManager::ShareError ZNearFieldShareManager::shareError() const
{
    return d_share->shareError();
}

ZString ZNearFieldShareManager::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZNearFieldShareManager", sourceText, disambiguation, n);
}

ZString ZNearFieldShareManager::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}

ZNearFieldShareTarget::ZNearFieldShareTarget(ZNearFieldShareManager::ShareModes modes, ZObject *parent)
    : ZObject(parent), d_target(new ZNearFieldShareTargetPrivateImpl(this))
{
    Z_UNUSED(modes);
}

ZNearFieldShareTarget::~ZNearFieldShareTarget()
{
    delete d_target;
}

ZNearFieldShareManager::ShareModes ZNearFieldShareTarget::shareModes() const
{
    return d_target->shareModes();
}

bool ZNearFieldShareTarget::share(const ZNdefMessage &message)
{
    return d_target->share(message);
}

bool ZNearFieldShareTarget::share(const ZList<ZFileInfo> &files)
{
    return d_target->share(files);
}

void ZNearFieldShareTarget::cancel()
{
    d_target->cancel();
}

bool ZNearFieldShareTarget::isShareInProgress() const
{
    return d_target->isShareInProgress();
}

ZNearFieldShareManager::ShareError ZNearFieldShareTarget::shareError() const
{
    return d_target->shareError();
}

ZString ZNearFieldShareTarget::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZNearFieldShareTarget", sourceText, disambiguation, n);
}

ZString ZNearFieldShareTarget::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}
