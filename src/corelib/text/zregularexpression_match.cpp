#include "corelib/text/zregularexpression.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zregularexpression_p.h"
#include "corelib/text/zstringlist.h"
#include "corelib/text/zstringref.h"
#include "corelib/thread/zthreadstorage.h"

#include <atomic>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One JIT stack of one thread, made only after that thread overflowed PCRE's default.
struct ZPcreJitStack
{
    ZPcreJitStack() : stack(pcre16_jit_stack_alloc(32 * 1024, 512 * 1024)) {}
    ~ZPcreJitStack()
    {
        if (stack)
            pcre16_jit_stack_free(stack);
    }
    ZPcreJitStack(const ZPcreJitStack &) = delete;
    ZPcreJitStack &operator=(const ZPcreJitStack &) = delete;

    pcre16_jit_stack *stack;
};

typedef ZThreadStorage<ZPcreJitStack *> ZPcreJitStacks;
Z_GLOBAL_STATIC(ZPcreJitStacks, perThreadJitStacks)

// Threads that ever made a stack. PCRE asks for the stack on every JIT match; while no
// thread has one, the answer needs no look-up in thread storage. A thread sees its own
// increment, which is all its own answer depends on.
std::atomic<int> jitStacksMade{0};

int execWithJitStackRetry(const pcre16 *code, const pcre16_extra *extra, PCRE_SPTR16 subject, int length,
                          int startOffset, int options, int *ovector, int ovecsize)
{
    int result = pcre16_exec(code, extra, subject, length, startOffset, options, ovector, ovecsize);
    if (result == PCRE_ERROR_JIT_STACKLIMIT) {
        ZPcreJitStacks *stacks = perThreadJitStacks();
        // A thread with an entry, even an empty one, never retries.
        if (stacks && !stacks->hasLocalData()) {
            stacks->setLocalData(new ZPcreJitStack);
            jitStacksMade.fetch_add(1, std::memory_order_relaxed);
            result = pcre16_exec(code, extra, subject, length, startOffset, options, ovector, ovecsize);
        }
    }
    return result;
}

// Whether units [0, length) are well-formed UTF-16 and offset does not split a pair: then
// PCRE may skip its own check, which walks the subject a unit at a time on every call.
// Anything else is left for PCRE to check, so its error results stay as they are.
bool isCheckedUtf16(const ushort *units, int length, int offset)
{
    int i = 0;
#if defined(__SSE2__)
    // Eight units at a time until one is a surrogate.
    const __m128i mask = _mm_set1_epi16(short(0xf800));
    const __m128i surrogate = _mm_set1_epi16(short(0xd800));
    for (; i + 8 <= length; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, mask), surrogate)))
            break;
    }
#endif
    for (; i < length; ++i) {
        const ushort c = units[i];
        if (!ZChar::isSurrogate(c))
            continue;
        if (!ZChar::isHighSurrogate(c) || i + 1 == length || !ZChar::isLowSurrogate(units[i + 1]))
            return false;
        ++i;
    }
    return offset == 0 || offset >= length || !ZChar::isLowSurrogate(units[offset]);
}

} // namespace

pcre16_jit_stack *zo_regularexpression_jitStackForCurrentThread(void *)
{
    if (jitStacksMade.load(std::memory_order_relaxed) == 0)
        return nullptr;
    ZPcreJitStacks *stacks = perThreadJitStacks();
    if (stacks && stacks->hasLocalData())
        return stacks->localData()->stack;
    return nullptr;
}

ZRegularExpressionMatchPrivate::ZRegularExpressionMatchPrivate(const ZRegularExpression &re,
                                                               const ZString &subject,
                                                               ZRegularExpression::MatchType matchType,
                                                               ZRegularExpression::MatchOptions matchOptions,
                                                               int capturingCount)
    : ZRegularExpressionMatchPrivate(*re.d, subject, matchType, matchOptions, capturingCount)
{
}

ZRegularExpressionMatchPrivate::ZRegularExpressionMatchPrivate(ZRegularExpressionPrivate &re,
                                                               const ZString &subject,
                                                               ZRegularExpression::MatchType matchType,
                                                               ZRegularExpression::MatchOptions matchOptions,
                                                               int capturingCount)
    : ref(0),
      regularExpression(re),
      subject(subject),
      matchType(matchType),
      matchOptions(matchOptions),
      capturedGroupCount(0),
      hasMatch(false),
      hasPartialMatch(false),
      isValid(false)
{
    Z_ASSERT(capturingCount >= 0);
    // PCRE wants two offsets per group plus one working entry per group.
    if (capturingCount > 0)
        capturedOffsets.allocate(capturingCount * 3);
}

ZRegularExpressionMatchPrivate *ZRegularExpressionPrivate::doMatch(
    const ZString &subject, int offset, ZRegularExpression::MatchType matchType,
    ZRegularExpression::MatchOptions matchOptions, bool checkSubject,
    const ZRegularExpressionMatchPrivate *previous) const
{
    if (offset < 0)
        offset += subject.size();

    // The result holds a handle on this private, which keeps it alive.
    ZRegularExpressionPrivate &re = *const_cast<ZRegularExpressionPrivate *>(this);

    if (offset < 0 || offset > subject.size())
        return new ZRegularExpressionMatchPrivate(re, subject, matchType, matchOptions, 0);

    if (!compiledPattern) {
        zWarning("ZRegularExpressionPrivate::doMatch(): called on an invalid ZRegularExpression object");
        return new ZRegularExpressionMatchPrivate(re, subject, matchType, matchOptions, 0);
    }

    if (matchType == ZRegularExpression::MatchNotAttempted) {
        ZRegularExpressionMatchPrivate *result =
            new ZRegularExpressionMatchPrivate(re, subject, matchType, matchOptions, 0);
        result->isValid = true;
        return result;
    }

    ZRegularExpressionMatchPrivate *result =
        new ZRegularExpressionMatchPrivate(re, subject, matchType, matchOptions, capturingCount + 1);

    const_cast<ZRegularExpressionPrivate *>(this)->optimizePattern();
    const pcre16_extra *extra = studyData.loadAcquire();

    int pcreOptions = 0;
    if (matchOptions & ZRegularExpression::AnchoredAtOffsetOption)
        pcreOptions |= PCRE_ANCHORED;
    if (matchType == ZRegularExpression::PartialUnlessComplete)
        pcreOptions |= PCRE_PARTIAL_SOFT;
    else if (matchType == ZRegularExpression::PartialAsSoonAsFound)
        pcreOptions |= PCRE_PARTIAL_HARD;
    PCRE_SPTR16 units = reinterpret_cast<PCRE_SPTR16>(subject.unicode());
    const int length = subject.size();
    // Follow-up matches of a global match: the subject was checked when the walk began.
    if (!checkSubject || isCheckedUtf16(units, length, offset))
        pcreOptions |= PCRE_NO_UTF16_CHECK;

    const bool previousMatchWasEmpty = previous && previous->hasMatch
                                       && previous->capturedOffsets.at(0) == previous->capturedOffsets.at(1);

    int *const offsets = result->capturedOffsets.data();
    const int offsetsSize = result->capturedOffsets.size();

    int pcreResult;
    if (!previousMatchWasEmpty) {
        pcreResult = execWithJitStackRetry(compiledPattern, extra, units, length, offset, pcreOptions, offsets,
                                           offsetsSize);
    } else {
        // After an empty match: a non-empty one starting right here, else step on.
        pcreResult = execWithJitStackRetry(compiledPattern, extra, units, length, offset,
                                           pcreOptions | PCRE_NOTEMPTY_ATSTART | PCRE_ANCHORED, offsets,
                                           offsetsSize);
        if (pcreResult == PCRE_ERROR_NOMATCH) {
            ++offset;
            // Never stop between CR and LF (when they are one newline) or inside a
            // surrogate pair: the unchecked follow-ups rely on it.
            if (crLfNewlines && offset < length && units[offset - 1] == 13 && units[offset] == 10)
                ++offset;
            else if (offset < length && ZChar::isLowSurrogate(units[offset]))
                ++offset;
            // Past the end PCRE refuses the offset, which ends a global walk.
            pcreResult = execWithJitStackRetry(compiledPattern, extra, units, length, offset, pcreOptions,
                                               offsets, offsetsSize);
        }
    }

    Z_ASSERT(pcreResult != 0);
    if (pcreResult > 0) {
        result->isValid = true;
        result->hasMatch = true;
        result->capturedGroupCount = pcreResult;
        result->capturedOffsets.truncate(pcreResult * 2);
    } else {
        result->hasPartialMatch = pcreResult == PCRE_ERROR_PARTIAL;
        result->isValid = pcreResult == PCRE_ERROR_NOMATCH || pcreResult == PCRE_ERROR_PARTIAL;
        if (pcreResult == PCRE_ERROR_PARTIAL) {
            result->capturedGroupCount = 1;
            result->capturedOffsets.truncate(2);
        } else {
            result->capturedGroupCount = 0;
            result->capturedOffsets.clear();
        }
    }
    return result;
}

ZRegularExpressionMatch ZRegularExpressionMatchPrivate::nextMatch() const
{
    Z_ASSERT(isValid);
    Z_ASSERT(hasMatch || hasPartialMatch);
    // \K in a lookahead can put the start after the end: going on from the end would
    // find the same match forever, so the walk goes on from the later of the two.
    const int start = capturedOffsets.at(0);
    const int end = capturedOffsets.at(1);
    ZRegularExpressionMatchPrivate *next = regularExpression.d->doMatch(
        subject, start > end ? start : end, matchType, matchOptions, false, this);
    // A partial match runs to the end of the subject. A lookbehind lets the attempt from
    // there report the same partial match again, forever: that ends the walk instead.
    if (hasPartialMatch && next->hasPartialMatch && next->capturedOffsets.at(1) <= end) {
        next->hasPartialMatch = false;
        next->capturedGroupCount = 0;
        next->capturedOffsets.clear();
    }
    return ZRegularExpressionMatch(*next);
}

// ---------------------------------------------------------------------------------------

ZRegularExpressionMatch ZRegularExpression::match(const ZString &subject, int offset, MatchType matchType,
                                                  MatchOptions matchOptions) const
{
    d->ensureCompiled();
    ZRegularExpressionMatchPrivate *priv = d->doMatch(subject, offset, matchType, matchOptions, true, nullptr);
    return ZRegularExpressionMatch(*priv);
}

ZRegularExpressionMatchIterator ZRegularExpression::globalMatch(const ZString &subject, int offset,
                                                                MatchType matchType,
                                                                MatchOptions matchOptions) const
{
    ZRegularExpressionMatchIteratorPrivate *priv = new ZRegularExpressionMatchIteratorPrivate(
        *this, matchType, matchOptions, match(subject, offset, matchType, matchOptions));
    return ZRegularExpressionMatchIterator(*priv);
}

// ---------------------------------------------------------------------------------------

ZRegularExpressionMatch::ZRegularExpressionMatch()
    : d(new ZRegularExpressionMatchPrivate(ZRegularExpression(), ZString(), ZRegularExpression::MatchNotAttempted,
                                           ZRegularExpression::DefaultMatchOptions, 0))
{
    d->ref.ref();
    d->isValid = true;
}

// Every caller hands over a private just made, which no other thread has seen: its count
// is set rather than incremented.
ZRegularExpressionMatch::ZRegularExpressionMatch(ZRegularExpressionMatchPrivate &dd) : d(&dd)
{
    Z_ASSERT(d->ref.load() == 0);
    d->ref.store(1);
}

ZRegularExpressionMatch::ZRegularExpressionMatch(const ZRegularExpressionMatch &match) : d(match.d)
{
    d->ref.ref();
}

ZRegularExpressionMatch::~ZRegularExpressionMatch()
{
    // The only holder (the usual case) needs no atomic decrement: nobody else can take a
    // reference to a private only this object reaches.
    if (d->ref.loadAcquire() == 1 || !d->ref.deref())
        delete d;
}

ZRegularExpressionMatch &ZRegularExpressionMatch::operator=(const ZRegularExpressionMatch &match)
{
    ZRegularExpressionMatch copy(match);
    swap(copy);
    return *this;
}

ZRegularExpression ZRegularExpressionMatch::regularExpression() const
{
    return d->regularExpression;
}

ZRegularExpression::MatchType ZRegularExpressionMatch::matchType() const
{
    return d->matchType;
}

ZRegularExpression::MatchOptions ZRegularExpressionMatch::matchOptions() const
{
    return d->matchOptions;
}

bool ZRegularExpressionMatch::hasMatch() const
{
    return d->hasMatch;
}

bool ZRegularExpressionMatch::hasPartialMatch() const
{
    return d->hasPartialMatch;
}

bool ZRegularExpressionMatch::isValid() const
{
    return d->isValid;
}

int ZRegularExpressionMatch::lastCapturedIndex() const
{
    return d->capturedGroupCount - 1;
}

int ZRegularExpressionMatch::capturedStart(int nth) const
{
    if (nth < 0 || nth > lastCapturedIndex())
        return -1;
    return d->capturedOffsets.at(nth * 2);
}

int ZRegularExpressionMatch::capturedEnd(int nth) const
{
    if (nth < 0 || nth > lastCapturedIndex())
        return -1;
    return d->capturedOffsets.at(nth * 2 + 1);
}

int ZRegularExpressionMatch::capturedLength(int nth) const
{
    return capturedEnd(nth) - capturedStart(nth);
}

ZString ZRegularExpressionMatch::captured(int nth) const
{
    const int start = capturedStart(nth);
    if (start == -1)
        return ZString();
    return d->subject.mid(start, capturedLength(nth));
}

ZStringRef ZRegularExpressionMatch::capturedRef(int nth) const
{
    const int start = capturedStart(nth);
    if (start == -1)
        return ZStringRef();
    // midRef clamps the negative length a \K in a lookahead can give.
    return d->subject.midRef(start, capturedLength(nth));
}

ZStringList ZRegularExpressionMatch::capturedTexts() const
{
    ZStringList texts;
    for (int i = 0; i <= lastCapturedIndex(); ++i)
        texts.append(captured(i));
    return texts;
}

namespace {
bool emptyName(const ZString &name, const char *member)
{
    if (!name.isEmpty())
        return false;
    zWarning("ZRegularExpressionMatch::%s: empty capturing group name passed", member);
    return true;
}
} // namespace

ZString ZRegularExpressionMatch::captured(const ZString &name) const
{
    if (emptyName(name, "captured"))
        return ZString();
    const int nth = d->regularExpression.d->indexOfCaptureName(name);
    return nth == -1 ? ZString() : captured(nth);
}

ZStringRef ZRegularExpressionMatch::capturedRef(const ZString &name) const
{
    if (emptyName(name, "capturedRef"))
        return ZStringRef();
    const int nth = d->regularExpression.d->indexOfCaptureName(name);
    return nth == -1 ? ZStringRef() : capturedRef(nth);
}

int ZRegularExpressionMatch::capturedStart(const ZString &name) const
{
    if (emptyName(name, "capturedStart"))
        return -1;
    const int nth = d->regularExpression.d->indexOfCaptureName(name);
    return nth == -1 ? -1 : capturedStart(nth);
}

int ZRegularExpressionMatch::capturedLength(const ZString &name) const
{
    if (emptyName(name, "capturedLength"))
        return 0;
    const int nth = d->regularExpression.d->indexOfCaptureName(name);
    return nth == -1 ? 0 : capturedLength(nth);
}

int ZRegularExpressionMatch::capturedEnd(const ZString &name) const
{
    if (emptyName(name, "capturedEnd"))
        return -1;
    const int nth = d->regularExpression.d->indexOfCaptureName(name);
    return nth == -1 ? -1 : capturedEnd(nth);
}

ZDebug operator<<(ZDebug debug, const ZRegularExpressionMatch &match)
{
    debug.nospace() << "ZRegularExpressionMatch(";
    if (!match.isValid()) {
        debug << "Invalid)";
        return debug.space();
    }
    debug << "Valid";
    if (match.hasMatch()) {
        debug << ", has match: ";
        for (int i = 0; i <= match.lastCapturedIndex(); ++i) {
            debug << i << ":(" << match.capturedStart(i) << ", " << match.capturedEnd(i) << ", "
                  << match.captured(i) << ")";
            if (i < match.lastCapturedIndex())
                debug << ", ";
        }
    } else if (match.hasPartialMatch()) {
        debug << ", has partial match: (" << match.capturedStart(0) << ", " << match.capturedEnd(0) << ", "
              << match.captured(0) << ")";
    } else {
        debug << ", no match";
    }
    debug << ")";
    return debug.space();
}

// ---------------------------------------------------------------------------------------

ZRegularExpressionMatchIteratorPrivate::ZRegularExpressionMatchIteratorPrivate(
    const ZRegularExpression &re, ZRegularExpression::MatchType matchType,
    ZRegularExpression::MatchOptions matchOptions, const ZRegularExpressionMatch &next)
    : ref(0), pendingMatch(next), regularExpression(re), matchType(matchType), matchOptions(matchOptions)
{
}

bool ZRegularExpressionMatchIteratorPrivate::hasNext() const
{
    return pendingMatch.isValid() && (pendingMatch.hasMatch() || pendingMatch.hasPartialMatch());
}

ZRegularExpressionMatchIterator::ZRegularExpressionMatchIterator()
    : d(new ZRegularExpressionMatchIteratorPrivate(ZRegularExpression(), ZRegularExpression::MatchNotAttempted,
                                                   ZRegularExpression::DefaultMatchOptions,
                                                   ZRegularExpressionMatch()))
{
    d->ref.ref();
}

ZRegularExpressionMatchIterator::ZRegularExpressionMatchIterator(ZRegularExpressionMatchIteratorPrivate &dd)
    : d(&dd)
{
    d->ref.ref();
}

ZRegularExpressionMatchIterator::ZRegularExpressionMatchIterator(const ZRegularExpressionMatchIterator &iterator)
    : d(iterator.d)
{
    d->ref.ref();
}

ZRegularExpressionMatchIterator::~ZRegularExpressionMatchIterator()
{
    if (!d->ref.deref())
        delete d;
}

ZRegularExpressionMatchIterator &
ZRegularExpressionMatchIterator::operator=(const ZRegularExpressionMatchIterator &iterator)
{
    ZRegularExpressionMatchIterator copy(iterator);
    swap(copy);
    return *this;
}

void ZRegularExpressionMatchIterator::detach()
{
    if (d->ref.load() == 1)
        return;
    ZRegularExpressionMatchIteratorPrivate *copy = new ZRegularExpressionMatchIteratorPrivate(
        d->regularExpression, d->matchType, d->matchOptions, d->pendingMatch);
    copy->ref.ref();
    if (!d->ref.deref())
        delete d;
    d = copy;
}

bool ZRegularExpressionMatchIterator::isValid() const
{
    return d->pendingMatch.isValid();
}

bool ZRegularExpressionMatchIterator::hasNext() const
{
    return d->hasNext();
}

ZRegularExpressionMatch ZRegularExpressionMatchIterator::peekNext() const
{
    if (!hasNext())
        zWarning("ZRegularExpressionMatchIterator::peekNext() called on an iterator already at end");
    return d->pendingMatch;
}

ZRegularExpressionMatch ZRegularExpressionMatchIterator::next()
{
    if (!hasNext()) {
        zWarning("ZRegularExpressionMatchIterator::next() called on an iterator already at end");
        return d->pendingMatch;
    }
    detach();
    const ZRegularExpressionMatch current = d->pendingMatch;
    d->pendingMatch = current.d->nextMatch();
    return current;
}

ZRegularExpression ZRegularExpressionMatchIterator::regularExpression() const
{
    return d->regularExpression;
}

ZRegularExpression::MatchType ZRegularExpressionMatchIterator::matchType() const
{
    return d->matchType;
}

ZRegularExpression::MatchOptions ZRegularExpressionMatchIterator::matchOptions() const
{
    return d->matchOptions;
}
