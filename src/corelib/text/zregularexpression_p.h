#ifndef ZREGULAREXPRESSION_P_H
#define ZREGULAREXPRESSION_P_H

// Shared state of a Perl-compatible expression and of its match results.
//  1. A private is compiled lazily under its mutex; the compiled pattern changes only
//     after a setter marked it dirty, and setters on shared handles detach first.
//  2. The study block is published with a release store and read by matchers with an
//     acquire load, without the mutex.
//  3. Match results and iterators hold a handle on the private, so later changes to the
//     caller's expression never reach a running iteration.

#include "corelib/text/zregularexpression.h"
#include "corelib/text/zstring.h"
#include "corelib/thread/zatomic.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zvector.h"

#include <pcre.h>

#include <atomic>

// The offsets PCRE fills for one match. Patterns with up to nine groups keep them in the
// match itself, so a match costs one allocation.
class ZRegularExpressionOffsets
{
public:
    ZRegularExpressionOffsets() : m_data(m_inline), m_size(0) {}
    ~ZRegularExpressionOffsets()
    {
        if (m_data != m_inline)
            ::free(m_data);
    }
    Z_DISABLE_COPY(ZRegularExpressionOffsets)

    // Room for n entries, contents undefined; called once, on an empty object.
    void allocate(int n)
    {
        Z_ASSERT(m_size == 0 && n >= 0);
        if (n > InlineSize) {
            m_data = static_cast<int *>(::malloc(size_t(n) * sizeof(int)));
            Z_CHECK_PTR(m_data);
        }
        m_size = n;
    }
    void truncate(int n)
    {
        Z_ASSERT(n >= 0 && n <= m_size);
        m_size = n;
    }
    void clear() { m_size = 0; }

    int size() const { return m_size; }
    int *data() { return m_data; }
    int at(int i) const
    {
        Z_ASSERT(i >= 0 && i < m_size);
        return m_data[i];
    }

private:
    enum { InlineSize = 30 };
    int *m_data;
    int m_size;
    int m_inline[InlineSize];
};

struct ZRegularExpressionPrivate
{
    enum { StudyAfterUseCount = 10 };

    ZRegularExpressionPrivate();
    // A detach copies the pattern and the options only: the copy compiles on its own.
    ZRegularExpressionPrivate(const ZRegularExpressionPrivate &other);
    ~ZRegularExpressionPrivate();
    ZRegularExpressionPrivate &operator=(const ZRegularExpressionPrivate &) = delete;

    // Compiles when a setter asked for it; once done, readers see the compiled state
    // through an acquire load without taking the mutex.
    void ensureCompiled()
    {
        if (Z_UNLIKELY(needsCompile.load(std::memory_order_acquire)))
            compilePattern();
    }

    void compilePattern();
    void discardCompiledPattern();
    void getPatternInfo();
    void optimizePattern();

    // Builds a new match private with a reference count of 0.
    ZRegularExpressionMatchPrivate *doMatch(const ZString &subject, int offset,
                                            ZRegularExpression::MatchType matchType,
                                            ZRegularExpression::MatchOptions matchOptions,
                                            bool checkSubject,
                                            const ZRegularExpressionMatchPrivate *previous) const;

    int indexOfCaptureName(const ZString &name) const;

    static int toPcreOptions(ZRegularExpression::PatternOptions options);

    ZAtomicInt ref;
    ZRegularExpression::PatternOptions patternOptions;
    ZString pattern;
    ZMutex mutex;
    pcre16 *compiledPattern;
    ZAtomicPointer<pcre16_extra> studyData;
    const char *compileErrorText;
    int compileErrorOffset;
    int capturingCount;
    unsigned int usageCount;
    bool crLfNewlines;
    // Written under the mutex; cleared with a release store once the compiled state is set.
    std::atomic<bool> needsCompile;
};

struct ZRegularExpressionMatchPrivate
{
    ZRegularExpressionMatchPrivate(const ZRegularExpression &re, const ZString &subject,
                                   ZRegularExpression::MatchType matchType,
                                   ZRegularExpression::MatchOptions matchOptions, int capturingCount);
    // Takes its handle straight from the private, saving a handle copy per match.
    ZRegularExpressionMatchPrivate(ZRegularExpressionPrivate &re, const ZString &subject,
                                   ZRegularExpression::MatchType matchType,
                                   ZRegularExpression::MatchOptions matchOptions, int capturingCount);

    ZRegularExpressionMatch nextMatch() const;

    ZAtomicInt ref;
    ZRegularExpression regularExpression;
    ZString subject;
    // (start, end) pairs per group; -1, -1 for a group that took no part.
    ZRegularExpressionOffsets capturedOffsets;
    ZRegularExpression::MatchType matchType;
    ZRegularExpression::MatchOptions matchOptions;
    int capturedGroupCount;
    bool hasMatch;
    bool hasPartialMatch;
    bool isValid;
};

struct ZRegularExpressionMatchIteratorPrivate
{
    ZRegularExpressionMatchIteratorPrivate(const ZRegularExpression &re,
                                           ZRegularExpression::MatchType matchType,
                                           ZRegularExpression::MatchOptions matchOptions,
                                           const ZRegularExpressionMatch &next);

    bool hasNext() const;

    ZAtomicInt ref;
    ZRegularExpressionMatch pendingMatch;
    ZRegularExpression regularExpression;
    ZRegularExpression::MatchType matchType;
    ZRegularExpression::MatchOptions matchOptions;
};

// For tests: the private an expression holds (compile state, study block, newline mode).
Z_CORE_EXPORT ZRegularExpressionPrivate *zo_regularexpression_private(const ZRegularExpression &re);
// For tests: whether studies request JIT code in this process (read once from the environment).
Z_CORE_EXPORT bool zo_regularexpression_jitEnabled();

#endif // ZREGULAREXPRESSION_P_H
