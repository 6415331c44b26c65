#include "nfc/zndefmessage.h"

#include "bytes.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <random>

namespace {
ZNdefRecord record(ZNdefRecord::TypeNameFormat tnf, const ZByteArray &type, const ZByteArray &payload,
                   const ZByteArray &id = ZByteArray())
{
    ZNdefRecord r;
    r.setTypeNameFormat(tnf);
    r.setType(type);
    r.setPayload(payload);
    if (!id.isEmpty())
        r.setId(id);
    return r;
}

struct Example {
    const char *name;
    ZNdefMessage message;
    ZByteArray wire;
};
}

// Encoded messages both ways: the encoder gives the bytes, the decoder gives the message back.
TEST(ZNdefMessage, ExamplesBothWays)
{
    const ZByteArray p254(254, 'a');
    const ZByteArray p255(255, 'b');
    ZByteArray wire254 = bytes({0xD2, 0x01, 0xFE, 'x'});
    wire254.append(p254);
    ZByteArray wire255 = bytes({0xC2, 0x01, 0x00, 0x00, 0x00, 0xFF, 'x'});
    wire255.append(p255);
    const Example examples[] = {
        {"empty message", ZNdefMessage(), bytes({0xD0, 0x00, 0x00})},
        {"text record", ZNdefMessage(record(ZNdefRecord::NfcRtd, "T", bytes({0x02, 0x65, 0x6E, 0x48, 0x69}))),
         bytes({0xD1, 0x01, 0x05, 0x54, 0x02, 0x65, 0x6E, 0x48, 0x69})},
        {"254-byte payload keeps SR", ZNdefMessage(record(ZNdefRecord::Mime, "x", p254)), wire254},
        {"255-byte payload has a 4-byte length", ZNdefMessage(record(ZNdefRecord::Mime, "x", p255)), wire255},
        {"id of three bytes", ZNdefMessage(record(ZNdefRecord::Uri, "u", "p", "abc")),
         bytes({0xDB, 0x01, 0x01, 0x03, 'u', 'a', 'b', 'c', 'p'})},
        {"two records", ZNdefMessage(ZList<ZNdefRecord>{record(ZNdefRecord::NfcRtd, "U", bytes({0x01, 'a'})),
                                                       record(ZNdefRecord::ExternalRtd, "e", "")}),
         bytes({0x91, 0x01, 0x02, 'U', 0x01, 'a', 0x54, 0x01, 0x00, 'e'})},
    };
    for (const Example &e : examples) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(hex(e.message.toByteArray()), hex(e.wire));
        ZoTest::WarningCapture warnings;
        const ZNdefMessage decoded = ZNdefMessage::fromByteArray(e.wire);
        EXPECT_TRUE(warnings.seen.empty());
        EXPECT_TRUE(decoded == e.message);
    }
}

TEST(ZNdefMessage, EmptyMessageEqualsOneEmptyRecord)
{
    const ZNdefMessage decoded = ZNdefMessage::fromByteArray(bytes({0xD0, 0x00, 0x00}));
    ASSERT_EQ(decoded.count(), 1);
    EXPECT_EQ(decoded.first().typeNameFormat(), ZNdefRecord::Empty);
    EXPECT_TRUE(decoded == ZNdefMessage());
    EXPECT_TRUE(ZNdefMessage() == decoded);
    EXPECT_FALSE(ZNdefMessage() == ZNdefMessage(record(ZNdefRecord::Mime, "", "")));
}

TEST(ZNdefMessage, StoredFormatSevenIsWrittenAsUnknown)
{
    ZNdefRecord r;
    r.setTypeNameFormat(ZNdefRecord::TypeNameFormat(7));
    EXPECT_EQ(hex(ZNdefMessage(r).toByteArray()), "D5 00 00");
}

TEST(ZNdefMessage, ChunksAreJoined)
{
    ZoTest::WarningCapture warnings;
    const ZNdefMessage m = ZNdefMessage::fromByteArray(bytes({0xB1, 0x01, 0x02, 'T', 0x61, 0x62,  // CF, first
                                                              0x36, 0x00, 0x02, 0x63, 0x64,       // CF, middle
                                                              0x56, 0x00, 0x02, 0x65, 0x66}));    // final, ME
    EXPECT_TRUE(warnings.seen.empty());
    ASSERT_EQ(m.count(), 1);
    EXPECT_EQ(m.first().type(), ZByteArray("T"));
    EXPECT_EQ(m.first().typeNameFormat(), ZNdefRecord::NfcRtd);
    EXPECT_EQ(m.first().payload(), ZByteArray("abcdef"));
}

TEST(ZNdefMessage, EmptyFinalChunkStillCompletesTheRecord)
{
    const ZNdefMessage m = ZNdefMessage::fromByteArray(bytes({0xB1, 0x01, 0x02, 'T', 0x61, 0x62, 0x56, 0x00, 0x00}));
    ASSERT_EQ(m.count(), 1);
    EXPECT_EQ(m.first().payload(), ZByteArray("ab"));
}

TEST(ZNdefMessage, BytesAfterMessageEndAreIgnored)
{
    const ZNdefMessage m = ZNdefMessage::fromByteArray(bytes({0xD1, 0x01, 0x01, 'U', 0x00, 0xFF, 0xFF, 0x13}));
    ASSERT_EQ(m.count(), 1);
    EXPECT_EQ(m.first().payload(), bytes({0x00}));
}

TEST(ZNdefMessage, RejectedInputsGiveOneWarningAndNothing)
{
    const struct {
        ZByteArray wire;
        const char *warning;
    } cases[] = {
        {ZByteArray(), "Malformed NDEF Message, missing begin or end."},
        {bytes({0x91, 0x01, 0x00, 'T'}), "Malformed NDEF Message, missing begin or end."},
        {bytes({0x51, 0x01, 0x00, 'T'}), "Haven't got message begin yet"},
        {bytes({0x91, 0x01, 0x00, 'T', 0xD1, 0x01, 0x00, 'T'}), "Got message begin but already parsed some records"},
        {bytes({0xD1, 0x01}), "Unexpected end of message"},
        // The record carrying ME is a chunk, and no final chunk follows.
        {bytes({0xF1, 0x01, 0x01, 'T', 'a'}), "Unexpected end of message"},
        {bytes({0xD1, 0x01, 0x05, 'T', 0x00}), "Unexpected end of message"},
        {bytes({0xC1, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 'T'}), "Unexpected end of message"},
        {bytes({0xC1, 0x01, 0x7F, 0xFF, 0xFF, 0xFF, 'T'}), "Unexpected end of message"},
        {bytes({0xB1, 0x01, 0x01, 'T', 'a', 0x36, 0x01, 0x00, 'T'}), "Invalid chunked data, TYPE_LENGTH != 0"},
        {bytes({0xB1, 0x01, 0x01, 'T', 'a', 0x3E, 0x00, 0x00, 0x01, 'i'}), "Invalid chunked data, IL != 0"},
        {bytes({0xB1, 0x01, 0x01, 'T', 'a', 0x31, 0x01, 0x01, 'T', 'b'}),
         "partial chunk not empty or typeNameFormat not 0x06 as expected"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(hex(c.wire));
        ZoTest::WarningCapture warnings;
        EXPECT_TRUE(ZNdefMessage::fromByteArray(c.wire).isEmpty());
        ASSERT_EQ(warnings.seen.size(), 1u);
        EXPECT_EQ(warnings.last(), c.warning);
    }
    {
        // ME seen twice cannot happen: decoding stops at the first ME.
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(ZNdefMessage::fromByteArray(bytes({0xD1, 0x01, 0x00, 'T', 0x51, 0x01, 0x00, 'T'})).count(), 1);
        EXPECT_TRUE(warnings.seen.empty());
    }
}

TEST(ZNdefMessage, OverlongTypeIsRefused)
{
    ZoTest::WarningCapture warnings;
    EXPECT_TRUE(ZNdefMessage(record(ZNdefRecord::Mime, ZByteArray(256, 't'), "p")).toByteArray().isEmpty());
    EXPECT_EQ(warnings.seen.size(), 1u);
    EXPECT_FALSE(ZNdefMessage(record(ZNdefRecord::Mime, ZByteArray(255, 't'), "p")).toByteArray().isEmpty());
}

namespace {
ZNdefMessage randomMessage(std::mt19937 &rng)
{
    std::uniform_int_distribution<int> count(1, 4), tnf(0, 5), byte(0, 255);
    const int sizes[] = {0, 1, 2, 253, 254, 255, 256, 300};
    ZNdefMessage m;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        ZNdefRecord r;
        r.setTypeNameFormat(ZNdefRecord::TypeNameFormat(tnf(rng)));
        const auto fill = [&](int size) {
            ZByteArray out;
            for (int k = 0; k < size; ++k)
                out.append(char(byte(rng)));
            return out;
        };
        r.setType(fill(sizes[rng() % 4]));
        r.setId(fill(sizes[rng() % 3]));
        r.setPayload(fill(sizes[rng() % 8]));
        m.append(r);
    }
    return m;
}

// Splits the one record of a short message into chunks at the given payload offsets.
ZByteArray chunked(const ZByteArray &type, const ZByteArray &payload, int split1, int split2)
{
    const ZByteArray parts[] = {payload.mid(0, split1), payload.mid(split1, split2 - split1), payload.mid(split2)};
    ZByteArray wire;
    wire.append(char(0x80 | 0x20 | 0x10 | 0x02)); // MB CF SR, Mime
    wire.append(char(type.size()));
    wire.append(char(parts[0].size()));
    wire.append(type);
    wire.append(parts[0]);
    wire.append(char(0x20 | 0x10 | 0x06));
    wire.append(char(0));
    wire.append(char(parts[1].size()));
    wire.append(parts[1]);
    wire.append(char(0x40 | 0x10 | 0x06));
    wire.append(char(0));
    wire.append(char(parts[2].size()));
    wire.append(parts[2]);
    return wire;
}
}

TEST(ZNdefMessage, RandomMessagesRoundTrip)
{
    std::mt19937 rng(4711);
    for (int i = 0; i < 300; ++i) {
        const ZNdefMessage m = randomMessage(rng);
        const ZByteArray wire = m.toByteArray();
        const ZNdefMessage back = ZNdefMessage::fromByteArray(wire);
        ASSERT_EQ(back.count(), m.count()) << i;
        for (int k = 0; k < m.count(); ++k) {
            EXPECT_EQ(back.at(k).typeNameFormat(), m.at(k).typeNameFormat());
            EXPECT_EQ(back.at(k).type(), m.at(k).type());
            EXPECT_EQ(back.at(k).id(), m.at(k).id());
            EXPECT_EQ(back.at(k).payload(), m.at(k).payload());
        }
        EXPECT_EQ(back.toByteArray(), wire);
    }
}

TEST(ZNdefMessage, ChunkSplitsAtEveryPosition)
{
    const ZByteArray payload("0123456789");
    for (int a = 0; a <= payload.size(); ++a) {
        for (int b = a; b <= payload.size(); ++b) {
            const ZNdefMessage m = ZNdefMessage::fromByteArray(chunked("m/x", payload, a, b));
            ASSERT_EQ(m.count(), 1) << a << " " << b;
            EXPECT_EQ(m.first().payload(), payload) << a << " " << b;
            EXPECT_EQ(m.first().type(), ZByteArray("m/x"));
        }
    }
}

// Every truncation and every single-byte change decodes to a message or to nothing with
// exactly one warning; ASan watches the reads.
TEST(ZNdefMessage, TruncationsAndCorruptionsFailCleanly)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 8; ++round) {
        const ZByteArray wire = randomMessage(rng).toByteArray();
        const auto check = [](const ZByteArray &data) {
            ZoTest::WarningCapture warnings;
            const ZNdefMessage m = ZNdefMessage::fromByteArray(data);
            if (m.isEmpty())
                EXPECT_EQ(warnings.seen.size(), 1u);
            else
                EXPECT_TRUE(warnings.seen.empty());
        };
        for (int len = 0; len < wire.size(); ++len)
            check(wire.left(len));
        for (int i = 0; i < wire.size() && i < 600; ++i) {
            for (int v : {0x00, 0xFF, 0x20, 0x80, 0x40, 0x01}) {
                ZByteArray bad = wire;
                bad[i] = char(zuint8(bad.at(i)) ^ v);
                check(bad);
            }
        }
    }
}
