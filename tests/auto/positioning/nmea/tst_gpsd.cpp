#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/text/zbytearray.h"
#include "corelib/time/zdatetime.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeopositioninfo.h"
#include "positioning/znmeasentenceparser_p.h"
#include "shared/waituntil.h"
#include "nmeafixture.h"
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
    // Asks for JSON reports and waits until gpsd has opened its UDP feed: datagrams sent
    // before that would be lost.
    bool watchUntilActive(std::vector<std::string> *lines)
    {
        const std::string watch = "?WATCH={\"enable\":true,\"json\":true}\n";
        if (::write(control, watch.data(), watch.size()) != ssize_t(watch.size()))
            return false;
        const bool active = ZoTest::waitUntil([&] {
            readLines(lines);
            for (const std::string &line : *lines) {
                if (line.find("\"class\":\"DEVICES\"") != std::string::npos && line.find("activated") != std::string::npos)
                    return true;
            }
            return false;
        }, 10000);
        lines->clear();
        return active;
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
    std::vector<std::string> lines;
    ASSERT_TRUE(gpsd.watchUntilActive(&lines)) << "gpsd did not open its UDP feed";
    std::map<int, ZGeoPositionInfo> ours;  // by time of day in ms
    std::map<int, ZJsonObject> reports;
    for (int i = 0; i < 9; ++i) {
        char time[32], lat[32], lon[32];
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

// gpspipe -r relays the raw sentences gpsd receives; read live, they give our source the
// positions that were sent.
class GpspipeRelay : public NmeaFixture
{
protected:
    void TearDown() override
    {
        if (pipePid > 0) {
            ::kill(pipePid, SIGTERM);
            int status;
            ::waitpid(pipePid, &status, 0);
        }
        if (pipeFd >= 0)
            ::close(pipeFd);
        NmeaFixture::TearDown();
    }

    bool startGpspipe(int port)
    {
        if (::access("/usr/bin/gpspipe", X_OK) != 0)
            return false;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<std::string> args = { "/usr/bin/gpspipe", "-r", "127.0.0.1:" + std::to_string(port) };
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        const int rc = ::posix_spawn(&pipePid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        pipeFd = fds[0];
        ::fcntl(pipeFd, F_SETFL, O_NONBLOCK);
        return rc == 0;
    }

    // Moves what gpspipe has written so far into the source's device.
    void relay(FeedDevice *device)
    {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(pipeFd, buf, sizeof buf)) > 0)
            device->feed(std::string(buf, size_t(n)));
    }

    pid_t pipePid = -1;
    int pipeFd = -1;
};

TEST_F(GpspipeRelay, RawSentencesReachTheSourceInRealTimeMode)
{
    Gpsd gpsd;
    if (!gpsd.start())
        GTEST_SKIP() << "gpsd is not installed or did not start";
    std::vector<std::string> lines;
    ASSERT_TRUE(gpsd.watchUntilActive(&lines)) << "gpsd did not open its UDP feed";
    if (!startGpspipe(gpsd.controlPort))
        GTEST_SKIP() << "gpspipe is not installed";

    FeedDevice device;
    device.open(ZIODevice::ReadOnly);
    makeSource(ZNmeaPositionInfoSource::RealTimeMode);
    source->setDevice(&device);
    source->startUpdates();

    // gpspipe may connect after the first sentences went by: keep sending new fixes
    // until the source has seen a few, each one a second later.
    std::map<int, ZGeoCoordinate> sent;  // by time of day in ms
    int second = 0;
    auto lastSend = ZoTest::Clock::now() - std::chrono::seconds(1);
    const bool got = spin([&] {
        relay(&device);
        if (updates.size() >= 3)
            return true;
        if (ZoTest::msSince(lastSend) >= 100) {
            lastSend = ZoTest::Clock::now();
            char time[32], lat[32];
            std::snprintf(time, sizeof time, "13%02d%02d.00", second / 60, second % 60);
            std::snprintf(lat, sizeof lat, "52%02d.%03d", second % 60, 250 + second);
            const std::string rmc = nmea(std::string("GPRMC,") + time + ",A," + lat + ",N,01322.500,E,005.0,090.0,240324,,");
            ZGeoPositionInfo info;
            if (ZNmeaSentenceParser::parsePositionSentence(rmc.data(), int(rmc.size()), &info, 1.0))
                sent[info.timestamp().time().msecsSinceStartOfDay()] = info.coordinate();
            gpsd.send(rmc);
            ++second;
        }
        return false;
    });
    ASSERT_TRUE(got) << "positions relayed: " << updates.size() << " of " << second << " sent";
    for (const ZGeoPositionInfo &info : updates) {
        const auto it = sent.find(info.timestamp().time().msecsSinceStartOfDay());
        ASSERT_NE(it, sent.end()) << "a position that was never sent";
        EXPECT_NEAR(info.coordinate().latitude(), it->second.latitude(), 1e-9);
        EXPECT_NEAR(info.coordinate().longitude(), it->second.longitude(), 1e-9);
    }
}

} // namespace
