#include "corelib/io/zsettings.h"
#include "corelib/io/zsettings_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"

// Read and written without a lock, like any process-wide default set at start-up.
static int defaultSettingsFormat = ZSettings::NativeFormat;

ZString ZSettingsGroupFrame::toString() const
{
    ZString result = name;
    if (index > 0) {
        result += ZLatin1Char('/');
        result += ZString::number(index);
    }
    return result;
}

ZSettingsPrivate::ZSettingsPrivate(ZSettings::Format fmt)
    : format(fmt), scope(ZSettings::PerUserScope), iniCodec(nullptr), writeFileIndex(0),
      fallbacksEnabled(true), updatePending(false), status(ZSettings::StatusOk)
{
}

ZSettingsPrivate::ZSettingsPrivate(ZSettings::Format fmt, ZSettings::Scope scp,
                                   const ZString &organization, const ZString &application)
    : format(fmt), scope(scp), organizationName(organization), applicationName(application),
      iniCodec(nullptr), writeFileIndex(0), fallbacksEnabled(true), updatePending(false),
      status(ZSettings::StatusOk)
{
}

ZSettingsPrivate::~ZSettingsPrivate() = default;

ZString ZSettingsPrivate::normaliseKey(const ZString &key)
{
    ZString result = key;
    int i = 0;
    for (;;) {
        while (i < result.size() && result.at(i) == ZLatin1Char('/'))
            result.remove(i, 1);
        if (i == result.size())
            break;
        while (i < result.size() && result.at(i) != ZLatin1Char('/'))
            ++i;
        if (i == result.size())
            return result;
        ++i; // keep this one separator
    }
    if (!result.isEmpty())
        result.truncate(i - 1);
    return result;
}

ZString ZSettingsPrivate::fullKey(const ZString &key) const
{
    const ZString n = normaliseKey(key);
    if (n.isEmpty()) {
        zWarning("ZSettings: empty key");
        return ZString();
    }
    return currentPrefix + n;
}

void ZSettingsPrivate::pushGroup(const ZSettingsGroupFrame &frame)
{
    groupStack.append(frame);
    if (!frame.name.isEmpty()) {
        currentPrefix += frame.toString();
        currentPrefix += ZLatin1Char('/');
    }
}

void ZSettingsPrivate::raiseStatus(ZSettings::Status newStatus) const
{
    if (newStatus == ZSettings::StatusOk || status == ZSettings::StatusOk)
        status = newStatus;
}

void ZSettingsPrivate::collectChild(const ZString &key, ChildKind kind, ZMap<ZString, ZString> &result)
{
    switch (kind) {
    case AllKeysKind:
        result.insert(key, ZString());
        break;
    case ChildKeysKind:
        if (key.indexOf(ZLatin1Char('/')) == -1)
            result.insert(key, ZString());
        break;
    case ChildGroupsKind: {
        const int slash = key.indexOf(ZLatin1Char('/'));
        if (slash != -1)
            result.insert(key.left(slash), ZString());
        break;
    }
    }
}

void ZSettingsPrivate::scheduleUpdate()
{
    if (updatePending)
        return;
    updatePending = true;
    ZCoreApplication::postEvent(z_func(), new ZEvent(ZEvent::UpdateRequest));
}

void ZSettingsPrivate::applyUpdate()
{
    flushPending();
    updatePending = false;
}

// The application object names the settings; its domain stands in for a missing name.
static ZString applicationOrganization()
{
    ZString org = ZCoreApplication::organizationName();
    if (org.isEmpty())
        org = ZCoreApplication::organizationDomain();
    return org;
}

ZSettings::ZSettings(const ZString &organization, const ZString &application, ZObject *parent)
    : ZObject(*ZSettingsPrivate::createBackEnd(NativeFormat, PerUserScope, organization, application),
              parent)
{
}

ZSettings::ZSettings(Scope scope, const ZString &organization, const ZString &application,
                     ZObject *parent)
    : ZObject(*ZSettingsPrivate::createBackEnd(NativeFormat, scope, organization, application), parent)
{
}

ZSettings::ZSettings(Format format, Scope scope, const ZString &organization,
                     const ZString &application, ZObject *parent)
    : ZObject(*ZSettingsPrivate::createBackEnd(format, scope, organization, application), parent)
{
}

ZSettings::ZSettings(const ZString &fileName, Format format, ZObject *parent)
    : ZObject(*ZSettingsPrivate::createBackEnd(fileName, format), parent)
{
}

ZSettings::ZSettings(ZObject *parent)
    : ZObject(*ZSettingsPrivate::createBackEnd(Format(defaultSettingsFormat), PerUserScope,
                                               applicationOrganization(),
                                               ZCoreApplication::applicationName()),
              parent)
{
}

ZSettings::~ZSettings()
{
    Z_D(ZSettings);
    if (d->updatePending)
        d->flushPending();
}

void ZSettings::clear()
{
    Z_D(ZSettings);
    d->clear();
    d->scheduleUpdate();
}

void ZSettings::sync()
{
    Z_D(ZSettings);
    d->sync();
}

ZSettings::Status ZSettings::status() const
{
    Z_D(const ZSettings);
    return d->status;
}

void ZSettings::beginGroup(const ZString &prefix)
{
    Z_D(ZSettings);
    d->pushGroup(ZSettingsGroupFrame(ZSettingsPrivate::normaliseKey(prefix)));
}

// A frame with an empty name added nothing to the prefix, even once an element is chosen.
static void popPrefix(ZSettingsPrivate *d, const ZSettingsGroupFrame &frame)
{
    const int n = frame.toString().size();
    if (!frame.name.isEmpty() && n > 0)
        d->currentPrefix.truncate(d->currentPrefix.size() - (n + 1));
}

void ZSettings::endGroup()
{
    Z_D(ZSettings);
    if (d->groupStack.isEmpty()) {
        zWarning("ZSettings::endGroup: No matching beginGroup()");
        return;
    }
    const ZSettingsGroupFrame frame = d->groupStack.takeLast();
    popPrefix(d, frame);
    if (frame.isArray())
        zWarning("ZSettings::endGroup: Expected endArray() instead");
}

ZString ZSettings::group() const
{
    Z_D(const ZSettings);
    return d->currentPrefix.left(d->currentPrefix.size() - 1);
}

int ZSettings::beginReadArray(const ZString &prefix)
{
    Z_D(ZSettings);
    d->pushGroup(ZSettingsGroupFrame(ZSettingsPrivate::normaliseKey(prefix), false));
    return value(ZLatin1String("size")).toInt();
}

void ZSettings::beginWriteArray(const ZString &prefix, int size)
{
    Z_D(ZSettings);
    d->pushGroup(ZSettingsGroupFrame(ZSettingsPrivate::normaliseKey(prefix), size < 0));
    if (size < 0)
        remove(ZLatin1String("size"));
    else
        setValue(ZLatin1String("size"), size);
}

void ZSettings::endArray()
{
    Z_D(ZSettings);
    if (d->groupStack.isEmpty()) {
        zWarning("ZSettings::endArray: No matching beginArray()");
        return;
    }
    const ZSettingsGroupFrame frame = d->groupStack.takeLast();
    popPrefix(d, frame);
    if (frame.sizeGuess != -1)
        setValue(frame.name + ZLatin1String("/size"), frame.sizeGuess);
    if (!frame.isArray())
        zWarning("ZSettings::endArray: Expected endGroup() instead");
}

void ZSettings::setArrayIndex(int i)
{
    Z_D(ZSettings);
    if (d->groupStack.isEmpty() || !d->groupStack.last().isArray()) {
        zWarning("ZSettings::setArrayIndex: Missing beginArray()");
        return;
    }
    ZSettingsGroupFrame &top = d->groupStack.last();
    const int n = top.toString().size();
    top.index = (i < 0 ? 0 : i) + 1;
    if (top.sizeGuess != -1 && top.sizeGuess < top.index)
        top.sizeGuess = top.index;
    // An empty array name adds nothing to the prefix, so there is nothing to replace.
    if (top.name.isEmpty())
        return;
    const int end = d->currentPrefix.size() - 1;
    d->currentPrefix.replace(end - n, n, top.toString());
}

ZStringList ZSettings::allKeys() const
{
    Z_D(const ZSettings);
    return d->listChildren(d->currentPrefix, ZSettingsPrivate::AllKeysKind);
}

ZStringList ZSettings::childKeys() const
{
    Z_D(const ZSettings);
    return d->listChildren(d->currentPrefix, ZSettingsPrivate::ChildKeysKind);
}

ZStringList ZSettings::childGroups() const
{
    Z_D(const ZSettings);
    return d->listChildren(d->currentPrefix, ZSettingsPrivate::ChildGroupsKind);
}

bool ZSettings::isWritable() const
{
    Z_D(const ZSettings);
    return d->isWritable();
}

void ZSettings::setValue(const ZString &key, const ZVariant &value)
{
    Z_D(ZSettings);
    const ZString k = d->fullKey(key);
    if (k.isEmpty())
        return;
    d->store(k, value);
    d->scheduleUpdate();
}

ZVariant ZSettings::value(const ZString &key, const ZVariant &defaultValue) const
{
    Z_D(const ZSettings);
    ZVariant result = defaultValue;
    const ZString k = d->fullKey(key);
    if (!k.isEmpty())
        d->fetch(k, &result);
    return result;
}

void ZSettings::remove(const ZString &key)
{
    Z_D(ZSettings);
    ZString k = ZSettingsPrivate::normaliseKey(key);
    if (k.isEmpty())
        k = group();
    else
        k.prepend(d->currentPrefix);
    if (k.isEmpty())
        d->clear();
    else
        d->remove(k);
    d->scheduleUpdate();
}

bool ZSettings::contains(const ZString &key) const
{
    Z_D(const ZSettings);
    const ZString k = d->fullKey(key);
    return !k.isEmpty() && d->fetch(k, nullptr);
}

void ZSettings::setFallbacksEnabled(bool b)
{
    Z_D(ZSettings);
    d->fallbacksEnabled = b;
}

bool ZSettings::fallbacksEnabled() const
{
    Z_D(const ZSettings);
    return d->fallbacksEnabled;
}

ZString ZSettings::fileName() const
{
    Z_D(const ZSettings);
    return d->fileName();
}

ZSettings::Format ZSettings::format() const
{
    Z_D(const ZSettings);
    return d->format;
}

ZSettings::Scope ZSettings::scope() const
{
    Z_D(const ZSettings);
    return d->scope;
}

ZString ZSettings::organizationName() const
{
    Z_D(const ZSettings);
    return d->organizationName;
}

ZString ZSettings::applicationName() const
{
    Z_D(const ZSettings);
    return d->applicationName;
}

void ZSettings::setIniCodec(ZTextCodec *codec)
{
    Z_D(ZSettings);
    d->iniCodec = codec;
}

void ZSettings::setIniCodec(const char *codecName)
{
    Z_D(ZSettings);
    if (ZTextCodec *codec = ZTextCodec::codecForName(codecName))
        d->iniCodec = codec;
}

ZTextCodec *ZSettings::iniCodec() const
{
    Z_D(const ZSettings);
    return d->iniCodec;
}

void ZSettings::setDefaultFormat(Format format)
{
    defaultSettingsFormat = format;
}

ZSettings::Format ZSettings::defaultFormat()
{
    return Format(defaultSettingsFormat);
}

bool ZSettings::event(ZEvent *event)
{
    Z_D(ZSettings);
    if (event->type() == ZEvent::UpdateRequest) {
        d->applyUpdate();
        return true;
    }
    return ZObject::event(event);
}
