#include "corelib/text/zregularexpression.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zregularexpression_p.h"
#include "corelib/text/zstringlist.h"

#include <atomic>

namespace {
// 0 unknown, 1 off, 2 on; any two computations agree, so a race only repeats the work.
std::atomic<int> jitState{0};

bool jitEnabledByEnvironment()
{
    const ZByteArray value = zgetenv("ZO_ENABLE_REGEXP_JIT");
    if (value.isEmpty())
        return false;
    bool ok = false;
    const int n = value.toInt(&ok);
    return !ok || n != 0;
}

bool jitEnabled()
{
    int state = jitState.load(std::memory_order_relaxed);
    if (state == 0) {
        state = jitEnabledByEnvironment() ? 2 : 1;
        jitState.store(state, std::memory_order_relaxed);
    }
    return state == 2;
}

} // namespace

// Defined with the matching code: hands PCRE the calling thread's JIT stack.
pcre16_jit_stack *zo_regularexpression_jitStackForCurrentThread(void *);

bool zo_regularexpression_jitEnabled()
{
    return jitEnabled();
}

ZRegularExpressionPrivate *zo_regularexpression_private(const ZRegularExpression &re)
{
    return re.d;
}

ZRegularExpressionPrivate::ZRegularExpressionPrivate()
    : ref(1),
      patternOptions(ZRegularExpression::NoPatternOption),
      pattern(),
      mutex(ZMutex::NonRecursive),
      compiledPattern(nullptr),
      studyData(nullptr),
      compileErrorText(nullptr),
      compileErrorOffset(-1),
      capturingCount(0),
      usageCount(0),
      crLfNewlines(false),
      needsCompile(true)
{
}

ZRegularExpressionPrivate::ZRegularExpressionPrivate(const ZRegularExpressionPrivate &other)
    : ZRegularExpressionPrivate()
{
    patternOptions = other.patternOptions;
    pattern = other.pattern;
}

ZRegularExpressionPrivate::~ZRegularExpressionPrivate()
{
    discardCompiledPattern();
}

int ZRegularExpressionPrivate::toPcreOptions(ZRegularExpression::PatternOptions options)
{
    int result = 0;
    if (options & ZRegularExpression::CaseInsensitiveOption)
        result |= PCRE_CASELESS;
    if (options & ZRegularExpression::DotMatchesEverythingOption)
        result |= PCRE_DOTALL;
    if (options & ZRegularExpression::MultilineOption)
        result |= PCRE_MULTILINE;
    if (options & ZRegularExpression::ExtendedPatternSyntaxOption)
        result |= PCRE_EXTENDED;
    if (options & ZRegularExpression::InvertedGreedinessOption)
        result |= PCRE_UNGREEDY;
    if (options & ZRegularExpression::DontCaptureOption)
        result |= PCRE_NO_AUTO_CAPTURE;
    if (options & ZRegularExpression::UseUnicodePropertiesOption)
        result |= PCRE_UCP;
    return result;
}

void ZRegularExpressionPrivate::discardCompiledPattern()
{
    if (compiledPattern)
        pcre16_free(compiledPattern);
    if (pcre16_extra *extra = studyData.load())
        pcre16_free_study(extra);
    usageCount = 0;
    compiledPattern = nullptr;
    studyData.store(nullptr);
    crLfNewlines = false;
    compileErrorOffset = -1;
    capturingCount = 0;
}

void ZRegularExpressionPrivate::compilePattern()
{
    ZMutexLocker lock(&mutex);
    if (!needsCompile.load(std::memory_order_relaxed))
        return;
    discardCompiledPattern();

    const int options = toPcreOptions(patternOptions) | PCRE_UTF16;
    int errorCode = 0;
    // utf16() of a copy: the compiler reads a NUL-terminated pattern.
    const ZString text = pattern;
    compiledPattern = pcre16_compile2(reinterpret_cast<PCRE_SPTR16>(text.utf16()), options, &errorCode,
                                      &compileErrorText, &compileErrorOffset, nullptr);
    if (compiledPattern) {
        Z_ASSERT(errorCode == 0);
        Z_ASSERT(studyData.load() == nullptr);
        compileErrorOffset = -1;
        getPatternInfo();
    }
    needsCompile.store(false, std::memory_order_release);
}

void ZRegularExpressionPrivate::getPatternInfo()
{
    Z_ASSERT(compiledPattern);
    pcre16_fullinfo(compiledPattern, nullptr, PCRE_INFO_CAPTURECOUNT, &capturingCount);

    unsigned long patternNewlineSetting = 0;
    pcre16_fullinfo(compiledPattern, nullptr, PCRE_INFO_OPTIONS, &patternNewlineSetting);
    const unsigned long newlineMask = PCRE_NEWLINE_CR | PCRE_NEWLINE_LF | PCRE_NEWLINE_CRLF
                                      | PCRE_NEWLINE_ANY | PCRE_NEWLINE_ANYCRLF;
    patternNewlineSetting &= newlineMask;
    if (patternNewlineSetting == 0) {
        // The pattern chose nothing: the library's build default applies.
        int pcreNewlineSetting = 0;
        pcre16_config(PCRE_CONFIG_NEWLINE, &pcreNewlineSetting);
        switch (pcreNewlineSetting) {
        case 13:
            patternNewlineSetting = PCRE_NEWLINE_CR;
            break;
        case 10:
            patternNewlineSetting = PCRE_NEWLINE_LF;
            break;
        case 3338: // CR then LF
            patternNewlineSetting = PCRE_NEWLINE_CRLF;
            break;
        case -2:
            patternNewlineSetting = PCRE_NEWLINE_ANYCRLF;
            break;
        case -1:
            patternNewlineSetting = PCRE_NEWLINE_ANY;
            break;
        default:
            zWarning("ZRegularExpressionPrivate::compilePattern(): "
                     "PCRE_CONFIG_NEWLINE returned an unknown newline");
            break;
        }
    }
    crLfNewlines = patternNewlineSetting == PCRE_NEWLINE_CRLF || patternNewlineSetting == PCRE_NEWLINE_ANY
                   || patternNewlineSetting == PCRE_NEWLINE_ANYCRLF;

    int hasJOptionChanged = 0;
    pcre16_fullinfo(compiledPattern, nullptr, PCRE_INFO_JCHANGED, &hasJOptionChanged);
    if (hasJOptionChanged) {
        zWarning("ZRegularExpressionPrivate::getPatternInfo(): the pattern '%s'\n"
                 "    is using the (?J) option; duplicate capturing group names are not supported by Zo",
                 pattern.toLocal8Bit().constData());
    }
}

void ZRegularExpressionPrivate::optimizePattern()
{
    Z_ASSERT(compiledPattern);
    // Studied: nothing left to count or to do, so the mutex stays untouched.
    if (studyData.loadAcquire())
        return;
    ZMutexLocker lock(&mutex);
    if (studyData.load())
        return;
    // Equality, not a threshold: a study that yields nothing is tried exactly once.
    if (++usageCount != unsigned(StudyAfterUseCount))
        return;

    const int studyOptions = jitEnabled() ? PCRE_STUDY_JIT_COMPILE : 0;
    const char *err = nullptr;
    pcre16_extra *const extra = pcre16_study(compiledPattern, studyOptions, &err);
    if (extra && (extra->flags & PCRE_EXTRA_EXECUTABLE_JIT))
        pcre16_assign_jit_stack(extra, zo_regularexpression_jitStackForCurrentThread, nullptr);
    if (!extra && err)
        zWarning("ZRegularExpressionPrivate::optimizePattern(): pcre_study failed: %s", err);
    studyData.storeRelease(extra);
}

int ZRegularExpressionPrivate::indexOfCaptureName(const ZString &name) const
{
    Z_ASSERT(!name.isEmpty());
    if (!compiledPattern)
        return -1;
    const ZString text = name;
    const int index = pcre16_get_stringnumber(compiledPattern, reinterpret_cast<PCRE_SPTR16>(text.utf16()));
    return index < 0 ? -1 : index;
}

// ---------------------------------------------------------------------------------------

ZRegularExpression::ZRegularExpression() : d(new ZRegularExpressionPrivate) {}

ZRegularExpression::ZRegularExpression(const ZString &pattern, PatternOptions options)
    : d(new ZRegularExpressionPrivate)
{
    d->pattern = pattern;
    d->patternOptions = options;
}

ZRegularExpression::ZRegularExpression(ZRegularExpressionPrivate &dd) : d(&dd)
{
    d->ref.ref();
}

ZRegularExpression::ZRegularExpression(const ZRegularExpression &re) : d(re.d)
{
    d->ref.ref();
}

ZRegularExpression::~ZRegularExpression()
{
    if (!d->ref.deref())
        delete d;
}

ZRegularExpression &ZRegularExpression::operator=(const ZRegularExpression &re)
{
    ZRegularExpression copy(re);
    swap(copy);
    return *this;
}

void ZRegularExpression::detach()
{
    if (d->ref.load() == 1)
        return;
    ZRegularExpressionPrivate *copy = new ZRegularExpressionPrivate(*d);
    if (!d->ref.deref())
        delete d;
    d = copy;
}

ZString ZRegularExpression::pattern() const
{
    return d->pattern;
}

void ZRegularExpression::setPattern(const ZString &pattern)
{
    detach();
    d->needsCompile.store(true, std::memory_order_relaxed);
    d->pattern = pattern;
}

ZRegularExpression::PatternOptions ZRegularExpression::patternOptions() const
{
    return d->patternOptions;
}

void ZRegularExpression::setPatternOptions(PatternOptions options)
{
    detach();
    d->needsCompile.store(true, std::memory_order_relaxed);
    d->patternOptions = options;
}

bool ZRegularExpression::isValid() const
{
    d->ensureCompiled();
    return d->compiledPattern != nullptr;
}

ZString ZRegularExpression::errorString() const
{
    d->ensureCompiled();
    if (d->compileErrorText)
        return ZCoreApplication::translate("ZRegularExpression", d->compileErrorText);
    return ZCoreApplication::translate("ZRegularExpression", "no error");
}

int ZRegularExpression::patternErrorOffset() const
{
    d->ensureCompiled();
    return d->compileErrorOffset;
}

int ZRegularExpression::captureCount() const
{
    if (!isValid())
        return -1;
    return d->capturingCount;
}

ZStringList ZRegularExpression::namedCaptureGroups() const
{
    if (!isValid())
        return ZStringList();

    const ushort *nameTable = nullptr;
    int nameCount = 0;
    int entrySize = 0;
    pcre16_fullinfo(d->compiledPattern, nullptr, PCRE_INFO_NAMETABLE, &nameTable);
    pcre16_fullinfo(d->compiledPattern, nullptr, PCRE_INFO_NAMECOUNT, &nameCount);
    pcre16_fullinfo(d->compiledPattern, nullptr, PCRE_INFO_NAMEENTRYSIZE, &entrySize);

    ZStringList result;
    for (int i = 0; i <= d->capturingCount; ++i)
        result.append(ZString());
    for (int i = 0; i < nameCount; ++i) {
        const ushort *entry = nameTable + entrySize * i;
        const int groupNumber = entry[0];
        if (groupNumber >= 0 && groupNumber < result.size())
            result[groupNumber] = ZString::fromUtf16(entry + 1);
    }
    return result;
}

bool ZRegularExpression::operator==(const ZRegularExpression &re) const
{
    return d == re.d || (d->pattern == re.d->pattern && d->patternOptions == re.d->patternOptions);
}

ZString ZRegularExpression::escape(const ZString &str)
{
    ZString result;
    const int count = str.size();
    result.reserve(count * 2);
    const ZChar *units = str.unicode();
    for (int i = 0; i < count; ++i) {
        const ZChar current = units[i];
        const ushort u = current.unicode();
        if (u == 0) {
            // The compiler reads a NUL-terminated pattern, so NUL goes in as an escape.
            // Before an octal digit "\0" would take that digit in, so the three-digit
            // form is written there.
            result.append(ZChar('\\'));
            result.append(ZChar('0'));
            const ushort next = i < count - 1 ? units[i + 1].unicode() : 0;
            if (next >= '0' && next <= '7') {
                result.append(ZChar('0'));
                result.append(ZChar('0'));
            }
        } else if ((u < 'a' || u > 'z') && (u < 'A' || u > 'Z') && (u < '0' || u > '9') && u != '_') {
            result.append(ZChar('\\'));
            result.append(current);
            // One backslash for a whole surrogate pair.
            if (current.isHighSurrogate() && i < count - 1)
                result.append(units[++i]);
        } else {
            result.append(current);
        }
    }
    result.squeeze();
    return result;
}

ZDataStream &operator<<(ZDataStream &out, const ZRegularExpression &re)
{
    out << re.pattern() << zuint32(re.patternOptions());
    return out;
}

ZDataStream &operator>>(ZDataStream &in, ZRegularExpression &re)
{
    ZString pattern;
    zuint32 patternOptions = 0;
    in >> pattern >> patternOptions;
    re.setPattern(pattern);
    re.setPatternOptions(ZRegularExpression::PatternOptions(ZFlag(int(patternOptions))));
    return in;
}

namespace {
// "Name|Name" of the set options, in declaration order.
ZByteArray patternOptionNames(ZRegularExpression::PatternOptions patternOptions)
{
    if (patternOptions == ZRegularExpression::NoPatternOption)
        return ZByteArray("NoPatternOption");
    static const struct
    {
        ZRegularExpression::PatternOption option;
        const char *name;
    } names[] = {
        {ZRegularExpression::CaseInsensitiveOption, "CaseInsensitiveOption|"},
        {ZRegularExpression::DotMatchesEverythingOption, "DotMatchesEverythingOption|"},
        {ZRegularExpression::MultilineOption, "MultilineOption|"},
        {ZRegularExpression::ExtendedPatternSyntaxOption, "ExtendedPatternSyntaxOption|"},
        {ZRegularExpression::InvertedGreedinessOption, "InvertedGreedinessOption|"},
        {ZRegularExpression::DontCaptureOption, "DontCaptureOption|"},
        {ZRegularExpression::UseUnicodePropertiesOption, "UseUnicodePropertiesOption|"},
    };
    ZByteArray flags;
    for (const auto &entry : names) {
        if (patternOptions & entry.option)
            flags.append(entry.name);
    }
    flags.chop(1);
    return flags;
}
} // namespace

ZDebug operator<<(ZDebug debug, const ZRegularExpression &re)
{
    debug.nospace() << "ZRegularExpression(" << re.pattern() << ", ZRegularExpression::PatternOptions("
                    << patternOptionNames(re.patternOptions()).constData() << "))";
    return debug.space();
}

ZDebug operator<<(ZDebug debug, ZRegularExpression::PatternOptions patternOptions)
{
    debug.nospace() << "ZRegularExpression::PatternOptions(" << patternOptionNames(patternOptions).constData()
                    << ")";
    return debug.space();
}
