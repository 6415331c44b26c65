#ifndef ZNDEFRECORD_H
#define ZNDEFRECORD_H
// One record of an NDEF message. Typed record classes add no data: they are views that read
// and rewrite the payload of the same shared record.
#include "corelib/text/zbytearray.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zshareddata.h"
#include "nfc/znfcglobal.h"

class ZNdefRecordPrivate;

class Z_NFC_EXPORT ZNdefRecord
{
public:
    enum TypeNameFormat {
        Empty = 0x00,
        NfcRtd = 0x01,
        Mime = 0x02,
        Uri = 0x03,
        ExternalRtd = 0x04,
        Unknown = 0x05
    };

    ZNdefRecord();
    ZNdefRecord(const ZNdefRecord &other);
    ZNdefRecord &operator=(const ZNdefRecord &other);
    ~ZNdefRecord();

    void setTypeNameFormat(TypeNameFormat typeNameFormat);
    // Stored codes 6 and 7 read as Unknown.
    TypeNameFormat typeNameFormat() const;

    void setType(const ZByteArray &type);
    ZByteArray type() const;
    void setId(const ZByteArray &id);
    ZByteArray id() const;
    void setPayload(const ZByteArray &payload);
    ZByteArray payload() const;

    // True without data and with an empty payload, whatever the type and id.
    bool isEmpty() const;

    // Compares the stored 3-bit format, not the clamped one.
    bool operator==(const ZNdefRecord &other) const;
    bool operator!=(const ZNdefRecord &other) const { return !operator==(other); }

protected:
    ZNdefRecord(TypeNameFormat typeNameFormat, const ZByteArray &type);
    // Share other's data when it has this format (and type); else start empty.
    ZNdefRecord(const ZNdefRecord &other, TypeNameFormat typeNameFormat);
    ZNdefRecord(const ZNdefRecord &other, TypeNameFormat typeNameFormat, const ZByteArray &type);

private:
    friend Z_NFC_EXPORT uint zHash(const ZNdefRecord &record);
    void ensureData();

    ZExplicitlySharedDataPointer<ZNdefRecordPrivate> d;
};

// Hash of type + id + payload; the format takes no part.
Z_NFC_EXPORT uint zHash(const ZNdefRecord &record);

#endif // ZNDEFRECORD_H
