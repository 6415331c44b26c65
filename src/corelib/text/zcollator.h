#ifndef ZCOLLATOR_H
#define ZCOLLATOR_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zonamespace.h"

class ZChar;
class ZCollatorPrivate;
class ZCollatorSortKeyPrivate;
class ZLocale;
class ZString;
class ZStringRef;

// A key made once per string; comparing two keys orders their strings as the collator
// that made them does, and costs far less than comparing the strings again.
class Z_CORE_EXPORT ZCollatorSortKey
{
    friend class ZCollator;

public:
    ZCollatorSortKey(const ZCollatorSortKey &other);
    ~ZCollatorSortKey();
    ZCollatorSortKey &operator=(const ZCollatorSortKey &other);
    ZCollatorSortKey &operator=(ZCollatorSortKey &&other) noexcept
    {
        swap(other);
        return *this;
    }
    void swap(ZCollatorSortKey &other) noexcept
    {
        ZCollatorSortKeyPrivate *t = d;
        d = other.d;
        other.d = t;
    }

    // Negative, 0 or positive. Keys of different collators do not compare meaningfully.
    int compare(const ZCollatorSortKey &key) const;

protected:
    explicit ZCollatorSortKey(ZCollatorSortKeyPrivate *dd);

    ZCollatorSortKeyPrivate *d;

private:
    ZCollatorSortKey();
};

inline bool operator<(const ZCollatorSortKey &lhs, const ZCollatorSortKey &rhs)
{
    return lhs.compare(rhs) < 0;
}

// Compares strings in a locale's language order. Copies share their options until one
// of them changes an option or the locale.
class Z_CORE_EXPORT ZCollator
{
public:
    ZCollator();
    explicit ZCollator(const ZLocale &locale);
    ZCollator(const ZCollator &other);
    ZCollator(ZCollator &&other) noexcept : d(other.d) { other.d = nullptr; }
    ~ZCollator();
    ZCollator &operator=(const ZCollator &other);
    ZCollator &operator=(ZCollator &&other) noexcept
    {
        swap(other);
        return *this;
    }
    void swap(ZCollator &other) noexcept
    {
        ZCollatorPrivate *t = d;
        d = other.d;
        other.d = t;
    }

    // Resets the case, numeric and punctuation options.
    void setLocale(const ZLocale &locale);
    ZLocale locale() const;

    Zo::CaseSensitivity caseSensitivity() const;
    void setCaseSensitivity(Zo::CaseSensitivity cs);

    // Runs of digits compare by value: "file9" before "file10".
    void setNumericMode(bool on);
    bool numericMode() const;

    void setIgnorePunctuation(bool on);
    bool ignorePunctuation() const;

    // -1, 0 or 1; -2 when the comparison service fails. In the pointer form a negative
    // length means the text ends at its first null character.
    int compare(const ZString &s1, const ZString &s2) const;
    int compare(const ZStringRef &s1, const ZStringRef &s2) const;
    int compare(const ZChar *s1, int len1, const ZChar *s2, int len2) const;

    bool operator()(const ZString &s1, const ZString &s2) const { return compare(s1, s2) < 0; }

    ZCollatorSortKey sortKey(const ZString &string) const;

private:
    void detach();

    ZCollatorPrivate *d;
};

#endif // ZCOLLATOR_H
