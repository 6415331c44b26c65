#ifndef ZNDEFNFCTEXTRECORD_H
#define ZNDEFNFCTEXTRECORD_H
// Well-known type "T": status byte (bit 7 UTF-16, bits 5-0 language-code length), the
// Latin-1 language code, then the text.
#include "nfc/zndefrecord.h"

class ZString;

class Z_NFC_EXPORT ZNdefNfcTextRecord : public ZNdefRecord
{
public:
    enum Encoding { Utf8, Utf16 };

    ZNdefNfcTextRecord();
    ZNdefNfcTextRecord(const ZNdefRecord &other);
    ZNdefNfcTextRecord(const ZNdefNfcTextRecord &other);
    ZNdefNfcTextRecord &operator=(const ZNdefNfcTextRecord &other);
    ~ZNdefNfcTextRecord();

    ZString locale() const;
    // Codes over 63 characters do not fit the six-bit length: refused with a warning.
    void setLocale(const ZString &locale);
    ZString text() const;
    // An empty payload first gets the default locale's name as language code.
    void setText(const ZString &text);
    Encoding encoding() const;
    // Re-encodes the current text; the language code stays.
    void setEncoding(Encoding encoding);
};

#endif // ZNDEFNFCTEXTRECORD_H
