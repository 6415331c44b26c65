// NDEF messages to bytes and back, against copying the same bytes (an upper bound on speed);
// the CRC-A checksum against a table-driven loop over the same buffer.

#include "peerratio.h"

#include "corelib/text/zbytearray.h"
#include "nfc/zndefmessage.h"
#include "nfc/zndefrecord.h"
#include "nfc/znearfieldtarget.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

const int MessageCount = 100000;

ZByteArray randomBytes(std::mt19937 &rng, int size)
{
    ZByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(rng());
    return bytes;
}

// One to four records of external type, with ids now and then and payloads of 0 to 300 bytes,
// so short and long records both occur.
const std::vector<ZNdefMessage> &messages()
{
    static const std::vector<ZNdefMessage> all = [] {
        std::vector<ZNdefMessage> out;
        std::mt19937 rng(7);
        for (int m = 0; m < MessageCount; ++m) {
            ZNdefMessage message;
            const int records = 1 + int(rng() % 4);
            for (int r = 0; r < records; ++r) {
                ZNdefRecord record;
                record.setTypeNameFormat(ZNdefRecord::ExternalRtd);
                record.setType("example.com:t");
                if (rng() % 4 == 0)
                    record.setId(randomBytes(rng, 4));
                record.setPayload(randomBytes(rng, int(rng() % 301)));
                message.append(record);
            }
            out.push_back(message);
        }
        return out;
    }();
    return all;
}

const std::vector<ZByteArray> &encoded()
{
    static const std::vector<ZByteArray> all = [] {
        std::vector<ZByteArray> out;
        for (const ZNdefMessage &m : messages())
            out.push_back(m.toByteArray());
        return out;
    }();
    return all;
}

void BM_NdefEncodeVsCopy(benchmark::State &state)
{
    const std::vector<ZNdefMessage> &all = messages();
    const std::vector<ZByteArray> &bytes = encoded();
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (const ZNdefMessage &m : all)
                benchmark::DoNotOptimize(m.toByteArray().size());
        });
        ratio.peer([&] {
            for (const ZByteArray &b : bytes) {
                std::vector<char> copy(b.constData(), b.constData() + b.size());
                benchmark::DoNotOptimize(copy.data());
            }
        });
    }
    ratio.report(state);
}

void BM_NdefDecodeVsCopy(benchmark::State &state)
{
    const std::vector<ZByteArray> &bytes = encoded();
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (const ZByteArray &b : bytes)
                benchmark::DoNotOptimize(ZNdefMessage::fromByteArray(b).size());
        });
        ratio.peer([&] {
            for (const ZByteArray &b : bytes) {
                std::vector<char> copy(b.constData(), b.constData() + b.size());
                benchmark::DoNotOptimize(copy.data());
            }
        });
    }
    ratio.report(state);
}

// ISO/IEC 14443-3 CRC-A: reflected 0x1021 (0x8408), initial 0x6363, a byte table.
zuint16 tableCrcA(const unsigned char *data, size_t length)
{
    static const std::vector<zuint16> table = [] {
        std::vector<zuint16> t(256);
        for (unsigned i = 0; i < 256; ++i) {
            zuint16 c = zuint16(i);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? zuint16((c >> 1) ^ 0x8408) : zuint16(c >> 1);
            t[i] = c;
        }
        return t;
    }();
    zuint16 crc = 0x6363;
    for (size_t i = 0; i < length; ++i)
        crc = zuint16((crc >> 8) ^ table[(crc ^ data[i]) & 0xff]);
    return crc;
}

void BM_CrcAVsTable(benchmark::State &state)
{
    std::mt19937 rng(3);
    const ZByteArray buffer = randomBytes(rng, 16 * 1024 * 1024);
    if (zNfcChecksum(buffer.constData(), uint(buffer.size()))
        != tableCrcA(reinterpret_cast<const unsigned char *>(buffer.constData()), size_t(buffer.size()))) {
        state.SkipWithError("the two checksums differ");
        return;
    }
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { benchmark::DoNotOptimize(zNfcChecksum(buffer.constData(), uint(buffer.size()))); });
        ratio.peer([&] {
            benchmark::DoNotOptimize(tableCrcA(reinterpret_cast<const unsigned char *>(buffer.constData()),
                                               size_t(buffer.size())));
        });
    }
    ratio.report(state);
}

} // namespace

BENCHMARK(BM_NdefEncodeVsCopy)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NdefDecodeVsCopy)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrcAVsTable)->Iterations(7)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
