#include "corelib/codecs/ztextcodec.h"
#include "corelib/codecs/ztextcodec_p.h"
#include "corelib/codecs/zutfcodec_p.h"
#include "corelib/kernel/zcoreprocessdata_p.h"

#include "shared/stringhelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using ZoTest::bytes;
using ZoTest::fromUnits;
using ZoTest::units;

// A codec of the given MIB that widens bytes and counts every byte >= 0x80 as
// unconvertible, so the base class's dispatch can be seen.
class ProbeCodec : public ZTextCodec
{
public:
    explicit ProbeCodec(int mib) : m(mib) {}
    ZByteArray name() const override { return ZByteArray("x-probe"); }
    int mib() const override { return m; }
    mutable int toCalls = 0;

protected:
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override
    {
        ++toCalls;
        ZString s(length, Zo::Uninitialized);
        for (int i = 0; i < length; ++i)
            s.data()[i] = ZChar(ushort('a' + (uchar(in[i]) % 26)));
        if (state)
            state->invalidCount += 1;
        return s;
    }
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override
    {
        ZByteArray b(length, Zo::Uninitialized);
        for (int i = 0; i < length; ++i) {
            const ushort u = in[i].unicode();
            const bool bad = u >= 0x80;
            b.data()[i] = bad ? ((state && (state->flags & InvalidAsZero)) ? '\0' : '?') : char(u);
            if (bad && state)
                ++state->invalidCount;
        }
        return b;
    }

private:
    int m;
};

// Codecs belong to the registry once constructed: the tests share one of each.
const ZTextCodec *utf8() { static ZTextCodec *c = new ZUtf8Codec; return c; }
const ZTextCodec *utf16() { static ZTextCodec *c = new ZUtf16Codec; return c; }
ProbeCodec *latin1Probe() { static ProbeCodec *c = new ProbeCodec(4); return c; }
ProbeCodec *otherProbe() { static ProbeCodec *c = new ProbeCodec(-9999); return c; }

int freeCalls = 0;
ZTextCodec::ConverterState *freedState = nullptr;
int notMallocated = 0;

void releaseState(ZTextCodec::ConverterState *state)
{
    ++freeCalls;
    freedState = state;
    state->privateData = nullptr;
}

} // namespace

TEST(ZTextCodecConverterState, StartsZeroedApartFromItsFlags)
{
    ZTextCodec::ConverterState s(ZTextCodec::InvalidAsZero | ZTextCodec::HeaderDone);
    EXPECT_TRUE(s.flags.testFlag(ZTextCodec::InvalidAsZero));
    EXPECT_TRUE(s.flags.testFlag(ZTextCodec::HeaderDone));
    EXPECT_FALSE(s.flags.testFlag(ZTextCodec::FreeWithFunction));
    EXPECT_EQ(s.pendingCount, 0);
    EXPECT_EQ(s.invalidCount, 0);
    EXPECT_EQ(s.stateData[0] | s.stateData[1] | s.stateData[2], 0u);
    EXPECT_EQ(s.privateData, nullptr);
}

TEST(ZTextCodecConverterState, FreeWithFunctionCallsTheStoredFunctionOnceAndNotFree)
{
    freeCalls = 0;
    freedState = nullptr;
    ZTextCodec::ConverterState *address = nullptr;
    {
        ZTextCodec::ConverterState s(ZTextCodec::FreeWithFunction);
        s.setFreeFunction(releaseState);
        // Not from malloc: the sanitizer would report a free of it.
        s.privateData = &notMallocated;
        address = &s;
        EXPECT_EQ(freeCalls, 0);
    }
    EXPECT_EQ(freeCalls, 1);
    EXPECT_EQ(freedState, address);
}

TEST(ZTextCodecConverterState, PrivateDataIsReleasedWithFree)
{
    // The leak checker reports the block if the state does not release it.
    ZTextCodec::ConverterState s;
    s.privateData = std::malloc(64);
    ASSERT_NE(s.privateData, nullptr);
}

TEST(ZTextCodec, NewestCodecIsFirstInTheRegistry)
{
    ZCoreProcessData *registry = ZCoreProcessData::instance();
    ASSERT_NE(registry, nullptr);
    const int before = registry->allCodecs.size();
    ZTextCodec *a = new ZUtf32Codec;
    ZTextCodec *b = new ZUtf32LECodec;
    ASSERT_EQ(registry->allCodecs.size(), before + 2);
    EXPECT_EQ(registry->allCodecs.at(0), b);
    EXPECT_EQ(registry->allCodecs.at(1), a);
}

TEST(ZTextCodec, ConvenienceConversionsAreOneShot)
{
    EXPECT_TRUE(utf8()->aliases().isEmpty());
    EXPECT_EQ(units(utf8()->toUnicode(static_cast<const char *>(nullptr))), std::vector<ushort>{});
    EXPECT_EQ(units(utf8()->toUnicode("\xE2\x82\xAC" "A")), (std::vector<ushort>{0x20AC, 'A'}));
    // A null state: the trailing incomplete sequence is replaced, not held.
    EXPECT_EQ(units(utf8()->toUnicode(ZByteArray("A\xE2\x82"))), (std::vector<ushort>{'A', 0xFFFD, 0xFFFD}));
    // No byte-order mark on a one-shot UTF-8 encoding.
    EXPECT_EQ(bytes(utf8()->fromUnicode(fromUnits({0x20AC}))), (std::vector<uchar>{0xE2, 0x82, 0xAC}));
    // The state-taking forms pass the state through.
    ZTextCodec::ConverterState s;
    EXPECT_EQ(bytes(utf8()->fromUnicode(fromUnits({'A'}).constData(), 1, &s)),
              (std::vector<uchar>{0xEF, 0xBB, 0xBF, 'A'}));
    EXPECT_TRUE(s.flags.testFlag(ZTextCodec::HeaderDone));
}

TEST(ZTextCodec, CanEncode)
{
    struct Case { std::vector<ushort> text; bool utf8Ok; bool probeOk; };
    const std::vector<Case> cases = {
        {{}, true, true},
        {{'A', 'b'}, true, true},
        {{0x20AC}, true, false},
        {{0xD83D, 0xDE00}, true, false},
        {{0xDC00, 'A'}, false, false},       // lone low surrogate
        {{0xDC00}, true, false},             // at the very end it is held back, like a high one
        {{0xD800, 'A'}, false, false},       // high surrogate not followed by a low one
        {{'A', 0xD800}, true, false},        // held back as incomplete, so not counted
    };
    for (const Case &c : cases) {
        const ZString s(reinterpret_cast<const ZChar *>(c.text.data()), int(c.text.size()));
        EXPECT_EQ(utf8()->canEncode(s), c.utf8Ok) << "utf8 case of size " << c.text.size();
        EXPECT_EQ(latin1Probe()->canEncode(s), c.probeOk) << "probe case of size " << c.text.size();
    }
    EXPECT_TRUE(utf8()->canEncode(ZChar(ushort(0xD800))));
    EXPECT_TRUE(utf8()->canEncode(ZChar(ushort(0xDFFF))));
    EXPECT_TRUE(latin1Probe()->canEncode(ZChar('x')));
    EXPECT_FALSE(latin1Probe()->canEncode(ZChar(ushort(0xE9))));
}

TEST(ZTextEncoder, CarriesStateAndFailureAcrossCalls)
{
    ZTextEncoder enc(utf8());
    EXPECT_EQ(bytes(enc.fromUnicode(fromUnits({'A', 0xD83D}))), (std::vector<uchar>{0xEF, 0xBB, 0xBF, 'A'}));
    EXPECT_FALSE(enc.hasFailure());
    const ushort low = 0xDE00;
    EXPECT_EQ(bytes(enc.fromUnicode(reinterpret_cast<const ZChar *>(&low), 1)),
              (std::vector<uchar>{0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_EQ(bytes(enc.fromUnicode(fromUnits({0xDC00, 'B'}))), (std::vector<uchar>{'?', 'B'}));
    EXPECT_TRUE(enc.hasFailure());
    EXPECT_EQ(bytes(enc.fromUnicode(fromUnits({'C'}))), (std::vector<uchar>{'C'}));
    EXPECT_TRUE(enc.hasFailure()); // failures of the whole stream so far

    std::unique_ptr<ZTextEncoder> noHeader(utf8()->makeEncoder(ZTextCodec::HeaderDone | ZTextCodec::InvalidAsZero));
    EXPECT_EQ(bytes(noHeader->fromUnicode(fromUnits({'A', 0xDC00}))), (std::vector<uchar>{'A'}));
    EXPECT_EQ(bytes(noHeader->fromUnicode(fromUnits({'B'}))), (std::vector<uchar>{0, 'B'}));
    EXPECT_TRUE(noHeader->hasFailure());
}

TEST(ZTextDecoder, CarriesStateAndFailureAcrossCalls)
{
    std::unique_ptr<ZTextDecoder> dec(utf8()->makeDecoder());
    EXPECT_EQ(units(dec->toUnicode("\xEF\xBB", 2)), std::vector<ushort>{});
    EXPECT_EQ(units(dec->toUnicode(ZByteArray("\xBF" "A\xE2"))), std::vector<ushort>{'A'});
    EXPECT_FALSE(dec->hasFailure());
    EXPECT_EQ(units(dec->toUnicode("\x82\xAC\xFF", 3)), (std::vector<ushort>{0x20AC, 0xFFFD}));
    EXPECT_TRUE(dec->hasFailure());
    EXPECT_EQ(units(dec->toUnicode("ok", 2)), (std::vector<ushort>{'o', 'k'}));
    EXPECT_TRUE(dec->hasFailure());

    ZTextDecoder zeroes(utf8(), ZTextCodec::InvalidAsZero);
    EXPECT_EQ(units(zeroes.toUnicode("\xC0" "A", 2)), (std::vector<ushort>{0, 'A'}));
    EXPECT_TRUE(zeroes.hasFailure());
}

TEST(ZTextDecoder, ToUnicodeIntoTarget)
{
    // Latin-1 widens each byte and replaces the content without using the codec.
    {
        ZTextDecoder dec(latin1Probe());
        const int callsBefore = latin1Probe()->toCalls;
        ZString target = fromUnits({'o', 'l', 'd', '!'});
        dec.toUnicode(&target, "\xE9" "A", 2);
        EXPECT_EQ(units(target), (std::vector<ushort>{0xE9, 'A'}));
        EXPECT_EQ(latin1Probe()->toCalls, callsBefore);
        EXPECT_FALSE(dec.hasFailure());
    }
    // UTF-8 appends and keeps the state between calls.
    {
        ZTextDecoder dec(utf8());
        ZString target = fromUnits({'x'});
        dec.toUnicode(&target, "\xEF\xBB\xBF" "A\xE2\x82", 6);
        EXPECT_EQ(units(target), (std::vector<ushort>{'x', 'A'}));
        dec.toUnicode(&target, "\xAC", 1);
        EXPECT_EQ(units(target), (std::vector<ushort>{'x', 'A', 0x20AC}));
        dec.toUnicode(&target, "\x80", 1);
        EXPECT_EQ(units(target), (std::vector<ushort>{'x', 'A', 0x20AC, 0xFFFD}));
        EXPECT_TRUE(dec.hasFailure());
    }
    // Any other codec replaces the target with its own stateful decoding.
    {
        ZTextDecoder dec(otherProbe());
        ZString target = fromUnits({'o', 'l', 'd'});
        dec.toUnicode(&target, "\x01\x02", 2);
        EXPECT_EQ(units(target), (std::vector<ushort>{'b', 'c'}));
        EXPECT_TRUE(dec.hasFailure()); // the probe counted on the decoder's state
    }
    {
        ZTextDecoder dec(utf16());
        ZString target = fromUnits({'o', 'l', 'd'});
        dec.toUnicode(&target, "\xFE\xFF\x00", 3);
        EXPECT_EQ(units(target), std::vector<ushort>{});
        dec.toUnicode(&target, "A", 1);
        EXPECT_EQ(units(target), std::vector<ushort>{'A'});
    }
}

#if defined(ZO_DEBUG)
TEST(ZTextDecoderDeathTest, NullTargetIsAnAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ZTextDecoder dec(utf8());
    EXPECT_EXIT(dec.toUnicode(nullptr, "A", 1), ::testing::ExitedWithCode(1), "target");
}
#endif
