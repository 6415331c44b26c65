#include "peerratio.h"

#include "positioning/zgeocoordinate.h"
#include "positioning/zgeopositioninfo.h"
#include "positioning/znmeasentenceparser_p.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct Pair
{
    double lat1, lon1, lat2, lon2;
};

std::vector<Pair> pairs(size_t n)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180, 180);
    std::vector<Pair> result(n);
    for (Pair &p : result)
        p = { lat(rng), lon(rng), lat(rng), lon(rng) };
    return result;
}

// Distance and bearing of 10^5 pairs against GeographicLib's WGS84 inverse problem.
void BM_DistanceAzimuthVsGeographicLib(benchmark::State &state)
{
    const std::vector<Pair> input = pairs(100000);
    std::vector<ZGeoCoordinate> a, b;
    for (const Pair &p : input) {
        a.emplace_back(p.lat1, p.lon1);
        b.emplace_back(p.lat2, p.lon2);
    }
    const GeographicLib::Geodesic &geod = GeographicLib::Geodesic::WGS84();
    ZoBench::PeerRatio ratio;
    double sink = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            for (size_t i = 0; i < a.size(); ++i)
                sink += a[i].distanceTo(b[i]) + a[i].azimuthTo(b[i]);
        });
        ratio.peer([&] {
            for (const Pair &p : input) {
                double s12, azi1, azi2;
                geod.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2);
                sink += s12 + azi1;
            }
        });
    }
    benchmark::DoNotOptimize(sink);
    ratio.report(state);
}
BENCHMARK(BM_DistanceAzimuthVsGeographicLib)->Iterations(7)->Unit(benchmark::kMillisecond);

// The same against the bare spherical formulas on plain doubles.
void BM_DistanceAzimuthVsPlainSpherical(benchmark::State &state)
{
    const std::vector<Pair> input = pairs(100000);
    std::vector<ZGeoCoordinate> a, b;
    for (const Pair &p : input) {
        a.emplace_back(p.lat1, p.lon1);
        b.emplace_back(p.lat2, p.lon2);
    }
    const double rad = 3.141592653589793 / 180;
    ZoBench::PeerRatio ratio;
    double sink = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            for (size_t i = 0; i < a.size(); ++i)
                sink += a[i].distanceTo(b[i]) + a[i].azimuthTo(b[i]);
        });
        ratio.peer([&] {
            for (const Pair &p : input) {
                const double dlat = (p.lat2 - p.lat1) * rad, dlon = (p.lon2 - p.lon1) * rad;
                const double f1 = p.lat1 * rad, f2 = p.lat2 * rad;
                const double h = std::sin(dlat / 2) * std::sin(dlat / 2)
                        + std::cos(f1) * std::cos(f2) * std::sin(dlon / 2) * std::sin(dlon / 2);
                const double y = std::sin(dlon) * std::cos(f2);
                const double x = std::cos(f1) * std::sin(f2) - std::sin(f1) * std::cos(f2) * std::cos(dlon);
                sink += 2 * std::asin(std::sqrt(h)) * 6371007.2 + std::fmod(std::atan2(y, x) / rad + 360, 360);
            }
        });
    }
    benchmark::DoNotOptimize(sink);
    ratio.report(state);
}
BENCHMARK(BM_DistanceAzimuthVsPlainSpherical)->Iterations(7)->Unit(benchmark::kMillisecond);

std::string sentence(const std::string &body)
{
    int sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// Lines per second through the sentence parser (a GGA, RMC, GSA, VTG mix).
void BM_NmeaLinesPerSecond(benchmark::State &state)
{
    const std::string lines[] = {
        sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
        sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
        sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
        sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"),
    };
    size_t parsed = 0;
    for (auto _ : state) {
        for (int i = 0; i < 25000; ++i) {
            for (const std::string &line : lines) {
                ZGeoPositionInfo info;
                bool fix = false;
                parsed += ZNmeaSentenceParser::parsePositionSentence(line.data(), int(line.size()), &info, 1.0, &fix);
            }
        }
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(parsed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NmeaLinesPerSecond)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
