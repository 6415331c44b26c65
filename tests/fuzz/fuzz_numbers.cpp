// Number text from outside: ZString and ZByteArray readers, the locale-independent
// zstrtod/zstrtoll readers and the locale parsers. A value read must read back from the
// text it formats to, the byte-array and string readers must agree on ASCII text, and
// zstrtod must give the C library's correctly rounded result on plain decimal text.
//
// Input: base selector, locale selector, then the text (UTF-8).

#include "fuzz_common.h"

#include "corelib/global/znumeric.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zlocale_tools_p.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool sameDouble(double a, double b)
{
    return (a != a && b != b) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Formatting writes -0.0 as "0", so read-back compares values, not bits.
bool sameValue(double a, double b)
{
    return (a != a && b != b) || a == b;
}

// Text both reader families must read alike: the byte-array readers stop at a NUL and
// keep trailing white space, the string readers trim it.
bool comparable(const ZByteArray &ba)
{
    for (char c : ba)
        if (uchar(c) >= 0x80 || c == '\0' || c == ' ' || (c >= '\t' && c <= '\r'))
            return false;
    return true;
}

bool plainDecimal(const std::string &s)
{
    return s.find_first_not_of("0123456789.eE+-") == std::string::npos;
}

void checkStrtod(const std::string &text)
{
    const char *end = nullptr;
    bool ok = false;
    const double value = zstrtod(text.c_str(), &end, &ok);
    FUZZ_CHECK(end >= text.c_str() && end <= text.c_str() + text.size());
    if (end == text.c_str())
        FUZZ_CHECK(value == 0.0);
    // Text without a number gives a zero that keeps a "-" read before it; the C
    // library's gives +0.
    if (plainDecimal(text) && end != text.c_str()) {
        char *libcEnd = nullptr;
        const double libc = std::strtod(text.c_str(), &libcEnd);
        FUZZ_CHECK(end == libcEnd);
        FUZZ_CHECK(sameDouble(value, libc));
    }

    for (int base : {0, 10, 16}) {
        const char *intEnd = nullptr;
        bool intOk = false;
        (void)zstrtoll(text.c_str(), &intEnd, base, &intOk);
        FUZZ_CHECK(intEnd >= text.c_str() && intEnd <= text.c_str() + text.size());
        (void)zstrtoull(text.c_str(), &intEnd, base, &intOk);
        FUZZ_CHECK(intEnd >= text.c_str() && intEnd <= text.c_str() + text.size());
    }
}

void checkStringReaders(const ZString &str, const ZByteArray &bytes, int base)
{
    const bool ascii = comparable(bytes);
    bool ok = false;
    const zlonglong ll = str.toLongLong(&ok, base);
    if (ok && base != 0) {
        // Other bases than 10 write negative numbers as their two's complement.
        bool back = false;
        if (ll >= 0 || base == 10)
            FUZZ_CHECK(ZString::number(ll, base).toLongLong(&back, base) == ll && back);
        else
            FUZZ_CHECK(ZString::number(ll, base).toULongLong(&back, base) == zulonglong(ll) && back);
    }
    if (ascii) {
        bool baOk = false;
        FUZZ_CHECK(bytes.toLongLong(&baOk, base) == ll && baOk == ok);
    }

    const zulonglong ull = str.toULongLong(&ok, base);
    if (ok && base != 0) {
        bool back = false;
        FUZZ_CHECK(ZString::number(ull, base).toULongLong(&back, base) == ull && back);
    }
    if (ascii) {
        bool baOk = false;
        FUZZ_CHECK(bytes.toULongLong(&baOk, base) == ull && baOk == ok);
    }

    // The narrower readers refuse what does not fit rather than wrap.
    const int i = str.toInt(&ok, base);
    if (ok)
        FUZZ_CHECK(zlonglong(i) == str.toLongLong(nullptr, base));
    const short sh = str.toShort(&ok, base);
    if (ok)
        FUZZ_CHECK(zlonglong(sh) == str.toLongLong(nullptr, base));
    (void)str.toUInt(&ok, base);
    (void)str.toUShort(&ok, base);

    const double d = str.toDouble(&ok);
    if (ok && !zIsInf(d) && !zIsNaN(d)) {
        bool back = false;
        FUZZ_CHECK(sameValue(ZString::number(d, 'g', 17).toDouble(&back), d) && back);
    }
    // The byte-array reader takes "nan" and "inf" in small letters only, the string
    // reader in any case; other letters read alike (none is a number).
    bool namesAlike = true;
    for (char c : bytes)
        namesAlike = namesAlike && (c == 'e' || c == 'E' || !std::isalpha(uchar(c)));
    if (ascii && namesAlike) {
        bool baOk = false;
        FUZZ_CHECK(sameDouble(bytes.toDouble(&baOk), d) && baOk == ok);
    }
    (void)str.toFloat(&ok);
    (void)bytes.toFloat(&ok);
}

void checkLocale(const ZLocaleData *locale, const ZString &str, int base)
{
    using GroupMode = ZLocaleData::GroupSeparatorMode;
    for (GroupMode mode : {ZLocaleData::GroupSeparatorsFail, ZLocaleData::GroupSeparatorsParse}) {
        bool ok = false;
        const zint64 v = locale->parseInteger(str.constData(), str.size(), 10, &ok, mode);
        if (ok) {
            const ZString text = locale->formatInteger(v, -1, 10, -1, ZLocaleData::GroupThousands);
            bool back = false;
            FUZZ_CHECK(locale->parseInteger(text.constData(), text.size(), 10, &back,
                                            ZLocaleData::GroupSeparatorsParse) == v && back);
        }
        (void)locale->parseUnsigned(str.constData(), str.size(), base, &ok, mode);

        const double d = locale->parseDouble(str.constData(), str.size(), &ok, mode);
        if (ok && !zIsInf(d) && !zIsNaN(d)) {
            const ZString text = locale->formatDouble(d, 17, ZLocaleData::SignificantDigitsForm, -1,
                                                      ZLocaleData::NoFlags);
            bool back = false;
            FUZZ_CHECK(sameValue(locale->parseDouble(text.constData(), text.size(), &back,
                                                     ZLocaleData::GroupSeparatorsFail), d) && back);
        }
    }
    ZByteArray canonical;
    for (auto mode : {ZLocaleData::IntegerMode, ZLocaleData::DoubleStandardMode,
                      ZLocaleData::DoubleScientificMode})
        (void)locale->validateChars(str, mode, &canonical, base % 8 - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t baseByte = in.byte();
    // Mostly the bases callers use; now and then one of the others.
    static const int common[] = {10, 16, 8, 2, 0, 36};
    const int base = baseByte < 192 ? common[baseByte % 6] : 2 + baseByte % 35;
    const ZLocaleData *locale = &locale_data[in.byte() % locale_data_count];
    const ZByteArray bytes = in.rest();
    const ZString str = ZString::fromUtf8(bytes.constData(), bytes.size());

    checkStrtod(std::string(bytes.constData(), size_t(bytes.size())).c_str());
    checkStringReaders(str, bytes, base);
    checkLocale(locale, str, base);
    return 0;
}
