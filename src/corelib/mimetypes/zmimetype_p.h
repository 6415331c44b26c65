#ifndef ZMIMETYPE_P_H
#define ZMIMETYPE_P_H

#include "corelib/mimetypes/zmimetype.h"
#include "corelib/tools/zhash.h"

// The record behind ZMimeType. The definition parser reuses one record for every type it
// reads (clear between types); providers fill the rest on demand (loaded).
class Z_CORE_EXPORT ZMimeTypePrivate : public ZSharedData
{
public:
    typedef ZHash<ZString, ZString> LocaleHash;

    ZMimeTypePrivate();
    ZMimeTypePrivate(const ZMimeTypePrivate &other);
    explicit ZMimeTypePrivate(const ZMimeType &other);

    void clear();
    void addGlobPattern(const ZString &pattern);

    ZString name;
    LocaleHash localeComments;
    ZString genericIconName;
    ZString iconName;
    ZStringList globPatterns;
    bool loaded;
};

#endif // ZMIMETYPE_P_H
