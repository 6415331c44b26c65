#ifndef ZCOMMANDLINEOPTION_H
#define ZCOMMANDLINEOPTION_H

#include "corelib/text/zstringlist.h"

class ZCommandLineOptionPrivate;

// One option a ZCommandLineParser recognises: its names (aliases), the name of its
// value (empty for a switch), its help description and the values reported when it was
// not given one. Copies share one record until one of them is changed.
class Z_CORE_EXPORT ZCommandLineOption
{
public:
    explicit ZCommandLineOption(const ZString &name, const ZString &description = ZString(),
                                const ZString &valueName = ZString(),
                                const ZString &defaultValue = ZString());
    explicit ZCommandLineOption(const ZStringList &names, const ZString &description = ZString(),
                                const ZString &valueName = ZString(),
                                const ZString &defaultValue = ZString());
    ZCommandLineOption(const ZCommandLineOption &other);
    ~ZCommandLineOption();

    ZCommandLineOption &operator=(const ZCommandLineOption &other);
    ZCommandLineOption &operator=(ZCommandLineOption &&other) noexcept { swap(other); return *this; }
    void swap(ZCommandLineOption &other) noexcept
    {
        ZCommandLineOptionPrivate *t = d;
        d = other.d;
        other.d = t;
    }

    ZStringList names() const;

    void setValueName(const ZString &name);
    ZString valueName() const;

    void setDescription(const ZString &description);
    ZString description() const;

    // An empty text clears the defaults rather than adding an empty value.
    void setDefaultValue(const ZString &defaultValue);
    void setDefaultValues(const ZStringList &defaultValues);
    ZStringList defaultValues() const;

private:
    void detach();

    friend class ZCommandLineOptionPrivate;
    ZCommandLineOptionPrivate *d;
};

#endif // ZCOMMANDLINEOPTION_H
