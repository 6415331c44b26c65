#ifndef ZHELPDBREADER_P_H
#define ZHELPDBREADER_P_H

#include "corelib/io/zurl.h"
#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zmap.h"
#include "corelib/tools/zset.h"
#include "help/zhelpglobal.h"

class ZSqlQuery;

// Read-only access to one compressed help file under a connection of its own. Used by one
// thread at a time; an unopened reader answers every question with an empty result.
class Z_HELP_EXPORT ZHelpDBReader : public ZObject
{
    Z_OBJECT

public:
    ZHelpDBReader(const ZString &dbName, const ZString &uniqueId, ZObject *parent);
    ~ZHelpDBReader() override;

    bool open();

    ZString errorString() const;
    ZString fileName() const;
    ZString namespaceName() const;
    ZString virtualFolder() const;
    ZList<ZStringList> filterAttributeSets() const;
    ZStringList files(const ZStringList &filterAttributes,
                      const ZString &extensionFilter = ZString()) const;
    bool containsFile(const ZString &virtualFolder, const ZString &filePath,
                      const ZStringList &filterAttributes) const;
    ZByteArray fileData(const ZString &virtualFolder, const ZString &filePath) const;

    ZStringList customFilters() const;
    ZStringList filterAttributes(const ZString &filterName = ZString()) const;
    ZStringList indexKeywords(const ZStringList &filterAttributes) const;
    void linksForKeyword(const ZString &keyword, const ZStringList &filterAttributes,
                         ZMap<ZString, ZUrl> &linkMap) const;
    void linksForIdentifier(const ZString &id, const ZStringList &filterAttributes,
                            ZMap<ZString, ZUrl> &linkMap) const;
    ZList<ZByteArray> contentsData(const ZStringList &filterAttributes) const;
    ZUrl urlForPath(const ZString &relativePath) const;
    ZSet<int> indexIdsForAttributes(const ZStringList &attributes) const;
    bool setAttributesCache(const ZStringList &attributes, const ZSet<int> &indexIds);
    ZVariant metaData(const ZString &name) const;

    static ZString escapeQuotes(const ZString &s);

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

private:
    ZUrl makeUrl(const ZString &ns, const ZString &folder, const ZString &relFileName,
                 const ZString &anchor) const;
    // The template filled with the first attribute, then " INTERSECT " and the template for
    // each further one; the attribute takes the marker at attributeMarker among the values.
    static ZString filtered(const char *tmpl, const ZStringList &attributes,
                            ZStringList values, int attributeMarker);
    struct Statements
    {
        const char *unfiltered;
        const char *cached;
        const char *filtered;
    };
    void linksFor(const Statements &statements, const ZString &value,
                  const ZStringList &filterAttributes, ZMap<ZString, ZUrl> &linkMap,
                  bool titleFallback) const;

    bool m_initDone = false;
    ZString m_dbName;
    ZString m_uniqueId;
    ZString m_error;
    ZSqlQuery *m_query = nullptr;
    mutable ZString m_namespace;
    ZSet<ZString> m_viewAttributes;
    bool m_useAttributesCache = false;
    ZSet<int> m_indicesCache;
};

#endif // ZHELPDBREADER_P_H
