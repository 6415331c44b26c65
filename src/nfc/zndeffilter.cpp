#include "nfc/zndeffilter.h"

class ZNdefFilterPrivate : public ZSharedData
{
public:
    bool orderMatching = false;
    ZList<ZNdefFilter::Record> filterRecords;
};

ZNdefFilter::ZNdefFilter() : d(new ZNdefFilterPrivate) {}

ZNdefFilter::ZNdefFilter(const ZNdefFilter &other) = default;

ZNdefFilter &ZNdefFilter::operator=(const ZNdefFilter &other)
{
    d = other.d;
    return *this;
}

ZNdefFilter::~ZNdefFilter() = default;

void ZNdefFilter::clear()
{
    d.detach();
    d->orderMatching = false;
    d->filterRecords.clear();
}

void ZNdefFilter::setOrderMatch(bool on)
{
    d.detach();
    d->orderMatching = on;
}

bool ZNdefFilter::orderMatch() const
{
    return d->orderMatching;
}

void ZNdefFilter::appendRecord(ZNdefRecord::TypeNameFormat typeNameFormat, const ZByteArray &type,
                               unsigned int min, unsigned int max)
{
    appendRecord(Record{typeNameFormat, type, min, max});
}

void ZNdefFilter::appendRecord(const Record &record)
{
    d.detach();
    d->filterRecords.append(record);
}

ZNdefFilter::Record ZNdefFilter::recordAt(int i) const
{
    return d->filterRecords.at(i);
}

int ZNdefFilter::recordCount() const
{
    return d->filterRecords.size();
}
