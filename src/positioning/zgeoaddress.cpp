#include "positioning/zgeoaddress.h"

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zlist.h"

#include <initializer_list>


class ZGeoAddressPrivate : public ZSharedData
{
public:
    ZString country;
    ZString countryCode;
    ZString state;
    ZString county;
    ZString city;
    ZString district;
    ZString street;
    ZString postalCode;
    ZString text;
};

namespace {

// Layouts by country. In a layout '/' ends a line; letters are fields (s street, p postal
// code, c city, d district, S state, C country, D district or else city); ',' stands for
// ", ", ' ' for " " and '-' for "-". Rows are compared in order; the last one is the default.
struct Layout
{
    const char *codes;
    const char *lines;
};

const Layout layouts[] = {
    { "ALB MTQ", "s/p,c/C" },
    { "AND AUT FRA GLP GUF ITA LUX MCO REU RUS SMR VAT", "s/p c/C" },
    { "ARE BHS", "s/d c/C" },
    { "AUS", "s/D S p/C" },
    { "BHR", "s/d,c,S/C" },
    { "BRA", "s/d c-S p/C" },
    { "BRN JOR LBN NZL", "s/d c p/C" },
    { "CAN USA VIR", "s/c,S p/C" },
    { "CHN", "s,c/p S/C" },
    { "CHL", "s/p d,c,S/C" },
    { "CYM", "s/S p/C" },
    { "GBR", "s/d,c,p/C" },
    { "GIB", "s/c/C" },
    { "HKG", "s/d/c" },
    { "IND", "s/c p S/C" },
    { "IDN JEY LVA", "s/c,p/C" },
    { "IRL", "s/d,S/C" },
    { "KWT", "s/p,d,c/C" },
    { "MLT SGP UKR", "s/c p/C" },
    { "MEX", "s/d/p c,S/C" },
    { "MYS", "s/p c/S/C" },
    { "OMN", "s/d,p,c,C" },
    { "PRI", "s/d,c,S,p/C" },
    { "QAT", "s/d c,C" },
    { "SAU", "s d/c p/C" },
    { "TWN", "s,d,c/C" },
    { "THA", "s/d,c p/C" },
    { "TUR", "s/p d,c/C" },
    { "VEN", "s/c p,S/C" },
    { "ZAF", "s/d,c/C" },
    { nullptr, "s/p c/C" },
};

const char *layoutFor(const ZString &code)
{
    for (const Layout &layout : layouts) {
        if (!layout.codes)
            return layout.lines;
        const ZByteArray codes(layout.codes);
        for (const ZByteArray &candidate : codes.split(' ')) {
            if (ZString::fromLatin1(candidate) == code)
                return layout.lines;
        }
    }
    return nullptr;
}

ZString field(const ZGeoAddressPrivate &d, char letter)
{
    switch (letter) {
    case 's': return d.street;
    case 'p': return d.postalCode;
    case 'c': return d.city;
    case 'd': return d.district;
    case 'S': return d.state;
    case 'C': return d.country;
    case 'D': return d.district.isEmpty() ? d.city : d.district;
    }
    return ZString();
}

// Empty values drop out with the separator after them; a missing last value takes back the
// separator before it, and a line with no value adds nothing.
void appendLine(ZString &result, const ZString *values, const ZString *separators, int count)
{
    ZString line;
    ZString lastSeparator;
    for (int i = 0; i < count - 1; ++i) {
        if (!values[i].isEmpty()) {
            line += values[i] + separators[i];
            lastSeparator = separators[i];
        }
    }
    if (values[count - 1].isEmpty()) {
        line.chop(lastSeparator.length());
        if (!line.isEmpty())
            line += separators[count - 1];
    } else {
        line += values[count - 1] + separators[count - 1];
    }
    result += line;
}

ZString generatedText(const ZGeoAddressPrivate &d, const ZString &newLine)
{
    ZString result;
    ZString values[8];
    ZString separators[8];
    int count = 0;
    for (const char *p = layoutFor(d.countryCode);; ++p) {
        if (*p == '/' || *p == '\0') {
            separators[count - 1] = newLine;
            appendLine(result, values, separators, count);
            count = 0;
            if (*p == '\0')
                break;
        } else if (*p == ',') {
            separators[count - 1] = ZString::fromLatin1(", ");
        } else if (*p == ' ' || *p == '-') {
            separators[count - 1] = ZString(ZLatin1Char(*p));
        } else {
            values[count++] = field(d, *p);
        }
    }
    result.chop(newLine.length());
    return result;
}

} // namespace

ZGeoAddress::ZGeoAddress() : d(new ZGeoAddressPrivate) {}
ZGeoAddress::ZGeoAddress(const ZGeoAddress &other) = default;
ZGeoAddress::~ZGeoAddress() = default;
ZGeoAddress &ZGeoAddress::operator=(const ZGeoAddress &other) = default;

bool ZGeoAddress::operator==(const ZGeoAddress &other) const
{
    return d->country == other.d->country && d->countryCode == other.d->countryCode
            && d->state == other.d->state && d->county == other.d->county && d->city == other.d->city
            && d->district == other.d->district && d->street == other.d->street
            && d->postalCode == other.d->postalCode && text() == other.text();
}

ZString ZGeoAddress::text() const
{
    if (!d->text.isEmpty())
        return d->text;
    return generatedText(*d, ZString::fromLatin1("<br/>"));
}

#define Z_ADDRESS_FIELD(getter, setter, member) \
    ZString ZGeoAddress::getter() const { return d->member; } \
    void ZGeoAddress::setter(const ZString &value) \
    { \
        d.detach(); \
        d->member = value; \
    }

Z_ADDRESS_FIELD(country, setCountry, country)
Z_ADDRESS_FIELD(countryCode, setCountryCode, countryCode)
Z_ADDRESS_FIELD(state, setState, state)
Z_ADDRESS_FIELD(county, setCounty, county)
Z_ADDRESS_FIELD(city, setCity, city)
Z_ADDRESS_FIELD(district, setDistrict, district)
Z_ADDRESS_FIELD(street, setStreet, street)
Z_ADDRESS_FIELD(postalCode, setPostalCode, postalCode)

#undef Z_ADDRESS_FIELD

void ZGeoAddress::setText(const ZString &text)
{
    d.detach();
    d->text = text;
}

bool ZGeoAddress::isEmpty() const
{
    return d->country.isEmpty() && d->countryCode.isEmpty() && d->state.isEmpty() && d->county.isEmpty()
            && d->city.isEmpty() && d->district.isEmpty() && d->street.isEmpty() && d->postalCode.isEmpty()
            && d->text.isEmpty();
}

void ZGeoAddress::clear()
{
    d.detach();
    for (ZString *field : { &d->country, &d->countryCode, &d->state, &d->county, &d->city, &d->district,
                            &d->street, &d->postalCode, &d->text })
        field->clear();
}

bool ZGeoAddress::isTextGenerated() const { return d->text.isEmpty(); }
