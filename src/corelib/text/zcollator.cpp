#include "corelib/text/zcollator.h"
#include "corelib/text/zcollator_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zstringref.h"
#include "platform/collation.h"
#include "platform/systemerror.h"

#include <vector>

namespace {

// The C locale sorts in the invariant order, not in code-unit order.
ZByteArray platformLocaleName(const ZLocale &locale)
{
    if (locale.language() == ZLocale::C)
        return ZByteArray("");
    return locale.bcp47Name().toUtf8();
}

const char16_t *utf16(const ZChar *s)
{
    return reinterpret_cast<const char16_t *>(s);
}

} // namespace

void ZCollatorPrivate::init()
{
    cleanup();
    collator = zp::openCollator(platformLocaleName(locale).constData(), flags);
}

void ZCollatorPrivate::cleanup()
{
    zp::closeCollator(collator);
    collator = nullptr;
}

void ZCollatorPrivate::setFlag(uint flag, bool on)
{
    const uint newFlags = on ? (flags | flag) : (flags & ~flag);
    if (newFlags == flags)
        return;
    flags = newFlags;
    // A collator that cannot take the flags is reopened with them; if that fails too,
    // comparisons report the failure instead of using stale options.
    if (!collator || !zp::setCollatorFlags(collator, flags))
        init();
}

ZCollator::ZCollator() : ZCollator(ZLocale())
{
}

ZCollator::ZCollator(const ZLocale &locale) : d(new ZCollatorPrivate)
{
    d->locale = locale;
    d->init();
}

ZCollator::ZCollator(const ZCollator &other) : d(other.d)
{
    if (d)
        d->ref.ref();
}

ZCollator::~ZCollator()
{
    if (d && !d->ref.deref())
        delete d;
}

ZCollator &ZCollator::operator=(const ZCollator &other)
{
    if (this != &other && d != other.d) {
        if (other.d)
            other.d->ref.ref();
        if (d && !d->ref.deref())
            delete d;
        d = other.d;
    }
    return *this;
}

// A detached copy keeps the locale and every option, so the change that caused the
// detach is the only difference from the collator it was copied from.
void ZCollator::detach()
{
    if (d->ref.load() == 1)
        return;
    ZCollatorPrivate *x = new ZCollatorPrivate;
    x->locale = d->locale;
    x->flags = d->flags;
    if (!d->ref.deref())
        delete d;
    d = x;
    d->init();
}

void ZCollator::setLocale(const ZLocale &locale)
{
    detach();
    d->clear();
    d->locale = locale;
    d->init();
}

ZLocale ZCollator::locale() const
{
    return d->locale;
}

Zo::CaseSensitivity ZCollator::caseSensitivity() const
{
    return (d->flags & ZCollatorPrivate::IgnoreCase) ? Zo::CaseInsensitive : Zo::CaseSensitive;
}

void ZCollator::setCaseSensitivity(Zo::CaseSensitivity cs)
{
    detach();
    d->setFlag(ZCollatorPrivate::IgnoreCase, cs != Zo::CaseSensitive);
}

void ZCollator::setNumericMode(bool on)
{
    if (ZSysInfo::windowsVersion() < ZSysInfo::WV_WINDOWS7) {
        zWarning() << "unsupported in the win collation implementation";
        return;
    }
    detach();
    d->setFlag(ZCollatorPrivate::DigitsAsNumbers, on);
}

bool ZCollator::numericMode() const
{
    if (ZSysInfo::windowsVersion() < ZSysInfo::WV_WINDOWS7) {
        zWarning() << "unsupported in the win collation implementation";
        return false;
    }
    return (d->flags & ZCollatorPrivate::DigitsAsNumbers) != 0;
}

void ZCollator::setIgnorePunctuation(bool on)
{
    detach();
    d->setFlag(ZCollatorPrivate::IgnoreSymbols, on);
}

bool ZCollator::ignorePunctuation() const
{
    return (d->flags & ZCollatorPrivate::IgnoreSymbols) != 0;
}

int ZCollator::compare(const ZChar *s1, int len1, const ZChar *s2, int len2) const
{
    return zp::compareString(d->collator, utf16(s1), len1, utf16(s2), len2) - 2;
}

int ZCollator::compare(const ZString &s1, const ZString &s2) const
{
    return compare(s1.constData(), s1.size(), s2.constData(), s2.size());
}

int ZCollator::compare(const ZStringRef &s1, const ZStringRef &s2) const
{
    return compare(s1.unicode(), s1.size(), s2.unicode(), s2.size());
}

// The platform's key is a byte string; two bytes go into each unit, high byte first, so
// that comparing the units as unsigned numbers, a prefix first, orders the keys as their
// bytes do. The platform's keys hold no zero bytes, so padding an odd key with one keeps
// a key that is a prefix of another below it.
ZCollatorSortKey ZCollator::sortKey(const ZString &string) const
{
    unsigned char buffer[256];
    std::vector<unsigned char> large;
    unsigned char *bytes = buffer;
    int n = zp::sortKey(d->collator, utf16(string.constData()), string.size(), buffer,
                        int(sizeof buffer));
    if (n > int(sizeof buffer)) {
        large.resize(size_t(n) + 1);
        bytes = large.data();
        n = zp::sortKey(d->collator, utf16(string.constData()), string.size(), bytes,
                        int(large.size()));
    }
    ZString key;
    if (n <= 0) {
        zWarning() << "there were problems when generating the ::sortKey by LCMapStringW with error:"
                   << uint(zp::lastError());
    } else {
        key.resize((n + 1) / 2);
        ZChar *units = key.data();
        for (int i = 0; i < n; i += 2) {
            const ushort high = bytes[i];
            const ushort low = i + 1 < n ? bytes[i + 1] : 0;
            units[i / 2] = ZChar(ushort((high << 8) | low));
        }
    }
    return ZCollatorSortKey(new ZCollatorSortKeyPrivate(key));
}

ZCollatorSortKey::ZCollatorSortKey(ZCollatorSortKeyPrivate *dd) : d(dd)
{
    if (d)
        d->ref.ref();
}

ZCollatorSortKey::ZCollatorSortKey(const ZCollatorSortKey &other) : d(other.d)
{
    if (d)
        d->ref.ref();
}

ZCollatorSortKey::~ZCollatorSortKey()
{
    if (d && !d->ref.deref())
        delete d;
}

ZCollatorSortKey &ZCollatorSortKey::operator=(const ZCollatorSortKey &other)
{
    if (d != other.d) {
        if (other.d)
            other.d->ref.ref();
        if (d && !d->ref.deref())
            delete d;
        d = other.d;
    }
    return *this;
}

int ZCollatorSortKey::compare(const ZCollatorSortKey &otherKey) const
{
    return d->m_key.compare(otherKey.d->m_key, Zo::CaseSensitive);
}
