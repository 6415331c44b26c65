// Bluetooth address and UUID conversions against BlueZ, 10^5 values a round.

#include "bluetooth/zbluetoothaddress.h"
#include "bluetooth/zbluetoothuuid.h"

#include "peerratio.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Count = 100000;

std::vector<zuint64> addresses()
{
    std::mt19937_64 random(1);
    std::vector<zuint64> out(Count);
    for (zuint64 &v : out)
        v = random() & 0xFFFFFFFFFFFFull;
    return out;
}

bdaddr_t toBdaddr(zuint64 v)
{
    bdaddr_t ba;
    for (int b = 0; b < 6; ++b)
        ba.b[b] = uint8_t(v >> (8 * b));
    return ba;
}

// A third of them on the base UUID, as service records mostly hold.
std::vector<zuint128> uuids()
{
    static const zuint8 base[16] = {0, 0, 0, 0, 0x00, 0x00, 0x10, 0x00,
                                    0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};
    std::mt19937 random(2);
    std::vector<zuint128> out(Count);
    for (int i = 0; i < Count; ++i) {
        for (zuint8 &b : out[i].data)
            b = zuint8(random());
        if (i % 3 == 0)
            std::memcpy(out[i].data + 4, base + 4, 12);
    }
    return out;
}

void BM_AddressToTextVsBa2str(benchmark::State &state)
{
    const std::vector<zuint64> values = addresses();
    std::vector<ZBluetoothAddress> ours(values.begin(), values.end());
    std::vector<bdaddr_t> theirs;
    for (zuint64 v : values)
        theirs.push_back(toBdaddr(v));
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (const ZBluetoothAddress &a : ours) {
                ZString s = a.toString();
                benchmark::DoNotOptimize(s);
            }
        });
        ratio.peer([&] {
            char text[18];
            for (const bdaddr_t &ba : theirs) {
                ba2str(&ba, text);
                std::string s(text); // a text object, as ours returns
                benchmark::DoNotOptimize(s);
            }
        });
    }
    ratio.report(state);
}
BENCHMARK(BM_AddressToTextVsBa2str)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_AddressFromTextVsStr2ba(benchmark::State &state)
{
    const std::vector<zuint64> values = addresses();
    std::vector<ZString> ours;
    std::vector<std::string> theirs;
    for (zuint64 v : values) {
        ours.push_back(ZBluetoothAddress(v).toString());
        theirs.push_back(ours.back().toStdString());
    }
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (const ZString &s : ours) {
                ZBluetoothAddress a(s);
                benchmark::DoNotOptimize(a);
            }
        });
        ratio.peer([&] {
            bdaddr_t ba;
            for (const std::string &s : theirs) {
                str2ba(s.c_str(), &ba);
                benchmark::DoNotOptimize(ba);
            }
        });
    }
    ratio.report(state);
}
BENCHMARK(BM_AddressFromTextVsStr2ba)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_UuidToTextVsSdpUuid2strn(benchmark::State &state)
{
    const std::vector<zuint128> values = uuids();
    std::vector<ZBluetoothUuid> ours;
    std::vector<uuid_t> theirs(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        ours.emplace_back(values[i]);
        uint128_t raw;
        std::memcpy(&raw, values[i].data, 16);
        sdp_uuid128_create(&theirs[i], &raw);
    }
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (const ZBluetoothUuid &u : ours) {
                ZString s = u.toString();
                benchmark::DoNotOptimize(s);
            }
        });
        ratio.peer([&] {
            char text[MAX_LEN_UUID_STR];
            for (const uuid_t &u : theirs) {
                sdp_uuid2strn(&u, text, sizeof text);
                std::string s(text);
                benchmark::DoNotOptimize(s);
            }
        });
    }
    ratio.report(state);
}
BENCHMARK(BM_UuidToTextVsSdpUuid2strn)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_UuidShortFormVsSdpUuid128ToUuid(benchmark::State &state)
{
    const std::vector<zuint128> values = uuids();
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (const zuint128 &v : values) {
                const ZBluetoothUuid u(v);
                int size = u.minimumSize();
                zuint32 s = u.toUInt32();
                benchmark::DoNotOptimize(size);
                benchmark::DoNotOptimize(s);
            }
        });
        ratio.peer([&] {
            for (const zuint128 &v : values) {
                uint128_t raw;
                std::memcpy(&raw, v.data, 16);
                uuid_t u;
                sdp_uuid128_create(&u, &raw);
                sdp_uuid128_to_uuid(&u);
                benchmark::DoNotOptimize(u);
            }
        });
    }
    ratio.report(state);
}
BENCHMARK(BM_UuidShortFormVsSdpUuid128ToUuid)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
