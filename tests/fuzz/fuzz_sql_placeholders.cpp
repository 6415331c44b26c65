// Placeholder parsing of SQL statement texts.
//
// Input: one byte choosing the database kind (3 makes brackets plain), then UTF-8 text.
// Both translations and the emulated substitution run over it. Invariants: every named
// placeholder recorded is at its position in the text; turning named placeholders into
// "?" adds exactly one marker outside quotes per placeholder; emulated execution writes
// a value at every marker and at every named placeholder and nowhere else.

#include "fuzz_common.h"

#include "sql/kernel/zsqlresult.h"
#include "sql/kernel/zsqlresult_p.h"

#include <cstdint>

namespace {

class KindDriver : public ZSqlDriver
{
public:
    explicit KindDriver(int kind) { setDbmsKind(kind); }
    bool hasFeature(DriverFeature) const override { return false; }
    bool open(const ZString &, const ZString &, const ZString &, const ZString &, int, const ZString &) override
    {
        return true;
    }
    void close() override {}
    ZSqlResult *createResult() const override { return nullptr; }
};

// Records the text that emulated execution hands to the database.
class CaptureResult : public ZSqlResult
{
public:
    explicit CaptureResult(const ZSqlDriver *d) : ZSqlResult(d) {}
    using ZSqlResult::addBindValue;
    using ZSqlResult::bindValue;
    using ZSqlResult::exec;
    using ZSqlResult::savePrepare;
    ZString ran;

protected:
    ZVariant data(int) override { return ZVariant(); }
    bool isNull(int) override { return true; }
    bool reset(const ZString &text) override
    {
        ran = text;
        return true;
    }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const int kind = in.byte() % 4;
    const ZString text = ZString::fromUtf8(in.bytes(in.remaining()));
    KindDriver driver(kind);

    ZSqlResultPrivate parser;
    parser.driver = &driver;
    const ZVector<int> markers = parser.positionalMarkers(text);
    for (int m : markers)
        FUZZ_CHECK(text.at(m) == ZLatin1Char('?'));
    const ZString positional = parser.namedToPositionalBinding(text);
    int previous = -1;
    int removed = 0;
    for (const ZSqlPlaceholder &h : parser.holders) {
        FUZZ_CHECK(h.position > previous && h.position < text.size());
        FUZZ_CHECK(text.mid(h.position, h.name.size()) == h.name);
        FUZZ_CHECK(h.name.size() >= 2 && h.name.at(0) == ZLatin1Char(':'));
        previous = h.position;
        removed += h.name.size() - 1;
    }
    FUZZ_CHECK(positional.size() == text.size() - removed);
    FUZZ_CHECK(parser.positionalMarkers(positional).size() == markers.size() + parser.holders.size());
    FUZZ_CHECK(parser.values.size() == parser.holders.size());
    const ZString named = parser.positionalToNamedBinding(text);
    FUZZ_CHECK(named.count(ZLatin1Char('?')) == text.count(ZLatin1Char('?')) - markers.size());

    // Emulated positional binding: every marker outside quotes, and only those, takes "7".
    CaptureResult result(&driver);
    FUZZ_CHECK(result.savePrepare(text));
    for (int i = 0; i < markers.size(); ++i)
        result.addBindValue(7, ZSql::In);
    FUZZ_CHECK(result.exec());
    if (!markers.isEmpty()) {
        ZString expected = text;
        for (int i = markers.size() - 1; i >= 0; --i)
            expected.replace(markers.at(i), 1, ZLatin1String("7"));
        FUZZ_CHECK(result.ran == expected);
    }

    // Emulated named binding: each placeholder's characters become its literal.
    CaptureResult byName(&driver);
    FUZZ_CHECK(byName.savePrepare(text));
    for (const ZSqlPlaceholder &h : parser.holders)
        byName.bindValue(h.name, 7, ZSql::In);
    FUZZ_CHECK(byName.exec());
    if (!parser.holders.isEmpty())
        FUZZ_CHECK(byName.ran.size() == text.size() - removed);
    return 0;
}
