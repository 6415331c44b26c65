#include "corelib/tools/zcommandlineoption.h"
#include "corelib/tools/zcommandlineoption_p.h"

#include "corelib/global/zlogging.h"

void ZCommandLineOptionPrivate::setNames(const ZStringList &nameList)
{
    if (nameList.isEmpty())
        zWarning("ZCommandLineOption: Options must have at least one name");
    ZStringList accepted;
    accepted.reserve(nameList.size());
    for (const ZString &name : nameList) {
        // Dashes, a leading slash and '=' are argument syntax; such a name could not be
        // written on a command line unambiguously.
        if (name.isEmpty())
            zWarning("ZCommandLineOption: Option names cannot be empty");
        else if (name.at(0) == ZLatin1Char('-'))
            zWarning("ZCommandLineOption: Option names cannot start with a '-'");
        else if (name.at(0) == ZLatin1Char('/'))
            zWarning("ZCommandLineOption: Option names cannot start with a '/'");
        else if (name.contains(ZLatin1Char('=')))
            zWarning("ZCommandLineOption: Option names cannot contain a '='");
        else
            accepted.append(name);
    }
    names = accepted;
}

ZCommandLineOption::ZCommandLineOption(const ZString &name, const ZString &description,
                                       const ZString &valueName, const ZString &defaultValue)
    : ZCommandLineOption(ZStringList() << name, description, valueName, defaultValue)
{
}

ZCommandLineOption::ZCommandLineOption(const ZStringList &names, const ZString &description,
                                       const ZString &valueName, const ZString &defaultValue)
    : d(new ZCommandLineOptionPrivate)
{
    d->ref.ref();
    d->setNames(names);
    setValueName(valueName);
    setDescription(description);
    setDefaultValue(defaultValue);
}

ZCommandLineOption::ZCommandLineOption(const ZCommandLineOption &other) : d(other.d)
{
    d->ref.ref();
}

ZCommandLineOption::~ZCommandLineOption()
{
    if (d && !d->ref.deref())
        delete d;
}

ZCommandLineOption &ZCommandLineOption::operator=(const ZCommandLineOption &other)
{
    ZCommandLineOption copy(other);
    swap(copy);
    return *this;
}

void ZCommandLineOption::detach()
{
    if (d->ref.load() == 1)
        return;
    ZCommandLineOptionPrivate *x = new ZCommandLineOptionPrivate(*d);
    x->ref.ref();
    if (!d->ref.deref())
        delete d;
    d = x;
}

ZStringList ZCommandLineOption::names() const
{
    return d->names;
}

void ZCommandLineOption::setValueName(const ZString &valueName)
{
    detach();
    d->valueName = valueName;
}

ZString ZCommandLineOption::valueName() const
{
    return d->valueName;
}

void ZCommandLineOption::setDescription(const ZString &description)
{
    detach();
    d->description = description;
}

ZString ZCommandLineOption::description() const
{
    return d->description;
}

void ZCommandLineOption::setDefaultValue(const ZString &defaultValue)
{
    ZStringList values;
    if (!defaultValue.isEmpty())
        values.append(defaultValue);
    detach();
    d->defaultValues = values;
}

void ZCommandLineOption::setDefaultValues(const ZStringList &defaultValues)
{
    detach();
    d->defaultValues = defaultValues;
}

ZStringList ZCommandLineOption::defaultValues() const
{
    return d->defaultValues;
}
