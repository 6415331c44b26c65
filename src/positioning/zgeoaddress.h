#ifndef ZGEOADDRESS_H
#define ZGEOADDRESS_H
// A postal address. Without an explicit text, text() lays the fields out by the conventions
// of the country code (ISO 3166-1 alpha-3).
#include "corelib/tools/zshareddata.h"
#include "positioning/zpositioningglobal.h"

class ZString;
class ZGeoAddressPrivate;

class Z_POSITIONING_EXPORT ZGeoAddress
{
public:
    ZGeoAddress();
    ZGeoAddress(const ZGeoAddress &other);
    ~ZGeoAddress();
    ZGeoAddress &operator=(const ZGeoAddress &other);

    // Compares the fields, then text() of both sides, generated or not.
    bool operator==(const ZGeoAddress &other) const;
    bool operator!=(const ZGeoAddress &other) const { return !operator==(other); }

    ZString text() const;
    void setText(const ZString &text);
    ZString country() const;
    void setCountry(const ZString &country);
    ZString countryCode() const;
    void setCountryCode(const ZString &countryCode);
    ZString state() const;
    void setState(const ZString &state);
    ZString county() const;
    void setCounty(const ZString &county);
    ZString city() const;
    void setCity(const ZString &city);
    ZString district() const;
    void setDistrict(const ZString &district);
    ZString street() const;
    void setStreet(const ZString &street);
    ZString postalCode() const;
    void setPostalCode(const ZString &postalCode);

    bool isEmpty() const;
    void clear();
    bool isTextGenerated() const;

private:
    ZExplicitlySharedDataPointer<ZGeoAddressPrivate> d;
};

#endif // ZGEOADDRESS_H
