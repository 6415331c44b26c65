#include "platform/collation.h"
#include "platform/testhooks_p.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace zp {

struct Collator
{
    UCollator *icu;
};

namespace {

std::atomic<int> g_failure{0};

bool hookFails()
{
    const int error = g_failure.load(std::memory_order_relaxed);
    if (!error)
        return false;
    errno = error;
    return true;
}

bool applyFlags(UCollator *icu, unsigned flags)
{
    UErrorCode status = U_ZERO_ERROR;
    // Secondary strength keeps accents and drops case, which is what ignoring case means.
    ucol_setAttribute(icu, UCOL_STRENGTH, (flags & NormIgnoreCase) ? UCOL_SECONDARY : UCOL_DEFAULT,
                      &status);
    ucol_setAttribute(icu, UCOL_ALTERNATE_HANDLING,
                      (flags & NormIgnoreSymbols) ? UCOL_SHIFTED : UCOL_DEFAULT, &status);
    ucol_setAttribute(icu, UCOL_NUMERIC_COLLATION,
                      (flags & SortDigitsAsNumbers) ? UCOL_ON : UCOL_DEFAULT, &status);
    if (U_FAILURE(status)) {
        errno = EINVAL;
        return false;
    }
    return true;
}

} // namespace

void setCollationFails(int error)
{
    g_failure.store(error, std::memory_order_relaxed);
}

Collator *openCollator(const char *localeName, unsigned flags)
{
    if (hookFails())
        return nullptr;
    if (!localeName)
        localeName = "";
    char icuName[ULOC_FULLNAME_CAPACITY] = "";
    UErrorCode status = U_ZERO_ERROR;
    if (*localeName) {
        uloc_forLanguageTag(localeName, icuName, sizeof icuName, nullptr, &status);
        if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) {
            errno = EINVAL;
            return nullptr;
        }
    }
    status = U_ZERO_ERROR;
    // An empty name opens the root order.
    UCollator *icu = ucol_open(icuName, &status);
    if (U_FAILURE(status)) {
        errno = ENOENT;
        return nullptr;
    }
    if (!applyFlags(icu, flags)) {
        ucol_close(icu);
        return nullptr;
    }
    return new Collator{icu};
}

void closeCollator(Collator *collator)
{
    if (!collator)
        return;
    ucol_close(collator->icu);
    delete collator;
}

bool setCollatorFlags(Collator *collator, unsigned flags)
{
    if (hookFails())
        return false;
    if (!collator) {
        errno = EINVAL;
        return false;
    }
    return applyFlags(collator->icu, flags);
}

int compareString(const Collator *collator, const char16_t *s1, int len1, const char16_t *s2,
                  int len2)
{
    if (hookFails())
        return 0;
    if (!collator || (!s1 && len1) || (!s2 && len2)) {
        errno = EINVAL;
        return 0;
    }
    switch (ucol_strcoll(collator->icu, s1, len1 < 0 ? -1 : len1, s2, len2 < 0 ? -1 : len2)) {
    case UCOL_LESS:
        return 1;
    case UCOL_EQUAL:
        return 2;
    case UCOL_GREATER:
        return 3;
    }
    errno = EINVAL;
    return 0;
}

int sortKey(const Collator *collator, const char16_t *s, int len, unsigned char *dest, int destSize)
{
    if (hookFails())
        return 0;
    if (!collator || (!s && len) || destSize < 0) {
        errno = EINVAL;
        return 0;
    }
    static const char16_t empty[1] = {0};
    if (!s)
        s = empty;
    // ICU counts the terminating zero byte; the key handed out has none.
    const int32_t n = ucol_getSortKey(collator->icu, s, len < 0 ? -1 : len, dest, destSize);
    if (n <= 0) {
        errno = EINVAL;
        return 0;
    }
    return n - 1;
}

} // namespace zp
