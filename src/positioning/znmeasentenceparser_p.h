#ifndef ZNMEASENTENCEPARSER_P_H
#define ZNMEASENTENCEPARSER_P_H
// Turns one NMEA 0183 line into a position update. Stateless; the update is changed in
// place and keeps whatever a sentence does not carry. Exported for the tests and fuzzers.
#include "positioning/zpositioningglobal.h"

class ZByteArray;
class ZGeoPositionInfo;
class ZTime;

namespace ZNmeaSentenceParser {
// True for a checksum-valid GGA, GSA, GLL, RMC, VTG or ZDA line of any talker, whether or
// not its fields contributed anything. uere scales dilution of precision into metres.
Z_POSITIONING_EXPORT bool parsePositionSentence(const char *data, int size, ZGeoPositionInfo *info, double uere,
                                                bool *fixAvailable = nullptr);
Z_POSITIONING_EXPORT bool hasValidChecksum(const char *data, int size);
Z_POSITIONING_EXPORT bool parseTime(const ZByteArray &field, ZTime *time);
Z_POSITIONING_EXPORT bool parseLatitudeLongitude(const ZByteArray &latitude, char latitudeHemisphere,
                                                 const ZByteArray &longitude, char longitudeHemisphere,
                                                 double *lat, double *lng);
Z_POSITIONING_EXPORT double degreesMinutesToDecimal(double degreesMinutes);

void parseGga(const char *data, int size, ZGeoPositionInfo *info, double uere, bool *fixAvailable);
void parseGsa(const char *data, int size, ZGeoPositionInfo *info, double uere, bool *fixAvailable);
void parseGll(const char *data, int size, ZGeoPositionInfo *info, bool *fixAvailable);
void parseRmc(const char *data, int size, ZGeoPositionInfo *info, bool *fixAvailable);
void parseVtg(const char *data, int size, ZGeoPositionInfo *info, bool *fixAvailable);
void parseZda(const char *data, int size, ZGeoPositionInfo *info, bool *fixAvailable);
} // namespace ZNmeaSentenceParser

#endif // ZNMEASENTENCEPARSER_P_H
