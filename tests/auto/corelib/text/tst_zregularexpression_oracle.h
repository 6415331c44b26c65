#ifndef TST_ZREGULAREXPRESSION_ORACLE_H
#define TST_ZREGULAREXPRESSION_ORACLE_H

// Direct calls of the 16-bit PCRE library: the oracle the expression tests compare with.

#include "corelib/text/zregularexpression.h"
#include "corelib/text/zstring.h"

#include <pcre.h>

#include <algorithm>
#include <string>
#include <vector>

namespace RegexOracle {

inline ZString zs(const std::u16string &s)
{
    return ZString(reinterpret_cast<const ZChar *>(s.data()), int(s.size()));
}

inline std::string utf8(const ZString &s)
{
    if (s.isNull())
        return "<null>";
    const ZByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

// The compile options each pattern option stands for, written out from the documented table.
inline int pcreCompileOptions(ZRegularExpression::PatternOptions options)
{
    static const struct
    {
        int option;
        int pcre;
    } map[] = {{1, 0x1}, {2, 0x4}, {4, 0x2}, {8, 0x8}, {16, 0x200}, {32, 0x1000}, {64, 0x20000000}};
    int result = PCRE_UTF16;
    for (const auto &m : map) {
        if (int(options) & m.option)
            result |= m.pcre;
    }
    return result;
}

inline int pcreExecOptions(ZRegularExpression::MatchType type, ZRegularExpression::MatchOptions options)
{
    int result = 0;
    if (options & ZRegularExpression::AnchoredAtOffsetOption)
        result |= PCRE_ANCHORED;
    if (type == ZRegularExpression::PartialUnlessComplete)
        result |= PCRE_PARTIAL_SOFT;
    else if (type == ZRegularExpression::PartialAsSoonAsFound)
        result |= PCRE_PARTIAL_HARD;
    return result;
}

// A compiled pattern owned by the test.
class Pattern
{
public:
    Pattern(const std::u16string &pattern, int options)
    {
        const std::u16string text = pattern + u'\0';
        code = pcre16_compile2(reinterpret_cast<PCRE_SPTR16>(text.data()), options, &errorCode, &errorText,
                               &errorOffset, nullptr);
        if (code)
            pcre16_fullinfo(code, nullptr, PCRE_INFO_CAPTURECOUNT, &captureCount);
    }
    ~Pattern()
    {
        if (code)
            pcre16_free(code);
    }
    Pattern(const Pattern &) = delete;
    Pattern &operator=(const Pattern &) = delete;

    pcre16 *code = nullptr;
    int errorCode = 0;
    const char *errorText = nullptr;
    int errorOffset = -1;
    int captureCount = 0;
};

// One outcome: the return code and the offset pairs that code makes valid.
struct Outcome
{
    int rc = 0;
    std::vector<int> offsets;
};

inline Outcome exec(const Pattern &p, const std::u16string &subject, int offset, int options)
{
    Outcome out;
    std::vector<int> ovector(size_t(3 * (p.captureCount + 1)));
    out.rc = pcre16_exec(p.code, nullptr, reinterpret_cast<PCRE_SPTR16>(subject.data()), int(subject.size()),
                         offset, options, ovector.data(), int(ovector.size()));
    const int pairs = out.rc > 0 ? out.rc : (out.rc == PCRE_ERROR_PARTIAL ? 1 : 0);
    out.offsets.assign(ovector.begin(), ovector.begin() + 2 * pairs);
    return out;
}

inline bool crLfNewlines(const Pattern &p)
{
    unsigned long options = 0;
    pcre16_fullinfo(p.code, nullptr, PCRE_INFO_OPTIONS, &options);
    unsigned long nl = options & 0x00700000;
    if (nl == 0) {
        int config = 0;
        pcre16_config(PCRE_CONFIG_NEWLINE, &config);
        nl = config == 3338 ? 0x00300000 : config == -1 ? 0x00400000 : config == -2 ? 0x00500000 : 0;
    }
    return nl == 0x00300000 || nl == 0x00400000 || nl == 0x00500000;
}

// The successive matches of a global walk: after an empty match a non-empty one at the
// same place is tried first, else the walk steps one position on (CR LF and surrogate
// pairs count as one). The last entry is the outcome that ended the walk.
inline std::vector<Outcome> globalWalk(const Pattern &p, const std::u16string &subject, int offset, int options)
{
    std::vector<Outcome> walk;
    const bool crlf = crLfNewlines(p);
    const int length = int(subject.size());
    if (offset < 0)
        offset += length;
    if (offset < 0 || offset > length)
        return walk;
    bool previousEmpty = false;
    for (int guard = 0; guard < 4 * length + 16; ++guard) {
        Outcome out;
        if (previousEmpty) {
            out = exec(p, subject, offset, options | PCRE_NOTEMPTY_ATSTART | PCRE_ANCHORED);
            if (out.rc == PCRE_ERROR_NOMATCH) {
                ++offset;
                if (crlf && offset < length && subject[size_t(offset - 1)] == u'\r' && subject[size_t(offset)] == u'\n')
                    ++offset;
                else if (offset < length && subject[size_t(offset)] >= 0xDC00 && subject[size_t(offset)] <= 0xDFFF)
                    ++offset;
                out = exec(p, subject, offset, options);
            }
        } else {
            out = exec(p, subject, offset, options);
        }
        // By design the walk stops where a partial match would follow a partial match
        // without moving on (a lookbehind can make the library repeat it forever).
        if (!walk.empty() && walk.back().rc == PCRE_ERROR_PARTIAL && out.rc == PCRE_ERROR_PARTIAL
            && out.offsets[1] <= walk.back().offsets[1]) {
            out.rc = PCRE_ERROR_NOMATCH;
            out.offsets.clear();
        }
        walk.push_back(out);
        if (out.rc <= 0 && out.rc != PCRE_ERROR_PARTIAL)
            break;
        previousEmpty = out.rc > 0 && out.offsets[0] == out.offsets[1];
        // By design the walk goes on from the start when \K put it after the end.
        offset = std::max(out.offsets[0], out.offsets[1]);
    }
    return walk;
}

} // namespace RegexOracle

#endif // TST_ZREGULAREXPRESSION_ORACLE_H
