#ifndef ZTEXTBOUNDARYFINDER_H
#define ZTEXTBOUNDARYFINDER_H

#include "corelib/global/zflags.h"
#include "corelib/global/zglobal.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"

// Walks the grapheme cluster, word, sentence or line-break boundaries of a text.
// Positions run from 0 to length; a walk past either end leaves the position at -1.
class Z_CORE_EXPORT ZTextBoundaryFinder
{
public:
    enum BoundaryType { Grapheme, Word, Sentence, Line };

    enum BoundaryReason {
        NotAtBoundary = 0,
        BreakOpportunity = 0x1f,
        StartOfItem = 0x20,
        EndOfItem = 0x40,
        MandatoryBreak = 0x80,
        SoftHyphen = 0x100
    };
    Z_DECLARE_FLAGS(BoundaryReasons, BoundaryReason)

    ZTextBoundaryFinder();
    ZTextBoundaryFinder(const ZTextBoundaryFinder &other);
    ZTextBoundaryFinder &operator=(const ZTextBoundaryFinder &other);
    ~ZTextBoundaryFinder();

    ZTextBoundaryFinder(BoundaryType type, const ZString &string);
    // chars is not copied and must outlive the finder. A buffer of at least length + 1
    // bytes is used for the attributes instead of an allocation.
    ZTextBoundaryFinder(BoundaryType type, const ZChar *chars, int length,
                        uchar *buffer = nullptr, int bufferSize = 0);

    inline bool isValid() const noexcept { return attributes != nullptr; }
    inline BoundaryType type() const noexcept { return t; }
    ZString string() const;

    void toStart() noexcept { pos = 0; }
    void toEnd() noexcept { pos = length; }
    int position() const noexcept { return pos; }
    void setPosition(int position) noexcept;

    int toNextBoundary() noexcept;
    int toPreviousBoundary() noexcept;

    bool isAtBoundary() const noexcept;
    BoundaryReasons boundaryReasons() const noexcept;

private:
    bool isBoundaryAt(int position) const noexcept;
    void computeAttributes();

    BoundaryType t;
    ZString s;
    const ZChar *chars;
    int length;
    int pos;
    uint freePrivate : 1;
    uint unused : 31;
    uchar *attributes;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZTextBoundaryFinder::BoundaryReasons)

#endif // ZTEXTBOUNDARYFINDER_H
