#ifndef ZLOGGINGCATEGORY_H
#define ZLOGGINGCATEGORY_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zlogging.h"
#include "corelib/thread/zatomic.h"

class ZString;

// A named family of messages with one enabled flag per message type, so that a
// message of a disabled type costs one atomic load. The layout is exported.
class Z_CORE_EXPORT ZLoggingCategory
{
    Z_DISABLE_COPY(ZLoggingCategory)
public:
    // The name is not copied and must outlive the category; null and "default" both
    // name the default category.
    explicit ZLoggingCategory(const char *category);
    ~ZLoggingCategory();

    bool isEnabled(ZoMsgType type) const;
    void setEnabled(ZoMsgType type, bool enable);

    bool isDebugEnabled() const { return (enabled.load() & DebugBit) != 0; }
    bool isWarningEnabled() const { return (enabled.load() & WarningBit) != 0; }
    bool isCriticalEnabled() const { return (enabled.load() & CriticalBit) != 0; }

    const char *categoryName() const { return name; }

    // So that a category object and a category function are called alike.
    ZLoggingCategory &operator()() { return *this; }
    const ZLoggingCategory &operator()() const { return *this; }

    // Null once it was destroyed at exit.
    static ZLoggingCategory *defaultCategory();

    // Decides the three flags of one category; runs with the registry locked, so it must not
    // create or destroy categories or set rules.
    typedef void (*CategoryFilter)(ZLoggingCategory *);
    // Runs the filter on every registered category; null puts the rule-based one back.
    static CategoryFilter installFilter(CategoryFilter filter);
    // Replaces the rules set by code: "pattern=true|false" lines.
    static void setFilterRules(const ZString &rules);

private:
    enum : int { DebugBit = 0x01, WarningBit = 0x0100, CriticalBit = 0x010000 };

    void *d;
    const char *name;
    ZBasicAtomicInt enabled;
    zuint32 reserved;
};

#endif // ZLOGGINGCATEGORY_H
