#include "corelib/text/zregexp.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/io/zdatastream.h"
#include "corelib/thread/zmutex.h"
#include "corelib/text/zregexp_p.h"

#include <cstring>
#include <list>
#include <new>
#include <unordered_map>

using namespace ZRegExpInternal;

namespace {
bool sameUnits(const ZString &a, const ZString &b)
{
    return a.size() == b.size()
           && (a.size() == 0 || std::memcmp(a.unicode(), b.unicode(), size_t(a.size()) * sizeof(ZChar)) == 0);
}

struct CacheKeyHash
{
    // The pattern alone decides the bucket.
    size_t operator()(const ZRegExpCacheKey &key) const noexcept
    {
        size_t h = 0;
        const ZChar *p = key.pattern.unicode();
        for (int i = 0; i < key.pattern.size(); ++i)
            h = 31 * h + p[i].unicode();
        return h;
    }
};

// Least-recently-used store of released engines, owning what it holds.
class EngineCache
{
public:
    enum { MaxCost = 100 };
    ~EngineCache()
    {
        for (Entry &e : lru)
            delete e.engine;
    }

    ZRegExpEngine *take(const ZRegExpCacheKey &key)
    {
        auto it = index.find(key);
        if (it == index.end())
            return nullptr;
        ZRegExpEngine *eng = it->second->engine;
        totalCost -= it->second->cost;
        lru.erase(it->second);
        index.erase(it);
        return eng;
    }

    // Takes ownership of the engine in every case.
    void insert(ZRegExpEngine *eng, int cost)
    {
        if (ZRegExpEngine *old = take(eng->key))
            delete old;
        if (cost > MaxCost) {
            delete eng;
            return;
        }
        while (totalCost + cost > MaxCost && !lru.empty()) {
            Entry &oldest = lru.back();
            totalCost -= oldest.cost;
            index.erase(oldest.engine->key);
            delete oldest.engine;
            lru.pop_back();
        }
        try {
            lru.push_front(Entry{eng, cost});
            try {
                index.emplace(eng->key, lru.begin());
            } catch (...) {
                lru.pop_front();
                throw;
            }
        } catch (const std::bad_alloc &) {
            delete eng;
            return;
        }
        totalCost += cost;
    }

private:
    struct Entry
    {
        ZRegExpEngine *engine;
        int cost;
    };
    std::list<Entry> lru; // most recent first
    std::unordered_map<ZRegExpCacheKey, std::list<Entry>::iterator, CacheKeyHash> index;
    int totalCost = 0;
};

Z_GLOBAL_STATIC(EngineCache, globalEngineCache)
ZBasicMutex engineCacheMutex;
ZAtomicInt compiledEngineCount;

void prepareEngine_helper(ZRegExpPrivate *priv)
{
    bool initMatchState = !priv->eng;
    if (!priv->eng) {
        if (EngineCache *cache = globalEngineCache()) {
            ZMutexLocker locker(&engineCacheMutex);
            priv->eng = cache->take(priv->engineKey);
            if (priv->eng)
                priv->eng->ref.ref();
        }
    }
    if (!priv->eng) {
        priv->eng = new ZRegExpEngine(priv->engineKey);
        compiledEngineCount.ref();
    }
    if (initMatchState)
        priv->matchState.prepareForMatch(priv->eng);
}

inline void prepareEngine(ZRegExpPrivate *priv)
{
    if (priv->eng)
        return;
    prepareEngine_helper(priv);
}

void prepareEngineForMatch(ZRegExpPrivate *priv, const ZString &str)
{
    prepareEngine(priv);
    priv->matchState.prepareForMatch(priv->eng);
    priv->t = str;
    priv->capturedCache.clear();
}

void invalidateEngine(ZRegExpPrivate *priv)
{
    if (!priv->eng)
        return;
    if (!priv->eng->ref.deref()) {
        EngineCache *cache = globalEngineCache();
        if (cache) {
            ZMutexLocker locker(&engineCacheMutex);
            cache->insert(priv->eng, 4 + priv->engineKey.pattern.length() / 4);
        } else {
            delete priv->eng;
        }
    }
    priv->eng = nullptr;
    priv->matchState.freeArrays();
}

int caretIndex(int offset, ZRegExp::CaretMode caretMode)
{
    if (caretMode == ZRegExp::CaretAtStringStart)
        return 0;
    if (caretMode == ZRegExp::CaretAtSearchOffset)
        return offset;
    return -1;
}

bool isOneOf(ushort c, const char *set)
{
    return c != 0 && c < 0x80 && std::strchr(set, int(c)) != nullptr;
}

// Wildcards in the engine's syntax; with `escaping` a backslash makes *, ?, [ and ] literal.
ZString wc2rx(const ZString &wc, bool escaping)
{
    const int wclen = wc.length();
    std::u16string rx;
    rx.reserve(size_t(wclen) * 2);
    int i = 0;
    bool isEscaping = false;
    const ZChar *wcData = wc.unicode();
    auto put = [&rx](ushort c) { rx += char16_t(c); };

    while (i < wclen) {
        const ushort c = wcData[i++].unicode();
        switch (c) {
        case '\\':
            if (escaping) {
                if (isEscaping)
                    rx += u"\\\\";
                // A trailing backslash stands for itself.
                if (i == wclen)
                    rx += u"\\\\";
                isEscaping = true;
            } else {
                rx += u"\\\\";
            }
            break;
        case '*':
            if (isEscaping) {
                rx += u"\\*";
                isEscaping = false;
            } else {
                rx += u".*";
            }
            break;
        case '?':
            if (isEscaping) {
                rx += u"\\?";
                isEscaping = false;
            } else {
                put('.');
            }
            break;
        case '$':
        case '(':
        case ')':
        case '+':
        case '.':
        case '^':
        case '{':
        case '|':
        case '}':
            if (isEscaping) {
                isEscaping = false;
                rx += u"\\\\";
            }
            put('\\');
            put(c);
            break;
        case '[':
            if (isEscaping) {
                isEscaping = false;
                rx += u"\\[";
            } else {
                put(c);
                if (i < wclen && wcData[i].unicode() == '^')
                    put(wcData[i++].unicode());
                if (i < wclen) {
                    if (wcData[i].unicode() == ']')
                        put(wcData[i++].unicode());
                    while (i < wclen && wcData[i].unicode() != ']') {
                        if (wcData[i].unicode() == '\\')
                            put('\\');
                        put(wcData[i++].unicode());
                    }
                }
            }
            break;
        case ']':
            if (isEscaping) {
                isEscaping = false;
                put('\\');
            }
            put(c);
            break;
        default:
            if (isEscaping) {
                isEscaping = false;
                rx += u"\\\\";
            }
            put(c);
        }
    }
    return ZString(reinterpret_cast<const ZChar *>(rx.data()), int(rx.size()));
}
}

bool ZRegExpCacheKey::operator==(const ZRegExpCacheKey &other) const
{
    return patternSyntax == other.patternSyntax && cs == other.cs && sameUnits(pattern, other.pattern);
}

ZString zo_regexp_toCanonical(const ZString &pattern, ZRegExp::PatternSyntax patternSyntax)
{
    switch (patternSyntax) {
    case ZRegExp::GlobPattern:
        return wc2rx(pattern, false);
    case ZRegExp::EscapableGlobPattern:
        return wc2rx(pattern, true);
    case ZRegExp::LiteralText:
        return ZRegExp::escape(pattern);
    default:
        return pattern;
    }
}

const ZRegExpEngine *zo_regexp_engine(const ZRegExp &rx)
{
    return rx.d->eng;
}

int zo_regexp_compiledEngines()
{
    return compiledEngineCount.load();
}

ZRegExp::ZRegExp()
{
    d = new ZRegExpPrivate;
    prepareEngine(d);
}

ZRegExp::ZRegExp(const ZString &pattern, Zo::CaseSensitivity cs, PatternSyntax syntax)
{
    ZRegExpCacheKey key;
    key.pattern = pattern;
    key.patternSyntax = syntax;
    key.cs = cs ? Zo::CaseSensitive : Zo::CaseInsensitive;
    d = new ZRegExpPrivate(key);
    prepareEngine(d);
}

ZRegExp::ZRegExp(const ZRegExp &rx)
{
    d = new ZRegExpPrivate;
    operator=(rx);
}

ZRegExp::~ZRegExp()
{
    invalidateEngine(d);
    delete d;
}

ZRegExp &ZRegExp::operator=(const ZRegExp &rx)
{
    if (this == &rx)
        return *this;
    prepareEngine(rx.d);
    ZRegExpEngine *otherEngine = rx.d->eng;
    if (otherEngine)
        otherEngine->ref.ref();
    invalidateEngine(d);
    d->eng = otherEngine;
    d->engineKey = rx.d->engineKey;
    d->minimal = rx.d->minimal;
    d->t = rx.d->t;
    d->capturedCache = rx.d->capturedCache;
    if (d->eng) {
        d->matchState.prepareForMatch(d->eng);
        std::memcpy(d->matchState.captured, rx.d->matchState.captured,
                    size_t(d->matchState.capturedSize) * sizeof(int));
    }
    return *this;
}

bool ZRegExp::operator==(const ZRegExp &rx) const
{
    return d->engineKey == rx.d->engineKey && d->minimal == rx.d->minimal;
}

bool ZRegExp::isEmpty() const
{
    return d->engineKey.pattern.isEmpty();
}

bool ZRegExp::isValid() const
{
    if (d->engineKey.pattern.isEmpty())
        return true;
    prepareEngine(d);
    return d->eng->isValid();
}

ZString ZRegExp::pattern() const
{
    return d->engineKey.pattern;
}

void ZRegExp::setPattern(const ZString &pattern)
{
    if (!sameUnits(d->engineKey.pattern, pattern)) {
        invalidateEngine(d);
        d->engineKey.pattern = pattern;
    }
}

Zo::CaseSensitivity ZRegExp::caseSensitivity() const
{
    return d->engineKey.cs;
}

void ZRegExp::setCaseSensitivity(Zo::CaseSensitivity cs)
{
    const bool sensitive = (cs != Zo::CaseInsensitive);
    if (sensitive != (d->engineKey.cs != Zo::CaseInsensitive)) {
        invalidateEngine(d);
        d->engineKey.cs = sensitive ? Zo::CaseSensitive : Zo::CaseInsensitive;
    }
}

ZRegExp::PatternSyntax ZRegExp::patternSyntax() const
{
    return d->engineKey.patternSyntax;
}

void ZRegExp::setPatternSyntax(PatternSyntax syntax)
{
    if (syntax != d->engineKey.patternSyntax) {
        invalidateEngine(d);
        d->engineKey.patternSyntax = syntax;
    }
}

bool ZRegExp::isMinimal() const
{
    return d->minimal;
}

void ZRegExp::setMinimal(bool minimal)
{
    d->minimal = minimal;
}

bool ZRegExp::exactMatch(const ZString &str) const
{
    prepareEngineForMatch(d, str);
    d->matchState.match(str.unicode(), str.length(), 0, d->minimal, true, 0);
    if (d->matchState.captured[1] == str.length())
        return true;
    d->matchState.captured[0] = 0;
    d->matchState.captured[1] = d->matchState.oneTestMatchedLen;
    return false;
}

int ZRegExp::indexIn(const ZString &str, int offset, CaretMode caretMode) const
{
    prepareEngineForMatch(d, str);
    if (offset < 0)
        offset += str.length();
    d->matchState.match(str.unicode(), str.length(), offset, d->minimal, false, caretIndex(offset, caretMode));
    return d->matchState.captured[0];
}

int ZRegExp::lastIndexIn(const ZString &str, int offset, CaretMode caretMode) const
{
    prepareEngineForMatch(d, str);
    if (offset < 0)
        offset += str.length();
    if (offset < 0 || offset > str.length()) {
        std::memset(d->matchState.captured, -1, size_t(d->matchState.capturedSize) * sizeof(int));
        return -1;
    }
    while (offset >= 0) {
        d->matchState.match(str.unicode(), str.length(), offset, d->minimal, true, caretIndex(offset, caretMode));
        if (d->matchState.captured[0] == offset)
            return offset;
        --offset;
    }
    return -1;
}

int ZRegExp::matchedLength() const
{
    return d->matchState.captured ? d->matchState.captured[1] : -1;
}

int ZRegExp::captureCount() const
{
    prepareEngine(d);
    return d->eng->captureCount();
}

ZStringList ZRegExp::capturedTexts() const
{
    if (d->capturedCache.isEmpty()) {
        prepareEngine(d);
        const int *captured = d->matchState.captured;
        const int n = d->matchState.capturedSize;
        for (int i = 0; i < n; i += 2) {
            ZString m;
            if (captured[i + 1] == 0)
                m = ZString(ZLatin1String("", 0)); // empty, not null
            else if (captured[i] >= 0)
                m = ZString(d->t.unicode() + captured[i], captured[i + 1]);
            d->capturedCache.append(m);
        }
        d->t.clear();
    }
    return d->capturedCache;
}

ZString ZRegExp::cap(int nth) const
{
    return capturedTexts().value(nth);
}

int ZRegExp::pos(int nth) const
{
    if (!d->matchState.captured || nth < 0 || nth >= d->matchState.capturedSize / 2)
        return -1;
    return d->matchState.captured[2 * nth];
}

ZString ZRegExp::errorString() const
{
    if (isValid())
        return ZString::fromLatin1(RXERR_OK);
    return d->eng->errorString();
}

ZString ZRegExp::escape(const ZString &str)
{
    std::u16string out;
    out.reserve(size_t(str.length()) * 2);
    const ZChar *p = str.unicode();
    for (int i = 0; i < str.length(); ++i) {
        const ushort c = p[i].unicode();
        if (isOneOf(c, "$()*+.?[\\]^{}|"))
            out += u'\\';
        out += char16_t(c);
    }
    ZString result(reinterpret_cast<const ZChar *>(out.data()), int(out.size()));
    result.reserve(str.length() * 2);
    return result;
}

// Pattern, then case sensitivity, syntax and minimal as one byte each.
ZDataStream &operator<<(ZDataStream &out, const ZRegExp &rx)
{
    return out << rx.pattern() << zuint8(rx.caseSensitivity()) << zuint8(rx.patternSyntax())
               << zuint8(rx.isMinimal() ? 1 : 0);
}

ZDataStream &operator>>(ZDataStream &in, ZRegExp &rx)
{
    ZString pattern;
    zuint8 cs = 0;
    zuint8 syntax = 0;
    zuint8 minimal = 0;
    in >> pattern >> cs >> syntax >> minimal;
    // A syntax byte past the known ones is damage, not a value to build an engine from; any
    // non-zero case byte means case sensitive, as it does for the setter.
    if (in.status() != ZDataStream::Ok || syntax > ZRegExp::XmlSchemaRegExp) {
        if (in.status() == ZDataStream::Ok)
            in.setStatus(ZDataStream::ReadCorruptData);
        return in;
    }
    ZRegExp read(pattern, cs ? Zo::CaseSensitive : Zo::CaseInsensitive, ZRegExp::PatternSyntax(syntax));
    read.setMinimal(minimal != 0);
    rx = read;
    return in;
}
