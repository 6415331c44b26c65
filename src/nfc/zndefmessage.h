#ifndef ZNDEFMESSAGE_H
#define ZNDEFMESSAGE_H
// An NDEF message: a list of records with its byte encoding. The encoder never chunks; the
// decoder joins chunked records.
#include "corelib/tools/zlist.h"
#include "nfc/zndefrecord.h"

class Z_NFC_EXPORT ZNdefMessage : public ZList<ZNdefRecord>
{
public:
    ZNdefMessage() {}
    explicit ZNdefMessage(const ZNdefRecord &record) { append(record); }
    ZNdefMessage(const ZNdefMessage &message) : ZList<ZNdefRecord>(message) {}
    ZNdefMessage(const ZList<ZNdefRecord> &records) : ZList<ZNdefRecord>(records) {}
    ZNdefMessage &operator=(const ZNdefMessage &other)
    {
        ZList<ZNdefRecord>::operator=(other);
        return *this;
    }

    // An empty message equals a message of one record of format Empty.
    bool operator==(const ZNdefMessage &other) const;
    bool operator!=(const ZNdefMessage &other) const { return !operator==(other); }

    // A record whose type or id is longer than 255 bytes cannot be written: the result is
    // then empty, with a warning.
    ZByteArray toByteArray() const;
    // Malformed input gives one warning and an empty message.
    static ZNdefMessage fromByteArray(const ZByteArray &message);
};

#endif // ZNDEFMESSAGE_H
