#ifndef ZREGEXP_H
#define ZREGEXP_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zonamespace.h"
#include "corelib/text/zstring.h"

class ZDataStream;
class ZStringList;
class ZRegExpEngine;
struct ZRegExpPrivate;

// The framework's own regular expression: a compiled automaton run over UTF-16 text,
// leftmost match, longest by default. Copies share the compiled engine; each object
// keeps its own match state, so one object must not be used from two threads at once.
class Z_CORE_EXPORT ZRegExp
{
public:
    enum PatternSyntax {
        StandardRegExp = 0,
        GlobPattern = 1,
        LiteralText = 2,
        GreedyRegExp = 3,
        EscapableGlobPattern = 4,
        XmlSchemaRegExp = 5
    };
    enum CaretMode { CaretAtStringStart = 0, CaretAtSearchOffset = 1, CaretNeverMatches = 2 };

    ZRegExp();
    explicit ZRegExp(const ZString &pattern, Zo::CaseSensitivity cs = Zo::CaseSensitive,
                     PatternSyntax syntax = StandardRegExp);
    ZRegExp(const ZRegExp &rx);
    ~ZRegExp();
    ZRegExp &operator=(const ZRegExp &rx);
    ZRegExp &operator=(ZRegExp &&other) noexcept { swap(other); return *this; }
    void swap(ZRegExp &other) noexcept { ZRegExpPrivate *t = d; d = other.d; other.d = t; }

    bool operator==(const ZRegExp &rx) const;
    inline bool operator!=(const ZRegExp &rx) const { return !operator==(rx); }

    bool isEmpty() const;
    bool isValid() const;
    ZString pattern() const;
    void setPattern(const ZString &pattern);
    Zo::CaseSensitivity caseSensitivity() const;
    void setCaseSensitivity(Zo::CaseSensitivity cs);
    PatternSyntax patternSyntax() const;
    void setPatternSyntax(PatternSyntax syntax);
    bool isMinimal() const;
    void setMinimal(bool minimal);

    bool exactMatch(const ZString &str) const;
    int indexIn(const ZString &str, int offset = 0, CaretMode caretMode = CaretAtStringStart) const;
    int lastIndexIn(const ZString &str, int offset = -1, CaretMode caretMode = CaretAtStringStart) const;
    int matchedLength() const;
    int captureCount() const;
    ZStringList capturedTexts() const;
    ZString cap(int nth = 0) const;
    int pos(int nth = 0) const;
    ZString errorString() const;

    static ZString escape(const ZString &str);

private:
    friend Z_CORE_EXPORT const ZRegExpEngine *zo_regexp_engine(const ZRegExp &rx);
    ZRegExpPrivate *d;
};

Z_DECLARE_TYPEINFO(ZRegExp, Z_RELOCATABLE_TYPE);

Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &out, const ZRegExp &rx);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &in, ZRegExp &rx);

// The pattern rewritten into the engine's own regular-expression syntax.
Z_CORE_EXPORT ZString zo_regexp_toCanonical(const ZString &pattern, ZRegExp::PatternSyntax syntax);

#endif // ZREGEXP_H
