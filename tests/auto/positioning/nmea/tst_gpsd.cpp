#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/text/zbytearray.h"
#include "corelib/time/zdatetime.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeopositioninfo.h"
#include "positioning/znmeasentenceparser_p.h"
#include "shared/waituntil.h"
#include "nmeahelpers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

extern char **environ;

namespace {

int freePort(int type)
{
    const int fd = ::socket(AF_INET, type, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    ::close(fd);
    return ntohs(addr.sin_port);
}

sockaddr_in loopback(int port)
{
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// A gpsd of its own on loopback, fed over UDP, stopped when the fixture ends.
class Gpsd
{
public:
    bool start()
    {
        if (::access("/usr/sbin/gpsd", X_OK) != 0)
            return false;
        controlPort = freePort(SOCK_STREAM);
        feedPort = freePort(SOCK_DGRAM);
        const std::string port = std::to_string(controlPort);
        const std::string source = "udp://127.0.0.1:" + std::to_string(feedPort);
        std::vector<std::string> args = { "/usr/sbin/gpsd", "-N", "-n", "-b", "-S", port, source };
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        // Ready once its control socket takes connections.
        return ZoTest::waitUntil([&] {
            control = ::socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in addr = loopback(controlPort);
            if (::connect(control, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0)
                return true;
            ::close(control);
            control = -1;
            return false;
        }, 10000);
    }
    ~Gpsd()
    {
        if (control >= 0)
            ::close(control);
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status;
            ::waitpid(pid, &status, 0);
        }
    }
    void send(const std::string &line)
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in addr = loopback(feedPort);
        ::sendto(fd, line.data(), line.size(), 0, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
        ::close(fd);
    }
    // Appends the whole JSON lines that have come so far.
    void readLines(std::vector<std::string> *lines)
    {
        ::fcntl(control, F_SETFL, O_NONBLOCK);
        char buf[4096];
        const ssize_t n = ::read(control, buf, sizeof buf);
        if (n > 0)
            pending.append(buf, size_t(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            lines->push_back(pending.substr(0, nl));
            pending.erase(0, nl + 1);
        }
    }

    pid_t pid = -1;
    int control = -1;
    int controlPort = -1;
    int feedPort = -1;
    std::string pending;
};

// gpsd's own reports (TPV) are the oracle of time, position, speed and course.
TEST(NmeaAgainstGpsd, FixesMatchGpsdReports)
{
    Gpsd gpsd;
    if (!gpsd.start())
        GTEST_SKIP() << "gpsd is not installed or did not start";
    const std::string watch = "?WATCH={\"enable\":true,\"json\":true}\n";
    ASSERT_EQ(::write(gpsd.control, watch.data(), watch.size()), ssize_t(watch.size()));

    std::vector<std::string> lines;
    // Datagrams sent before gpsd opened its feed would be lost: wait for the device first.
    const bool active = ZoTest::waitUntil([&] {
        gpsd.readLines(&lines);
        for (const std::string &line : lines) {
            if (line.find("\"class\":\"DEVICES\"") != std::string::npos && line.find("activated") != std::string::npos)
                return true;
        }
        return false;
    }, 10000);
    ASSERT_TRUE(active) << "gpsd did not open its UDP feed";
    lines.clear();
    std::map<int, ZGeoPositionInfo> ours;  // by time of day in ms
    std::map<int, ZJsonObject> reports;
    for (int i = 0; i < 9; ++i) {
        char time[16], lat[16], lon[16];
        std::snprintf(time, sizeof time, "1200%02d.00", i);
        std::snprintf(lat, sizeof lat, "48%02d.%03d", i, 100 + 37 * i);
        std::snprintf(lon, sizeof lon, "011%02d.%03d", 31 - i, 500 + 11 * i);
        const std::string rmc = nmea(std::string("GPRMC,") + time + ",A," + lat + ",N," + lon + ",E,0" +
                                     std::to_string(10 + i) + ".5,0" + std::to_string(40 + 3 * i) + ".4,230324,003.1,W");
        const std::string gga = nmea(std::string("GPGGA,") + time + "," + lat + ",N," + lon + ",E,1,08,0.9,545.4,M,46.9,M,,");
        ZGeoPositionInfo info;
        ASSERT_TRUE(ZNmeaSentenceParser::parsePositionSentence(rmc.data(), int(rmc.size()), &info, 1.0));
        ours[info.timestamp().time().msecsSinceStartOfDay()] = info;
        gpsd.send(rmc);
        gpsd.send(gga);
        // Wait for this second's report before sending the next.
        const bool got = ZoTest::waitUntil([&] {
            gpsd.readLines(&lines);
            for (const std::string &line : lines) {
                const ZJsonObject o = ZJsonDocument::fromJson(ZByteArray(line.c_str())).object();
                if (o.value(ZString::fromLatin1("class")).toString() != ZString::fromLatin1("TPV")
                    || !o.contains(ZString::fromLatin1("lat")))
                    continue;
                // "yyyy-MM-ddThh:mm:ss.zzzZ": the time of day is what the sentences carry.
                const std::string t = o.value(ZString::fromLatin1("time")).toString().toUtf8().constData();
                if (t.size() < 19)
                    continue;
                const int ms = ((std::stoi(t.substr(11, 2)) * 60 + std::stoi(t.substr(14, 2))) * 60
                                + std::stoi(t.substr(17, 2))) * 1000;
                reports[ms] = o;
            }
            lines.clear();
            // gpsd reports a second once the next one begins.
            return reports.size() + 1 >= size_t(i);
        }, 10000);
        if (!got && i == 2)
            GTEST_SKIP() << "gpsd gave no report for UDP input here";
        ASSERT_TRUE(got) << "no report before second " << i;
    }
    int compared = 0;
    for (const auto &entry : reports) {
        const auto it = ours.find(entry.first);
        if (it == ours.end())
            continue;
        ++compared;
        const ZJsonObject &o = entry.second;
        const ZGeoPositionInfo &info = it->second;
        EXPECT_NEAR(info.coordinate().latitude(), o.value(ZString::fromLatin1("lat")).toDouble(), 1e-7);
        EXPECT_NEAR(info.coordinate().longitude(), o.value(ZString::fromLatin1("lon")).toDouble(), 1e-7);
        if (o.contains(ZString::fromLatin1("speed"))) {
            EXPECT_NEAR(info.attribute(ZGeoPositionInfo::GroundSpeed), o.value(ZString::fromLatin1("speed")).toDouble(),
                        1e-3);
        }
        if (o.contains(ZString::fromLatin1("track"))) {
            EXPECT_NEAR(info.attribute(ZGeoPositionInfo::Direction), o.value(ZString::fromLatin1("track")).toDouble(),
                        1e-6);
        }
    }
    EXPECT_GE(compared, 7);
}

} // namespace
