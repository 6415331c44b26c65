#ifndef ZCOLLATOR_P_H
#define ZCOLLATOR_P_H

#include "corelib/text/zcollator.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zstring.h"
#include "corelib/thread/zatomic.h"

namespace zp {
struct Collator;
}

// The options are the flag word of the platform's comparison service; the platform
// collator is opened for the locale and kept in step with the flags.
class ZCollatorPrivate
{
public:
    enum Flag : uint { IgnoreCase = 0x1, IgnoreSymbols = 0x4, DigitsAsNumbers = 0x8 };

    ZCollatorPrivate() { cleanup(); }
    ~ZCollatorPrivate() { cleanup(); }
    ZCollatorPrivate(const ZCollatorPrivate &) = delete;
    ZCollatorPrivate &operator=(const ZCollatorPrivate &) = delete;

    // Opens the platform collator for the locale with the current flags.
    void init();
    // Closes the platform collator.
    void cleanup();
    void clear()
    {
        cleanup();
        flags = 0;
    }
    // Sets or clears one flag and passes the word on to the platform collator.
    void setFlag(uint flag, bool on);

    ZAtomicInt ref = 1;
    ZLocale locale;
    uint flags = 0;
    zp::Collator *collator = nullptr;
};

class ZCollatorSortKeyPrivate
{
public:
    explicit ZCollatorSortKeyPrivate(const ZString &key) : m_key(key) {}

    ZAtomicInt ref = 0;
    ZString m_key;
};

#endif // ZCOLLATOR_P_H
