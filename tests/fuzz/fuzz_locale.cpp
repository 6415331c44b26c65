// Locales built from arbitrary names and read from arbitrary data streams, and their
// number, currency, list and quotation texts. A locale found by name names itself: its
// BCP 47 name leads back to the same record, and its number text reads back.
//
// Input: a selector byte, then a name up to a NUL, then the bytes of a data stream.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zstringlist.h"

#include <cstdint>

namespace {

void checkLocale(const ZLocale &locale, zint64 value)
{
    ZLocale back(locale.bcp47Name());
    back.setNumberOptions(locale.numberOptions());
    FUZZ_CHECK(back == locale);
    FUZZ_CHECK(!locale.name().isEmpty());
    FUZZ_CHECK(!locale.uiLanguages().isEmpty());

    bool ok = false;
    FUZZ_CHECK(locale.toLongLong(locale.toString(zlonglong(value)), &ok) == value);
    FUZZ_CHECK(ok);
    FUZZ_CHECK(locale.toULongLong(locale.toString(zulonglong(value)), &ok) == zuint64(value));
    FUZZ_CHECK(ok);

    const ZString money = locale.toCurrencyString(zlonglong(value));
    FUZZ_CHECK(!money.isEmpty());
    locale.toCurrencyString(double(value) / 7.0, ZString());

    ZStringList items;
    items << locale.name() << ZString::fromLatin1("%1") << locale.bcp47Name();
    const ZString joined = locale.createSeparatedList(items);
    FUZZ_CHECK(joined.contains(locale.name()));
    FUZZ_CHECK(locale.quoteString(locale.name()).contains(locale.name()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t selector = in.byte();
    zint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = zint64(zuint64(value) << 8 | in.byte());

    const ZString name = (selector & 1) ? fuzzUtf16(in.untilNul()) : ZString::fromUtf8(in.untilNul());
    ZLocale byName(name);
    if (selector & 2)
        byName.setNumberOptions(ZLocale::OmitGroupSeparator);
    checkLocale(byName, value);

    ZDataStream stream(in.rest());
    ZLocale streamed(ZString::fromLatin1("de_DE"));
    stream >> streamed;
    checkLocale(streamed, value);
    return 0;
}
