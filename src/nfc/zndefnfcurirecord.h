#ifndef ZNDEFNFCURIRECORD_H
#define ZNDEFNFCURIRECORD_H
// Well-known type "U": one identifier-code byte that abbreviates the URI's prefix, then the
// rest of the URI in UTF-8.
#include "nfc/zndefrecord.h"

class ZUrl;

class Z_NFC_EXPORT ZNdefNfcUriRecord : public ZNdefRecord
{
public:
    ZNdefNfcUriRecord();
    ZNdefNfcUriRecord(const ZNdefRecord &other);
    ZNdefNfcUriRecord(const ZNdefNfcUriRecord &other);
    ZNdefNfcUriRecord &operator=(const ZNdefNfcUriRecord &other);
    ~ZNdefNfcUriRecord();

    // A code above 0x23 reads as "no prefix".
    ZUrl uri() const;
    // The first code (in code order) whose prefix starts the text wins.
    void setUri(const ZUrl &uri);

    // The prefix of an identifier code, null above 0x23; for tests and tools.
    static const char *prefixForCode(int code);
};

#endif // ZNDEFNFCURIRECORD_H
