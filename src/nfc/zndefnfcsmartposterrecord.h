#ifndef ZNDEFNFCSMARTPOSTERRECORD_H
#define ZNDEFNFCSMARTPOSTERRECORD_H
// The smart poster (well-known type "Sp"): its payload is an NDEF message of titles, a URI,
// an action, icons, a size and a media type. Parsed on setPayload, rebuilt after each change.
#include "corelib/tools/zshareddata.h"
#include "nfc/zndefnfctextrecord.h"
#include "nfc/zndefnfcurirecord.h"

class ZNdefNfcSmartPosterRecordPrivate;
#include "corelib/text/zstring.h"
class ZUrl;

// An image part: a MIME record whose type is the image's media type.
class Z_NFC_EXPORT ZNdefNfcIconRecord : public ZNdefRecord
{
public:
    ZNdefNfcIconRecord() : ZNdefRecord(ZNdefRecord::Mime, ZByteArray()) {}
    ZNdefNfcIconRecord(const ZNdefRecord &other) : ZNdefRecord(other, ZNdefRecord::Mime) {}

    void setData(const ZByteArray &data) { setPayload(data); }
    ZByteArray data() const { return payload(); }
};

class Z_NFC_EXPORT ZNdefSmartPosterActionRecord : public ZNdefRecord
{
public:
    ZNdefSmartPosterActionRecord() : ZNdefRecord(ZNdefRecord::NfcRtd, "act") {}
    ZNdefSmartPosterActionRecord(const ZNdefRecord &other) : ZNdefRecord(other, ZNdefRecord::NfcRtd, "act") {}
};

class Z_NFC_EXPORT ZNdefSmartPosterSizeRecord : public ZNdefRecord
{
public:
    ZNdefSmartPosterSizeRecord() : ZNdefRecord(ZNdefRecord::NfcRtd, "s") {}
    ZNdefSmartPosterSizeRecord(const ZNdefRecord &other) : ZNdefRecord(other, ZNdefRecord::NfcRtd, "s") {}
};

class Z_NFC_EXPORT ZNdefSmartPosterTypeRecord : public ZNdefRecord
{
public:
    ZNdefSmartPosterTypeRecord() : ZNdefRecord(ZNdefRecord::NfcRtd, "t") {}
    ZNdefSmartPosterTypeRecord(const ZNdefRecord &other) : ZNdefRecord(other, ZNdefRecord::NfcRtd, "t") {}
};

class Z_NFC_EXPORT ZNdefNfcSmartPosterRecord : public ZNdefRecord
{
public:
    // -1: no action record.
    enum Action {
        UnspecifiedAction = -1,
        DoAction = 0,
        SaveAction = 1,
        EditAction = 2
    };

    ZNdefNfcSmartPosterRecord();
    // Keeps other's payload and parses it as smart-poster content.
    ZNdefNfcSmartPosterRecord(const ZNdefRecord &other);
    ZNdefNfcSmartPosterRecord(const ZNdefNfcSmartPosterRecord &other);
    ZNdefNfcSmartPosterRecord &operator=(const ZNdefNfcSmartPosterRecord &other);
    ~ZNdefNfcSmartPosterRecord();

    // Hides the base operation: through a ZNdefRecord the parts stay as they were.
    void setPayload(const ZByteArray &payload);

    int titleCount() const;
    ZNdefNfcTextRecord titleRecord(int index) const;
    ZString title(const ZString &locale = ZString()) const;
    ZList<ZNdefNfcTextRecord> titleRecords() const;
    bool hasTitle(const ZString &locale = ZString()) const;
    // False, and nothing added, when a title of that locale exists.
    bool addTitle(const ZNdefNfcTextRecord &text);
    bool addTitle(const ZString &text, const ZString &locale, ZNdefNfcTextRecord::Encoding encoding);
    bool removeTitle(const ZNdefNfcTextRecord &text);
    bool removeTitle(const ZString &locale);
    // No locale test: duplicates stay.
    void setTitles(const ZList<ZNdefNfcTextRecord> &titles);

    ZUrl uri() const;
    ZNdefNfcUriRecord uriRecord() const;
    void setUri(const ZNdefNfcUriRecord &url);
    void setUri(const ZUrl &url);

    bool hasAction() const;
    Action action() const;
    void setAction(Action act);

    int iconCount() const;
    ZNdefNfcIconRecord iconRecord(int index) const;
    ZByteArray icon(const ZByteArray &mimetype = ZByteArray()) const;
    ZList<ZNdefNfcIconRecord> iconRecords() const;
    bool hasIcon(const ZByteArray &mimetype = ZByteArray()) const;
    // Replaces the icons of the same type.
    void addIcon(const ZNdefNfcIconRecord &icon);
    void addIcon(const ZByteArray &type, const ZByteArray &data);
    bool removeIcon(const ZNdefNfcIconRecord &icon);
    bool removeIcon(const ZByteArray &type);
    void setIcons(const ZList<ZNdefNfcIconRecord> &icons);

    bool hasSize() const;
    // 0 when the size payload is shorter than four bytes.
    zuint32 size() const;
    void setSize(zuint32 size);

    bool hasTypeInfo() const;
    ZByteArray typeInfo() const;
    void setTypeInfo(const ZByteArray &type);

private:
    void cleanup();
    void convertToPayload();
    bool addTitleInternal(const ZNdefNfcTextRecord &text);
    void addIconInternal(const ZNdefNfcIconRecord &icon);

    ZExplicitlySharedDataPointer<ZNdefNfcSmartPosterRecordPrivate> d;
};

#endif // ZNDEFNFCSMARTPOSTERRECORD_H
