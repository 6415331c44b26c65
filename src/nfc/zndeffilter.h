#ifndef ZNDEFFILTER_H
#define ZNDEFFILTER_H
// Which NDEF messages a handler wants: entries of format, type and a count range, optionally
// to be matched in order. Matching belongs to the platform back end.
#include "corelib/tools/zshareddata.h"
#include "nfc/zndefrecord.h"

class ZNdefFilterPrivate;

class Z_NFC_EXPORT ZNdefFilter
{
public:
    struct Record {
        ZNdefRecord::TypeNameFormat typeNameFormat;
        ZByteArray type;
        unsigned int minimum;
        unsigned int maximum;
    };

    ZNdefFilter();
    ZNdefFilter(const ZNdefFilter &other);
    ZNdefFilter &operator=(const ZNdefFilter &other);
    ~ZNdefFilter();

    void clear();
    void setOrderMatch(bool on);
    bool orderMatch() const;

    void appendRecord(ZNdefRecord::TypeNameFormat typeNameFormat, const ZByteArray &type,
                      unsigned int min = 1, unsigned int max = 1);
    void appendRecord(const Record &record);
    // The index must lie in 0 .. recordCount() - 1.
    Record recordAt(int i) const;
    int recordCount() const;

private:
    ZExplicitlySharedDataPointer<ZNdefFilterPrivate> d;
};

#endif // ZNDEFFILTER_H
