#ifndef ZCOMMANDLINEOPTION_P_H
#define ZCOMMANDLINEOPTION_P_H

#include "corelib/thread/zatomic.h"
#include "corelib/tools/zcommandlineoption.h"

class ZCommandLineOptionPrivate
{
public:
    ZCommandLineOptionPrivate() : ref(0) {}
    // A detached copy starts unowned; the option that takes it counts itself.
    ZCommandLineOptionPrivate(const ZCommandLineOptionPrivate &other)
        : ref(0), names(other.names), valueName(other.valueName),
          description(other.description), defaultValues(other.defaultValues)
    {
    }
    ZCommandLineOptionPrivate &operator=(const ZCommandLineOptionPrivate &) = delete;

    // Drops (with a warning each) the names the parser could never match.
    void setNames(const ZStringList &nameList);

    static const ZCommandLineOptionPrivate *get(const ZCommandLineOption &option) { return option.d; }

    ZAtomicInt ref;
    ZStringList names;
    ZString valueName;
    ZString description;
    ZStringList defaultValues;
};

#endif // ZCOMMANDLINEOPTION_P_H
