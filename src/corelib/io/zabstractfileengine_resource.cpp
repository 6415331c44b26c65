#include "corelib/io/zabstractfileengine_p.h"

#include "corelib/io/zresource.h"

ZResourceFileEngineIterator::ZResourceFileEngineIterator(ZDir::Filters filters,
                                                         const ZStringList &filterNames)
    : ZAbstractFileEngineIterator(filters, filterNames)
{
}

ZResourceFileEngineIterator::~ZResourceFileEngineIterator() = default;

ZString ZResourceFileEngineIterator::next()
{
    if (!hasNext())
        return ZString();
    ++index;
    return currentFilePath();
}

bool ZResourceFileEngineIterator::hasNext() const
{
    if (index == -1) {
        // A path that names no resource yet is tried again on the next call.
        ZResource resource(path());
        if (!resource.isValid())
            return false;
        entries = resource.children();
        index = 0;
    }
    return index < entries.size();
}

ZString ZResourceFileEngineIterator::currentEntryName() const
{
    if (index <= 0 || index > entries.size())
        return ZString();
    return entries.at(index - 1);
}
