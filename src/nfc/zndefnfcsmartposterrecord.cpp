#include "nfc/zndefnfcsmartposterrecord.h"

#include "corelib/io/zurl.h"
#include "corelib/text/zstring.h"
#include "nfc/zndefmessage.h"

class ZNdefNfcSmartPosterRecordPrivate : public ZSharedData
{
public:
    ZList<ZNdefNfcTextRecord> titles;
    bool hasUri = false;
    ZNdefNfcUriRecord uri;
    bool hasAction = false;
    ZNdefSmartPosterActionRecord action;
    ZList<ZNdefNfcIconRecord> icons;
    bool hasSize = false;
    ZNdefSmartPosterSizeRecord size;
    bool hasType = false;
    ZNdefSmartPosterTypeRecord type;
};

ZNdefNfcSmartPosterRecord::ZNdefNfcSmartPosterRecord()
    : ZNdefRecord(NfcRtd, "Sp"), d(new ZNdefNfcSmartPosterRecordPrivate)
{
}

ZNdefNfcSmartPosterRecord::ZNdefNfcSmartPosterRecord(const ZNdefRecord &other)
    : ZNdefRecord(other, NfcRtd, "Sp"), d(new ZNdefNfcSmartPosterRecordPrivate)
{
    setPayload(other.payload());
}

ZNdefNfcSmartPosterRecord::ZNdefNfcSmartPosterRecord(const ZNdefNfcSmartPosterRecord &other)
    : ZNdefRecord(other), d(other.d)
{
}

ZNdefNfcSmartPosterRecord &ZNdefNfcSmartPosterRecord::operator=(const ZNdefNfcSmartPosterRecord &other)
{
    ZNdefRecord::operator=(other);
    d = other.d;
    return *this;
}

ZNdefNfcSmartPosterRecord::~ZNdefNfcSmartPosterRecord() = default;

void ZNdefNfcSmartPosterRecord::cleanup()
{
    d.detach();
    d->titles.clear();
    d->icons.clear();
    d->hasUri = d->hasAction = d->hasSize = d->hasType = false;
    d->uri = ZNdefNfcUriRecord();
    d->action = ZNdefSmartPosterActionRecord();
    d->size = ZNdefSmartPosterSizeRecord();
    d->type = ZNdefSmartPosterTypeRecord();
}

// The payload keeps the bytes given, dropped and ignored records included, until the next
// change rebuilds it.
void ZNdefNfcSmartPosterRecord::setPayload(const ZByteArray &payload)
{
    ZNdefRecord::setPayload(payload);
    cleanup();
    if (payload.isEmpty())
        return;

    const ZNdefMessage message = ZNdefMessage::fromByteArray(payload);
    for (const ZNdefRecord &record : message) {
        const TypeNameFormat tnf = record.typeNameFormat();
        const ZByteArray type = record.type();
        if (tnf == NfcRtd && type == "T") {
            addTitleInternal(ZNdefNfcTextRecord(record));
        } else if (tnf == NfcRtd && type == "U") {
            d->uri = ZNdefNfcUriRecord(record);
            d->hasUri = true;
        } else if (tnf == NfcRtd && type == "act") {
            d->action = ZNdefSmartPosterActionRecord(record);
            d->hasAction = true;
        } else if (tnf == Mime) {
            addIconInternal(ZNdefNfcIconRecord(record));
        } else if (tnf == NfcRtd && type == "s") {
            d->size = ZNdefSmartPosterSizeRecord(record);
            d->hasSize = true;
        } else if (tnf == NfcRtd && type == "t") {
            d->type = ZNdefSmartPosterTypeRecord(record);
            d->hasType = true;
        }
    }
}

void ZNdefNfcSmartPosterRecord::convertToPayload()
{
    ZNdefMessage message;
    for (const ZNdefNfcTextRecord &title : d->titles)
        message.append(title);
    if (d->hasUri)
        message.append(d->uri);
    if (d->hasAction)
        message.append(d->action);
    for (const ZNdefNfcIconRecord &icon : d->icons)
        message.append(icon);
    if (d->hasSize)
        message.append(d->size);
    if (d->hasType)
        message.append(d->type);
    ZNdefRecord::setPayload(message.toByteArray());
}

int ZNdefNfcSmartPosterRecord::titleCount() const
{
    return d->titles.size();
}

ZNdefNfcTextRecord ZNdefNfcSmartPosterRecord::titleRecord(int index) const
{
    if (index >= 0 && index < d->titles.size())
        return d->titles.at(index);
    return ZNdefNfcTextRecord();
}

ZString ZNdefNfcSmartPosterRecord::title(const ZString &locale) const
{
    for (const ZNdefNfcTextRecord &text : d->titles) {
        if (locale.isEmpty() || text.locale() == locale)
            return text.text();
    }
    return ZString();
}

ZList<ZNdefNfcTextRecord> ZNdefNfcSmartPosterRecord::titleRecords() const
{
    return d->titles;
}

bool ZNdefNfcSmartPosterRecord::hasTitle(const ZString &locale) const
{
    for (const ZNdefNfcTextRecord &text : d->titles) {
        if (locale.isEmpty() || text.locale() == locale)
            return true;
    }
    return false;
}

bool ZNdefNfcSmartPosterRecord::addTitleInternal(const ZNdefNfcTextRecord &text)
{
    const ZString locale = text.locale();
    for (const ZNdefNfcTextRecord &title : d->titles) {
        if (title.locale() == locale)
            return false;
    }
    d->titles.append(text);
    return true;
}

bool ZNdefNfcSmartPosterRecord::addTitle(const ZNdefNfcTextRecord &text)
{
    d.detach();
    const bool added = addTitleInternal(text);
    convertToPayload();
    return added;
}

bool ZNdefNfcSmartPosterRecord::addTitle(const ZString &text, const ZString &locale,
                                         ZNdefNfcTextRecord::Encoding encoding)
{
    ZNdefNfcTextRecord record;
    record.setText(text);
    record.setLocale(locale);
    record.setEncoding(encoding);
    return addTitle(record);
}

bool ZNdefNfcSmartPosterRecord::removeTitle(const ZNdefNfcTextRecord &text)
{
    d.detach();
    bool removed = false;
    for (int i = 0; i < d->titles.size(); ++i) {
        const ZNdefNfcTextRecord &title = d->titles.at(i);
        if (title.text() == text.text() && title.locale() == text.locale()
            && title.encoding() == text.encoding()) {
            d->titles.removeAt(i);
            removed = true;
            break;
        }
    }
    convertToPayload();
    return removed;
}

bool ZNdefNfcSmartPosterRecord::removeTitle(const ZString &locale)
{
    d.detach();
    bool removed = false;
    for (int i = 0; i < d->titles.size(); ++i) {
        if (d->titles.at(i).locale() == locale) {
            d->titles.removeAt(i);
            removed = true;
            break;
        }
    }
    convertToPayload();
    return removed;
}

void ZNdefNfcSmartPosterRecord::setTitles(const ZList<ZNdefNfcTextRecord> &titles)
{
    d.detach();
    d->titles = titles;
    convertToPayload();
}

ZUrl ZNdefNfcSmartPosterRecord::uri() const
{
    return d->hasUri ? d->uri.uri() : ZUrl();
}

ZNdefNfcUriRecord ZNdefNfcSmartPosterRecord::uriRecord() const
{
    return d->hasUri ? d->uri : ZNdefNfcUriRecord();
}

void ZNdefNfcSmartPosterRecord::setUri(const ZNdefNfcUriRecord &url)
{
    d.detach();
    d->uri = url;
    d->hasUri = true;
    convertToPayload();
}

void ZNdefNfcSmartPosterRecord::setUri(const ZUrl &url)
{
    ZNdefNfcUriRecord record;
    record.setUri(url);
    setUri(record);
}

bool ZNdefNfcSmartPosterRecord::hasAction() const
{
    return d->hasAction;
}

ZNdefNfcSmartPosterRecord::Action ZNdefNfcSmartPosterRecord::action() const
{
    if (!d->hasAction)
        return UnspecifiedAction;
    const ZByteArray p = d->action.payload();
    if (p.isEmpty())
        return UnspecifiedAction;
    return Action(zint8(p.at(0)));
}

void ZNdefNfcSmartPosterRecord::setAction(Action act)
{
    d.detach();
    d->hasAction = true;
    d->action.setPayload(ZByteArray(1, char(zuint8(int(act) & 0xFF))));
    convertToPayload();
}

int ZNdefNfcSmartPosterRecord::iconCount() const
{
    return d->icons.size();
}

ZNdefNfcIconRecord ZNdefNfcSmartPosterRecord::iconRecord(int index) const
{
    if (index >= 0 && index < d->icons.size())
        return d->icons.at(index);
    return ZNdefNfcIconRecord();
}

ZByteArray ZNdefNfcSmartPosterRecord::icon(const ZByteArray &mimetype) const
{
    for (const ZNdefNfcIconRecord &icon : d->icons) {
        if (mimetype.isEmpty() || icon.type() == mimetype)
            return icon.data();
    }
    return ZByteArray();
}

ZList<ZNdefNfcIconRecord> ZNdefNfcSmartPosterRecord::iconRecords() const
{
    return d->icons;
}

bool ZNdefNfcSmartPosterRecord::hasIcon(const ZByteArray &mimetype) const
{
    for (const ZNdefNfcIconRecord &icon : d->icons) {
        if (mimetype.isEmpty() || icon.type() == mimetype)
            return true;
    }
    return false;
}

// Removes at index i and goes on with index i + 1: of two adjacent icons of one type only
// the first goes.
void ZNdefNfcSmartPosterRecord::addIconInternal(const ZNdefNfcIconRecord &icon)
{
    for (int i = 0; i < d->icons.size(); ++i) {
        if (d->icons.at(i).type() == icon.type())
            d->icons.removeAt(i);
    }
    d->icons.append(icon);
}

void ZNdefNfcSmartPosterRecord::addIcon(const ZNdefNfcIconRecord &icon)
{
    d.detach();
    addIconInternal(icon);
    convertToPayload();
}

void ZNdefNfcSmartPosterRecord::addIcon(const ZByteArray &type, const ZByteArray &data)
{
    ZNdefNfcIconRecord icon;
    icon.setType(type);
    icon.setData(data);
    addIcon(icon);
}

bool ZNdefNfcSmartPosterRecord::removeIcon(const ZNdefNfcIconRecord &icon)
{
    d.detach();
    bool removed = false;
    for (int i = 0; i < d->icons.size(); ++i) {
        if (d->icons.at(i).type() == icon.type() && d->icons.at(i).data() == icon.data()) {
            d->icons.removeAt(i);
            removed = true;
            break;
        }
    }
    convertToPayload();
    return removed;
}

bool ZNdefNfcSmartPosterRecord::removeIcon(const ZByteArray &type)
{
    d.detach();
    bool removed = false;
    for (int i = 0; i < d->icons.size(); ++i) {
        if (d->icons.at(i).type() == type) {
            d->icons.removeAt(i);
            removed = true;
            break;
        }
    }
    convertToPayload();
    return removed;
}

void ZNdefNfcSmartPosterRecord::setIcons(const ZList<ZNdefNfcIconRecord> &icons)
{
    d.detach();
    d->icons = icons;
    convertToPayload();
}

bool ZNdefNfcSmartPosterRecord::hasSize() const
{
    return d->hasSize;
}

zuint32 ZNdefNfcSmartPosterRecord::size() const
{
    if (!d->hasSize)
        return 0;
    const ZByteArray p = d->size.payload();
    if (p.size() < 4)
        return 0;
    return (zuint32(zuint8(p.at(0))) << 24) | (zuint32(zuint8(p.at(1))) << 16)
        | (zuint32(zuint8(p.at(2))) << 8) | zuint32(zuint8(p.at(3)));
}

void ZNdefNfcSmartPosterRecord::setSize(zuint32 size)
{
    d.detach();
    d->hasSize = true;
    ZByteArray p;
    p.append(char(size >> 24));
    p.append(char(size >> 16));
    p.append(char(size >> 8));
    p.append(char(size));
    d->size.setPayload(p);
    convertToPayload();
}

bool ZNdefNfcSmartPosterRecord::hasTypeInfo() const
{
    return d->hasType;
}

ZByteArray ZNdefNfcSmartPosterRecord::typeInfo() const
{
    return d->hasType ? d->type.payload() : ZByteArray();
}

void ZNdefNfcSmartPosterRecord::setTypeInfo(const ZByteArray &type)
{
    d.detach();
    d->type = ZNdefSmartPosterTypeRecord();
    d->type.setPayload(type);
    d->hasType = true;
    convertToPayload();
}
