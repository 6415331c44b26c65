#include "positioning/znmeasentenceparser_p.h"

#include "corelib/text/zbytearray.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zlist.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeopositioninfo.h"

#include <cmath>
#include <cstring>

namespace {

ZList<ZByteArray> fields(const char *data, int size)
{
    return ZByteArray::fromRawData(data, size).split(',');
}

// A field that is absent reads as empty.
ZByteArray field(const ZList<ZByteArray> &parts, int index)
{
    return parts.size() > index ? parts.at(index) : ZByteArray();
}

bool toDouble(const ZByteArray &text, double *value)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok)
        *value = v;
    return ok;
}

int digitsValue(const char *p, int count, bool *ok)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9') {
            *ok = false;
            return 0;
        }
        value = value * 10 + (p[i] - '0');
    }
    return value;
}

// "hhmmss", or "ddMMyy" for dates: exactly six digits.
bool readSixDigits(const ZByteArray &text, int *a, int *b, int *c)
{
    if (text.size() != 6)
        return false;
    bool ok = true;
    *a = digitsValue(text.constData(), 2, &ok);
    *b = digitsValue(text.constData() + 2, 2, &ok);
    *c = digitsValue(text.constData() + 4, 2, &ok);
    return ok;
}

void setFix(bool *fixAvailable, bool value)
{
    if (fixAvailable)
        *fixAvailable = value;
}

} // namespace

namespace ZNmeaSentenceParser {

bool parsePositionSentence(const char *data, int size, ZGeoPositionInfo *info, double uere, bool *fixAvailable)
{
    if (!info)
        return false;
    setFix(fixAvailable, false);
    if (size < 6 || data[0] != '$' || !hasValidChecksum(data, size))
        return false;
    const void *star = std::memchr(data, '*', size_t(size));
    if (star)
        size = int(static_cast<const char *>(star) - data);
    const char *type = data + 3;
    if (std::memcmp(type, "GGA", 3) == 0)
        parseGga(data, size, info, uere, fixAvailable);
    else if (std::memcmp(type, "GSA", 3) == 0)
        parseGsa(data, size, info, uere, fixAvailable);
    else if (std::memcmp(type, "GLL", 3) == 0)
        parseGll(data, size, info, fixAvailable);
    else if (std::memcmp(type, "RMC", 3) == 0)
        parseRmc(data, size, info, fixAvailable);
    else if (std::memcmp(type, "VTG", 3) == 0)
        parseVtg(data, size, info, fixAvailable);
    else if (std::memcmp(type, "ZDA", 3) == 0)
        parseZda(data, size, info, fixAvailable);
    else
        return false;
    return true;
}

bool hasValidChecksum(const char *data, int size)
{
    const void *found = std::memchr(data, '*', size_t(size));
    if (!found)
        return false;
    const int star = int(static_cast<const char *>(found) - data);
    if (star + 2 >= size)
        return false;
    int result = 0;
    for (int i = 1; i < star; ++i)
        result ^= uchar(data[i]);
    bool ok = false;
    const int checksum = ZByteArray(data + star + 1, 2).toInt(&ok, 16);
    return ok && checksum == result;
}

bool parseTime(const ZByteArray &field, ZTime *time)
{
    const int dot = field.indexOf('.');
    int h, m, s;
    if (!readSixDigits(dot < 0 ? field : field.left(dot), &h, &m, &s))
        return false;
    ZTime result(h, m, s);
    if (dot >= 0) {
        // At most three fraction digits, as milliseconds: ".5" is 500, ".1234" is 123.
        const ZByteArray fraction = field.mid(dot + 1, 3);
        bool ok = !fraction.isEmpty();
        int ms = digitsValue(fraction.constData(), fraction.size(), &ok);
        for (int i = fraction.size(); i < 3; ++i)
            ms *= 10;
        if (ok)
            result = result.addMSecs(ms);
    }
    if (!result.isValid())
        return false;
    *time = result;
    return true;
}

double degreesMinutesToDecimal(double degreesMinutes)
{
    double wholePart;
    const double fractionPart = std::modf(degreesMinutes / 100.0, &wholePart);
    return wholePart + fractionPart * 100.0 / 60.0;
}

bool parseLatitudeLongitude(const ZByteArray &latitude, char latitudeHemisphere, const ZByteArray &longitude,
                            char longitudeHemisphere, double *lat, double *lng)
{
    if ((latitudeHemisphere != 'N' && latitudeHemisphere != 'S')
        || (longitudeHemisphere != 'E' && longitudeHemisphere != 'W'))
        return false;
    double latValue, lngValue;
    if (!toDouble(latitude, &latValue) || !toDouble(longitude, &lngValue))
        return false;
    latValue = degreesMinutesToDecimal(latValue);
    lngValue = degreesMinutesToDecimal(lngValue);
    if (latitudeHemisphere == 'S')
        latValue = -latValue;
    if (longitudeHemisphere == 'W')
        lngValue = -lngValue;
    if (!(latValue >= -90 && latValue <= 90) || !(lngValue >= -180 && lngValue <= 180))
        return false;
    *lat = latValue;
    *lng = lngValue;
    return true;
}

namespace {

void readPosition(const ZList<ZByteArray> &parts, int first, ZGeoCoordinate *coord)
{
    const ZByteArray latHemisphere = field(parts, first + 1);
    const ZByteArray lngHemisphere = field(parts, first + 3);
    if (latHemisphere.size() != 1 || lngHemisphere.size() != 1)
        return;
    double lat, lng;
    if (parseLatitudeLongitude(field(parts, first), latHemisphere.at(0), field(parts, first + 2), lngHemisphere.at(0),
                               &lat, &lng)) {
        coord->setLatitude(lat);
        coord->setLongitude(lng);
    }
}

int leadingInt(const ZByteArray &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

void setDilution(const ZByteArray &text, ZGeoPositionInfo *info, ZGeoPositionInfo::Attribute attribute, double uere)
{
    double dop;
    if (toDouble(text, &dop))
        info->setAttribute(attribute, 2 * dop * uere);
}

} // namespace

void parseGga(const char *data, int size, ZGeoPositionInfo *info, double uere, bool *fixAvailable)
{
    const ZList<ZByteArray> parts = fields(data, size);
    ZGeoCoordinate coord;
    if (parts.size() > 6 && !parts.at(6).isEmpty())
        setFix(fixAvailable, leadingInt(parts.at(6)) > 0);
    ZTime time;
    if (parts.size() > 1 && !parts.at(1).isEmpty() && parseTime(parts.at(1), &time))
        info->setTimestamp(ZDateTime(ZDate(), time, Zo::UTC));
    if (parts.size() > 5)
        readPosition(parts, 2, &coord);
    if (parts.size() > 8)
        setDilution(parts.at(8), info, ZGeoPositionInfo::HorizontalAccuracy, uere);
    double altitude;
    if (parts.size() > 9 && toDouble(parts.at(9), &altitude))
        coord.setAltitude(altitude);
    if (coord.isValid())
        info->setCoordinate(coord);
}

void parseGsa(const char *data, int size, ZGeoPositionInfo *info, double uere, bool *fixAvailable)
{
    const ZList<ZByteArray> parts = fields(data, size);
    if (parts.size() > 2 && !parts.at(2).isEmpty())
        setFix(fixAvailable, leadingInt(parts.at(2)) > 0);
    if (parts.size() > 16)
        setDilution(parts.at(16), info, ZGeoPositionInfo::HorizontalAccuracy, uere);
    if (parts.size() > 17)
        setDilution(parts.at(17), info, ZGeoPositionInfo::VerticalAccuracy, uere);
}

void parseGll(const char *data, int size, ZGeoPositionInfo *info, bool *fixAvailable)
{
    const ZList<ZByteArray> parts = fields(data, size);
    ZGeoCoordinate coord;
    if (parts.size() > 6 && !parts.at(6).isEmpty())
        setFix(fixAvailable, parts.at(6).at(0) == 'A');
    ZTime time;
    if (parts.size() > 5 && !parts.at(5).isEmpty() && parseTime(parts.at(5), &time))
        info->setTimestamp(ZDateTime(ZDate(), time, Zo::UTC));
    if (parts.size() > 4)
        readPosition(parts, 1, &coord);
    if (coord.isValid())
        info->setCoordinate(coord);
}

void parseRmc(const char *data, int size, ZGeoPositionInfo *info, bool *fixAvailable)
{
    const ZList<ZByteArray> parts = fields(data, size);
    ZGeoCoordinate coord;
    if (parts.size() > 2 && !parts.at(2).isEmpty())
        setFix(fixAvailable, parts.at(2).at(0) == 'A');
    ZDate date;
    int day, month, year;
    if (parts.size() > 9 && readSixDigits(parts.at(9), &day, &month, &year)) {
        const ZDate parsed(1900 + year, month, day);
        if (parsed.isValid())
            date = parsed.addYears(100);
    }
    ZTime time;
    if (parts.size() > 1 && !parts.at(1).isEmpty())
        parseTime(parts.at(1), &time);
    if (parts.size() > 6)
        readPosition(parts, 3, &coord);
    double value;
    if (parts.size() > 7 && toDouble(parts.at(7), &value))
        info->setAttribute(ZGeoPositionInfo::GroundSpeed, value * 1.852 / 3.6);
    if (parts.size() > 8 && toDouble(parts.at(8), &value))
        info->setAttribute(ZGeoPositionInfo::Direction, value);
    if (parts.size() > 11 && parts.at(11).size() == 1 && (parts.at(11).at(0) == 'E' || parts.at(11).at(0) == 'W')
        && toDouble(parts.at(10), &value))
        info->setAttribute(ZGeoPositionInfo::MagneticVariation, parts.at(11).at(0) == 'W' ? -value : value);
    info->setTimestamp(ZDateTime(date, time, Zo::UTC));
    if (coord.isValid())
        info->setCoordinate(coord);
}

void parseVtg(const char *data, int size, ZGeoPositionInfo *info, bool *fixAvailable)
{
    const ZList<ZByteArray> parts = fields(data, size);
    setFix(fixAvailable, false);
    double value;
    if (parts.size() > 1 && toDouble(parts.at(1), &value))
        info->setAttribute(ZGeoPositionInfo::Direction, value);
    if (parts.size() > 7 && toDouble(parts.at(7), &value))
        info->setAttribute(ZGeoPositionInfo::GroundSpeed, value / 3.6);
}

void parseZda(const char *data, int size, ZGeoPositionInfo *info, bool *fixAvailable)
{
    const ZList<ZByteArray> parts = fields(data, size);
    setFix(fixAvailable, false);
    ZTime time;
    if (parts.size() > 1 && !parts.at(1).isEmpty())
        parseTime(parts.at(1), &time);
    ZDate date;
    if (parts.size() > 4 && !parts.at(2).isEmpty() && !parts.at(3).isEmpty() && parts.at(4).size() == 4) {
        const uint day = parts.at(2).toUInt();
        const uint month = parts.at(3).toUInt();
        const uint year = parts.at(4).toUInt();
        if (day > 0 && month > 0 && year > 0)
            date = ZDate(int(year), int(month), int(day));
    }
    info->setTimestamp(ZDateTime(date, time, Zo::UTC));
}

} // namespace ZNmeaSentenceParser
