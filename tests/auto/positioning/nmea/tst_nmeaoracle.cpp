#include "corelib/text/zbytearray.h"
#include "corelib/time/zdatetime.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeopositioninfo.h"
#include "positioning/znmeasentenceparser_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

void expectField(double ours, const std::string &oracle, const char *name, const std::string &line)
{
    if (oracle == "nan")
        return;
    const double expected = std::strtod(oracle.c_str(), nullptr);
    EXPECT_NEAR(ours, expected, std::fabs(expected) * 1e-12 + 1e-9) << name << " of " << line;
}

// Field by field against pynmea2, on sentences it rendered itself.
TEST(ZNmeaSentenceParser, AgreesWithPynmea2)
{
    const std::string command = std::string("/usr/bin/python3 ") + ZO_NMEA_ORACLE + " 11 100000";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<char> buffer(1 << 16);
    int rows = 0, accepted = 0, compared = 0;
    while (std::fgets(buffer.data(), int(buffer.size()), pipe)) {
        std::istringstream in(buffer.data());
        std::string hex, ok, lat, lon, time, date, speed, course, alt;
        if (!std::getline(in, hex, '\t') || !std::getline(in, ok, '\t') || !std::getline(in, lat, '\t')
            || !std::getline(in, lon, '\t') || !std::getline(in, time, '\t') || !std::getline(in, date, '\t')
            || !std::getline(in, speed, '\t') || !std::getline(in, course, '\t') || !std::getline(in, alt))
            break;
        ++rows;
        const ZByteArray line = ZByteArray::fromHex(ZByteArray(hex.c_str()));
        const std::string text(line.constData(), size_t(line.size() - 2));
        ZGeoPositionInfo info;
        bool fix = false;
        const bool ours = ZNmeaSentenceParser::parsePositionSentence(line.constData(), line.size(), &info, 1.0, &fix);
        ASSERT_EQ(ours, ok == "1") << text;
        if (!ours)
            continue;
        ++accepted;
        expectField(info.coordinate().latitude(), lat, "latitude", text);
        expectField(info.coordinate().longitude(), lon, "longitude", text);
        expectField(info.coordinate().altitude(), alt, "altitude", text);
        expectField(info.attribute(ZGeoPositionInfo::GroundSpeed), speed, "speed", text);
        expectField(info.attribute(ZGeoPositionInfo::Direction), course, "direction", text);
        if (time != "-") {
            EXPECT_EQ(info.timestamp().time().msecsSinceStartOfDay(), std::atoi(time.c_str())) << text;
            ++compared;
        }
        if (date != "-") {
            const ZDate d = info.timestamp().date();
            char ours[16];
            std::snprintf(ours, sizeof ours, "%d-%d-%02d", d.day(), d.month(), d.year() % 100);
            EXPECT_EQ(std::string(ours), date) << text;
        }
        if (testing::Test::HasFailure())
            break;
    }
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(rows, 100000);
    // Most lines carry a valid checksum and a time.
    EXPECT_GT(accepted, 90000);
    EXPECT_GT(compared, 40000);
}

} // namespace
