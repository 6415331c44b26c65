// ZMimeType's views that need the database's provider. Each one holds the database mutex
// while the provider fills the shared record or answers, so a reload on another thread
// never runs under it.

#include "corelib/mimetypes/zmimetype.h"

#include "corelib/mimetypes/zmimedatabase_p.h"
#include "corelib/mimetypes/zmimetype_p.h"
#include "corelib/text/zlocale.h"

namespace {

// Locks the process-wide database for the life of the object.
struct ProviderAccess
{
    ProviderAccess() : db(ZMimeDatabasePrivate::instance()), locker(&db->mutex) {}
    ZMimeProviderBase *provider() { return db->provider(); }
    ZMimeDatabasePrivate *db;
    ZMutexLocker locker;
};

} // namespace

bool ZMimeType::isDefault() const
{
    return d->name == ZMimeDatabasePrivate::instance()->defaultMimeType();
}

ZString ZMimeType::comment() const
{
    {
        ProviderAccess access;
        access.provider()->loadMimeTypePrivate(*d);
    }
    const ZLocale system = ZLocale::system();
    ZStringList languages;
    languages << system.name() << system.uiLanguages();
    for (ZString language : languages) {
        if (language == ZLatin1String("C"))
            language = ZString::fromLatin1("en_US");
        ZString comment = d->localeComments.value(language);
        if (!comment.isEmpty())
            return comment;
        const int underscore = language.indexOf(ZLatin1Char('_'));
        if (underscore >= 0) {
            comment = d->localeComments.value(language.left(underscore));
            if (!comment.isEmpty())
                return comment;
        }
    }
    return d->name;
}

ZString ZMimeType::genericIconName() const
{
    {
        ProviderAccess access;
        access.provider()->loadGenericIconName(*d);
        if (!d->genericIconName.isEmpty())
            return d->genericIconName;
    }
    const int slash = d->name.indexOf(ZLatin1Char('/'));
    return (slash < 0 ? d->name : d->name.left(slash)) + ZLatin1String("-x-generic");
}

ZString ZMimeType::iconName() const
{
    ProviderAccess access;
    access.provider()->loadIconName(*d);
    if (d->iconName.isEmpty()) {
        d->iconName = d->name;
        const int slash = d->iconName.indexOf(ZLatin1Char('/'));
        if (slash >= 0)
            d->iconName.replace(slash, 1, ZLatin1Char('-'));
    }
    return d->iconName;
}

ZStringList ZMimeType::globPatterns() const
{
    ProviderAccess access;
    access.provider()->loadMimeTypePrivate(*d);
    return d->globPatterns;
}

ZStringList ZMimeType::parentMimeTypes() const
{
    ProviderAccess access;
    return access.provider()->parentMimeTypes(d->name);
}

ZStringList ZMimeType::allAncestors() const
{
    ProviderAccess access;
    return access.db->allAncestors(d->name);
}

ZStringList ZMimeType::aliases() const
{
    ProviderAccess access;
    return access.provider()->aliasesForName(d->name);
}

ZStringList ZMimeType::suffixes() const
{
    ZStringList result;
    for (const ZString &pattern : globPatterns()) {
        // "*.ext" with no further wildcard; bracket expressions are kept as they are.
        if (pattern.startsWith(ZLatin1String("*.")) && pattern.length() > 2
            && pattern.indexOf(ZLatin1Char('*'), 2) < 0 && pattern.indexOf(ZLatin1Char('?'), 2) < 0)
            result.append(pattern.mid(2));
    }
    return result;
}

ZString ZMimeType::preferredSuffix() const
{
    const ZStringList list = suffixes();
    return list.isEmpty() ? ZString() : list.first();
}

ZString ZMimeType::filterString() const
{
    const ZStringList patterns = globPatterns();
    if (patterns.isEmpty())
        return ZString();
    return comment() + ZLatin1String(" (") + patterns.join(ZLatin1Char(' ')) + ZLatin1Char(')');
}

bool ZMimeType::inherits(const ZString &mimeTypeName) const
{
    if (d->name == mimeTypeName)
        return true;
    ProviderAccess access;
    return access.db->inherits(d->name, mimeTypeName);
}
