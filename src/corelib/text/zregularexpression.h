#ifndef ZREGULAREXPRESSION_H
#define ZREGULAREXPRESSION_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zflags.h"
#include "corelib/text/zstring.h"

class ZDataStream;
class ZDebug;
class ZStringList;
class ZStringRef;
class ZRegularExpressionMatch;
class ZRegularExpressionMatchIterator;
struct ZRegularExpressionPrivate;
struct ZRegularExpressionMatchPrivate;
struct ZRegularExpressionMatchIteratorPrivate;

// A Perl-compatible regular expression over UTF-16 text. Compiled on first use;
// copies share the compiled pattern, and only the setters detach. One object may be
// matched from several threads at once.
class Z_CORE_EXPORT ZRegularExpression
{
public:
    enum PatternOption {
        NoPatternOption = 0x0000,
        CaseInsensitiveOption = 0x0001,
        DotMatchesEverythingOption = 0x0002,
        MultilineOption = 0x0004,
        ExtendedPatternSyntaxOption = 0x0008,
        InvertedGreedinessOption = 0x0010,
        DontCaptureOption = 0x0020,
        UseUnicodePropertiesOption = 0x0040
    };
    Z_DECLARE_FLAGS(PatternOptions, PatternOption)

    enum MatchType {
        CompleteMatchOnly = 0,
        PartialUnlessComplete = 1,
        PartialAsSoonAsFound = 2,
        MatchNotAttempted = 3
    };

    enum MatchOption {
        DefaultMatchOptions = 0x0000,
        AnchoredAtOffsetOption = 0x0001
    };
    Z_DECLARE_FLAGS(MatchOptions, MatchOption)

    ZRegularExpression();
    explicit ZRegularExpression(const ZString &pattern, PatternOptions options = NoPatternOption);
    ZRegularExpression(const ZRegularExpression &re);
    ~ZRegularExpression();
    ZRegularExpression &operator=(const ZRegularExpression &re);
    ZRegularExpression &operator=(ZRegularExpression &&re) noexcept { swap(re); return *this; }
    void swap(ZRegularExpression &other) noexcept
    {
        ZRegularExpressionPrivate *t = d;
        d = other.d;
        other.d = t;
    }

    PatternOptions patternOptions() const;
    void setPatternOptions(PatternOptions options);

    ZString pattern() const;
    void setPattern(const ZString &pattern);

    bool isValid() const;
    int patternErrorOffset() const;
    ZString errorString() const;

    int captureCount() const;
    ZStringList namedCaptureGroups() const;

    ZRegularExpressionMatch match(const ZString &subject, int offset = 0,
                                  MatchType matchType = CompleteMatchOnly,
                                  MatchOptions matchOptions = DefaultMatchOptions) const;
    ZRegularExpressionMatchIterator globalMatch(const ZString &subject, int offset = 0,
                                                MatchType matchType = CompleteMatchOnly,
                                                MatchOptions matchOptions = DefaultMatchOptions) const;

    static ZString escape(const ZString &str);

    bool operator==(const ZRegularExpression &re) const;
    inline bool operator!=(const ZRegularExpression &re) const { return !operator==(re); }

private:
    explicit ZRegularExpression(ZRegularExpressionPrivate &dd);
    void detach();

    friend struct ZRegularExpressionPrivate;
    friend struct ZRegularExpressionMatchPrivate;
    friend class ZRegularExpressionMatch;
    friend class ZRegularExpressionMatchIterator;
    friend Z_CORE_EXPORT ZRegularExpressionPrivate *zo_regularexpression_private(const ZRegularExpression &re);

    ZRegularExpressionPrivate *d;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZRegularExpression::PatternOptions)
Z_DECLARE_OPERATORS_FOR_FLAGS(ZRegularExpression::MatchOptions)
Z_DECLARE_TYPEINFO(ZRegularExpression, Z_RELOCATABLE_TYPE);

Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &out, const ZRegularExpression &re);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &in, ZRegularExpression &re);
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZRegularExpression &re);
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, ZRegularExpression::PatternOptions patternOptions);

// The outcome of one match attempt. Built once and never changed afterwards; keeps the
// subject alive, so references into it stay valid while the result lives.
class Z_CORE_EXPORT ZRegularExpressionMatch
{
public:
    ZRegularExpressionMatch();
    ZRegularExpressionMatch(const ZRegularExpressionMatch &match);
    ~ZRegularExpressionMatch();
    ZRegularExpressionMatch &operator=(const ZRegularExpressionMatch &match);
    ZRegularExpressionMatch &operator=(ZRegularExpressionMatch &&match) noexcept
    {
        swap(match);
        return *this;
    }
    void swap(ZRegularExpressionMatch &other) noexcept
    {
        ZRegularExpressionMatchPrivate *t = d;
        d = other.d;
        other.d = t;
    }

    ZRegularExpression regularExpression() const;
    ZRegularExpression::MatchType matchType() const;
    ZRegularExpression::MatchOptions matchOptions() const;

    bool hasMatch() const;
    bool hasPartialMatch() const;
    bool isValid() const;

    int lastCapturedIndex() const;

    ZString captured(int nth = 0) const;
    ZStringRef capturedRef(int nth = 0) const;
    ZString captured(const ZString &name) const;
    ZStringRef capturedRef(const ZString &name) const;
    ZStringList capturedTexts() const;

    int capturedStart(int nth = 0) const;
    int capturedLength(int nth = 0) const;
    int capturedEnd(int nth = 0) const;
    int capturedStart(const ZString &name) const;
    int capturedLength(const ZString &name) const;
    int capturedEnd(const ZString &name) const;

private:
    explicit ZRegularExpressionMatch(ZRegularExpressionMatchPrivate &dd);

    friend struct ZRegularExpressionPrivate;
    friend struct ZRegularExpressionMatchPrivate;
    friend class ZRegularExpression;
    friend class ZRegularExpressionMatchIterator;

    ZRegularExpressionMatchPrivate *d;
};

Z_DECLARE_TYPEINFO(ZRegularExpressionMatch, Z_RELOCATABLE_TYPE);

Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZRegularExpressionMatch &match);

// Walks the successive non-overlapping matches of one global match. The next match is
// always computed ahead; copies advance independently.
class Z_CORE_EXPORT ZRegularExpressionMatchIterator
{
public:
    ZRegularExpressionMatchIterator();
    ZRegularExpressionMatchIterator(const ZRegularExpressionMatchIterator &iterator);
    ~ZRegularExpressionMatchIterator();
    ZRegularExpressionMatchIterator &operator=(const ZRegularExpressionMatchIterator &iterator);
    ZRegularExpressionMatchIterator &operator=(ZRegularExpressionMatchIterator &&iterator) noexcept
    {
        swap(iterator);
        return *this;
    }
    void swap(ZRegularExpressionMatchIterator &other) noexcept
    {
        ZRegularExpressionMatchIteratorPrivate *t = d;
        d = other.d;
        other.d = t;
    }

    bool isValid() const;
    bool hasNext() const;
    ZRegularExpressionMatch next();
    ZRegularExpressionMatch peekNext() const;

    ZRegularExpression regularExpression() const;
    ZRegularExpression::MatchType matchType() const;
    ZRegularExpression::MatchOptions matchOptions() const;

private:
    explicit ZRegularExpressionMatchIterator(ZRegularExpressionMatchIteratorPrivate &dd);
    void detach();

    friend class ZRegularExpression;

    ZRegularExpressionMatchIteratorPrivate *d;
};

Z_DECLARE_TYPEINFO(ZRegularExpressionMatchIterator, Z_RELOCATABLE_TYPE);

#endif // ZREGULAREXPRESSION_H
