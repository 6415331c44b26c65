#include "help/zhelpdbreader_p.h"

#include "corelib/io/zfile.h"
#include "corelib/text/zbytearray.h"
#include "sql/kernel/zsqldatabase.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlquery.h"

namespace {

ZString L(const char *s) { return ZString::fromLatin1(s); }

// Fills the markers %1..%9 of a statement template in one pass, each value quote-escaped, so
// that text inside a value is never read as a marker and never leaves its SQL literal.
ZString fill(const char *tmpl, const ZStringList &values)
{
    const ZString t = L(tmpl);
    ZString out;
    out.reserve(t.size() + 32);
    for (int i = 0; i < t.size(); ++i) {
        const ZChar c = t.at(i);
        if (c == ZLatin1Char('%') && i + 1 < t.size()) {
            const int n = t.at(i + 1).unicode() - '1';
            if (n >= 0 && n < values.size()) {
                out += ZHelpDBReader::escapeQuotes(values.at(n));
                ++i;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

} // namespace

ZHelpDBReader::ZHelpDBReader(const ZString &dbName, const ZString &uniqueId, ZObject *parent)
    : ZObject(parent), m_dbName(dbName), m_uniqueId(uniqueId)
{
}

ZHelpDBReader::~ZHelpDBReader()
{
    if (m_initDone) {
        // The connection must be unused when it goes.
        delete m_query;
        ZSqlDatabase::removeDatabase(m_uniqueId);
    }
}

bool ZHelpDBReader::open()
{
    if (m_initDone)
        return true;
    if (!ZFile::exists(m_dbName))
        return false;
    {
        ZSqlDatabase db = ZSqlDatabase::addDatabase(L("ZSQLITE"), m_uniqueId);
        db.setConnectOptions(L("ZSQLITE_OPEN_READONLY"));
        db.setDatabaseName(m_dbName);
        if (db.open()) {
            m_initDone = true;
            m_query = new ZSqlQuery(db);
            return true;
        }
        m_error = tr("Cannot open database '%1' '%2': %3")
                      .arg(m_dbName, m_uniqueId, db.lastError().text());
    }
    ZSqlDatabase::removeDatabase(m_uniqueId);
    return false;
}

ZString ZHelpDBReader::errorString() const { return m_error; }
ZString ZHelpDBReader::fileName() const { return m_dbName; }

ZString ZHelpDBReader::escapeQuotes(const ZString &s)
{
    ZString out = s;
    return out.replace(ZLatin1Char('\''), ZLatin1String("''"));
}

ZString ZHelpDBReader::filtered(const char *tmpl, const ZStringList &attributes,
                                ZStringList values, int attributeMarker)
{
    ZString statement;
    for (const ZString &attribute : attributes) {
        values[attributeMarker] = attribute;
        if (!statement.isEmpty())
            statement += L(" INTERSECT ");
        statement += fill(tmpl, values);
    }
    return statement;
}

ZString ZHelpDBReader::namespaceName() const
{
    if (!m_namespace.isEmpty() || !m_query)
        return m_namespace;
    m_query->exec(L("SELECT Name FROM NamespaceTable"));
    if (m_query->next())
        m_namespace = m_query->value(0).toString();
    return m_namespace;
}

ZString ZHelpDBReader::virtualFolder() const
{
    if (!m_query)
        return ZString();
    m_query->exec(L("SELECT Name FROM FolderTable WHERE Id=1"));
    if (m_query->next())
        return m_query->value(0).toString();
    return ZString();
}

ZList<ZStringList> ZHelpDBReader::filterAttributeSets() const
{
    ZList<ZStringList> result;
    if (!m_query)
        return result;
    m_query->exec(L("SELECT a.Id, b.Name FROM FileAttributeSetTable a, FilterAttributeTable b "
                    "WHERE a.FilterAttributeId=b.Id ORDER BY a.Id"));
    int oldId = -1;
    while (m_query->next()) {
        const int id = m_query->value(0).toInt();
        if (id != oldId) {
            result.append(ZStringList());
            oldId = id;
        }
        result.last().append(m_query->value(1).toString());
    }
    return result;
}

ZStringList ZHelpDBReader::files(const ZStringList &filterAttributes,
                                 const ZString &extensionFilter) const
{
    ZStringList result;
    if (!m_query)
        return result;
    // The '%' before the dot is LIKE's wildcard, not a marker.
    const ZString extension = extensionFilter.isEmpty()
        ? ZString()
        : L("AND b.Name like '%.") + escapeQuotes(extensionFilter) + ZLatin1Char('\'');
    ZString statement;
    if (filterAttributes.isEmpty()) {
        statement = L("SELECT a.Name, b.Name FROM FolderTable a, FileNameTable b "
                      "WHERE b.FolderId=a.Id ") + extension;
    } else {
        for (const ZString &attribute : filterAttributes) {
            if (!statement.isEmpty())
                statement += L(" INTERSECT ");
            statement += fill("SELECT a.Name, b.Name FROM FolderTable a, FileNameTable b, "
                              "FileFilterTable c, FilterAttributeTable d WHERE b.FolderId=a.Id "
                              "AND b.FileId=c.FileId AND c.FilterAttributeId=d.Id AND d.Name='%1' ",
                              { attribute }) + extension;
        }
    }
    m_query->exec(statement);
    while (m_query->next())
        result.append(m_query->value(0).toString() + ZLatin1Char('/') + m_query->value(1).toString());
    return result;
}

bool ZHelpDBReader::containsFile(const ZString &virtualFolder, const ZString &filePath,
                                 const ZStringList &filterAttributes) const
{
    if (!m_query || virtualFolder.isEmpty() || filePath.isEmpty())
        return false;
    ZString statement;
    if (filterAttributes.isEmpty()) {
        statement = fill("SELECT COUNT(a.Name) FROM FileNameTable a, FolderTable b "
                         "WHERE a.FolderId=b.Id AND b.Name='%1' AND a.Name='%2'",
                         { virtualFolder, filePath });
    } else {
        statement = filtered("SELECT COUNT(a.Name) FROM FileNameTable a, FolderTable b, "
                             "FileFilterTable c, FilterAttributeTable d WHERE a.FolderId=b.Id "
                             "AND b.Name='%1' AND a.Name='%2' AND a.FileId=c.FileId "
                             "AND c.FilterAttributeId=d.Id AND d.Name='%3'",
                             filterAttributes, { virtualFolder, filePath, ZString() }, 2);
    }
    m_query->exec(statement);
    return m_query->next() && m_query->isValid() && m_query->value(0).toInt() != 0;
}

ZByteArray ZHelpDBReader::fileData(const ZString &virtualFolder, const ZString &filePath) const
{
    if (!m_query || virtualFolder.isEmpty() || filePath.isEmpty())
        return ZByteArray();
    namespaceName();
    m_query->prepare(L("SELECT a.Data FROM FileDataTable a, FileNameTable b, FolderTable c, "
                       "NamespaceTable d WHERE a.Id=b.FileId AND (b.Name=? OR b.Name=?) "
                       "AND b.FolderId=c.Id AND c.Name=? AND c.NamespaceId=d.Id AND d.Name=?"));
    m_query->bindValue(0, filePath);
    m_query->bindValue(1, L("./") + filePath);
    m_query->bindValue(2, virtualFolder);
    m_query->bindValue(3, m_namespace);
    m_query->exec();
    if (m_query->next() && m_query->isValid())
        return zUncompress(m_query->value(0).toByteArray());
    return ZByteArray();
}

ZStringList ZHelpDBReader::customFilters() const
{
    ZStringList result;
    if (!m_query)
        return result;
    m_query->exec(L("SELECT Name FROM FilterNameTable"));
    while (m_query->next())
        result.append(m_query->value(0).toString());
    return result;
}

ZStringList ZHelpDBReader::filterAttributes(const ZString &filterName) const
{
    ZStringList result;
    if (!m_query)
        return result;
    if (filterName.isEmpty()) {
        m_query->prepare(L("SELECT Name FROM FilterAttributeTable"));
    } else {
        m_query->prepare(L("SELECT a.Name FROM FilterAttributeTable a, FilterTable b, "
                           "FilterNameTable c WHERE c.Name=? AND c.Id=b.NameId "
                           "AND b.FilterAttributeId=a.Id"));
        m_query->bindValue(0, filterName);
    }
    m_query->exec();
    while (m_query->next())
        result.append(m_query->value(0).toString());
    return result;
}

ZStringList ZHelpDBReader::indexKeywords(const ZStringList &filterAttributes) const
{
    ZStringList keywords;
    if (!m_query)
        return keywords;
    if (filterAttributes.isEmpty()) {
        m_query->exec(L("SELECT DISTINCT Name FROM IndexTable"));
    } else {
        m_query->exec(filtered("SELECT DISTINCT a.Name FROM IndexTable a, IndexFilterTable b, "
                               "FilterAttributeTable c WHERE a.Id=b.IndexId "
                               "AND b.FilterAttributeId=c.Id AND c.Name='%1'",
                               filterAttributes, { ZString() }, 0));
    }
    while (m_query->next()) {
        const ZString keyword = m_query->value(0).toString();
        if (!keyword.isEmpty())
            keywords.append(keyword);
    }
    return keywords;
}

void ZHelpDBReader::linksFor(const Statements &statements, const ZString &value,
                             const ZStringList &filterAttributes, ZMap<ZString, ZUrl> &linkMap,
                             bool titleFallback) const
{
    if (!m_query)
        return;
    if (!filterAttributes.isEmpty() && m_useAttributesCache) {
        m_query->exec(fill(statements.cached, { value }));
        while (m_query->next()) {
            if (!m_indicesCache.contains(m_query->value(5).toInt()))
                continue;
            linkMap.insertMulti(m_query->value(0).toString(),
                           makeUrl(m_query->value(1).toString(), m_query->value(2).toString(),
                                   m_query->value(3).toString(), m_query->value(4).toString()));
        }
        return;
    }
    if (filterAttributes.isEmpty())
        m_query->exec(fill(statements.unfiltered, { value }));
    else
        m_query->exec(filtered(statements.filtered, filterAttributes, { value, ZString() }, 1));
    while (m_query->next()) {
        ZString title = m_query->value(0).toString();
        if (title.isEmpty() && titleFallback)
            title = value + L(" : ") + m_query->value(3).toString();
        linkMap.insertMulti(title, makeUrl(m_query->value(1).toString(), m_query->value(2).toString(),
                                      m_query->value(3).toString(), m_query->value(4).toString()));
    }
}

void ZHelpDBReader::linksForKeyword(const ZString &keyword, const ZStringList &filterAttributes,
                                    ZMap<ZString, ZUrl> &linkMap) const
{
    static const Statements statements = {
        "SELECT d.Title, f.Name, e.Name, d.Name, a.Anchor FROM IndexTable a, FileNameTable d, "
        "FolderTable e, NamespaceTable f WHERE a.FileId=d.FileId AND d.FolderId=e.Id AND "
        "a.NamespaceId=f.Id AND a.Name='%1'",
        "SELECT d.Title, f.Name, e.Name, d.Name, a.Anchor, a.Id FROM IndexTable a, FileNameTable d, "
        "FolderTable e, NamespaceTable f WHERE a.FileId=d.FileId AND d.FolderId=e.Id AND "
        "a.NamespaceId=f.Id AND a.Name='%1'",
        "SELECT d.Title, f.Name, e.Name, d.Name, a.Anchor FROM IndexTable a, IndexFilterTable b, "
        "FilterAttributeTable c, FileNameTable d, FolderTable e, NamespaceTable f WHERE "
        "a.FileId=d.FileId AND d.FolderId=e.Id AND a.NamespaceId=f.Id AND b.IndexId=a.Id AND "
        "b.FilterAttributeId=c.Id AND a.Name='%1' AND c.Name='%2'",
    };
    linksFor(statements, keyword, filterAttributes, linkMap, true);
}

void ZHelpDBReader::linksForIdentifier(const ZString &id, const ZStringList &filterAttributes,
                                       ZMap<ZString, ZUrl> &linkMap) const
{
    static const Statements statements = {
        "SELECT d.Title, f.Name, e.Name, d.Name, a.Anchor FROM IndexTable a, FileNameTable d, "
        "FolderTable e, NamespaceTable f WHERE a.FileId=d.FileId AND d.FolderId=e.Id AND "
        "a.NamespaceId=f.Id AND a.Identifier='%1'",
        "SELECT d.Title, f.Name, e.Name, d.Name, a.Anchor, a.Id FROM IndexTable a,FileNameTable d, "
        "FolderTable e, NamespaceTable f WHERE a.FileId=d.FileId AND d.FolderId=e.Id AND "
        "a.NamespaceId=f.Id AND a.Identifier='%1'",
        "SELECT d.Title, f.Name, e.Name, d.Name, a.Anchor FROM IndexTable a, IndexFilterTable b, "
        "FilterAttributeTable c, FileNameTable d, FolderTable e, NamespaceTable f WHERE "
        "a.FileId=d.FileId AND d.FolderId=e.Id AND a.NamespaceId=f.Id AND b.IndexId=a.Id AND "
        "b.FilterAttributeId=c.Id AND a.Identifier='%1' AND c.Name='%2'",
    };
    linksFor(statements, id, filterAttributes, linkMap, false);
}

ZList<ZByteArray> ZHelpDBReader::contentsData(const ZStringList &filterAttributes) const
{
    ZList<ZByteArray> contents;
    if (!m_query)
        return contents;
    if (filterAttributes.isEmpty()) {
        m_query->exec(L("SELECT Data from ContentsTable"));
    } else {
        m_query->exec(filtered("SELECT a.Data FROM ContentsTable a, ContentsFilterTable b, "
                               "FilterAttributeTable c WHERE a.Id=b.ContentsId AND "
                               "b.FilterAttributeId=c.Id AND c.Name='%1'",
                               filterAttributes, { ZString() }, 0));
    }
    while (m_query->next())
        contents.append(m_query->value(0).toByteArray());
    return contents;
}

ZUrl ZHelpDBReader::urlForPath(const ZString &relativePath) const
{
    if (!m_query)
        return ZUrl();
    m_query->exec(L("SELECT a.Name, b.Name FROM NamespaceTable a, FolderTable b "
                    "WHERE a.id=b.NamespaceId and a.Id=1"));
    if (!m_query->next())
        return ZUrl();
    ZString file = relativePath;
    ZString anchor;
    const int hash = relativePath.indexOf(ZLatin1Char('#'));
    if (hash >= 0) {
        file = relativePath.left(hash);
        anchor = relativePath.mid(hash + 1);
    }
    return makeUrl(m_query->value(0).toString(), m_query->value(1).toString(), file, anchor);
}

ZSet<int> ZHelpDBReader::indexIdsForAttributes(const ZStringList &attributes) const
{
    ZSet<int> ids;
    if (!m_query || attributes.isEmpty())
        return ids;
    const ZString statement = filtered("SELECT a.IndexId FROM IndexFilterTable a, "
                                       "FilterAttributeTable b WHERE a.FilterAttributeId=b.Id "
                                       "AND b.Name='%1'", attributes, { ZString() }, 0);
    if (m_query->exec(statement)) {
        while (m_query->next())
            ids.insert(m_query->value(0).toInt());
    }
    return ids;
}

bool ZHelpDBReader::setAttributesCache(const ZStringList &attributes, const ZSet<int> &indexIds)
{
    m_useAttributesCache = false;
    if (attributes.size() < 2) {
        m_viewAttributes.clear();
        return true;
    }
    const bool needUpdate = m_viewAttributes.isEmpty();
    for (const ZString &attribute : attributes)
        m_viewAttributes.remove(attribute);
    if (!m_viewAttributes.isEmpty() || needUpdate) {
        m_viewAttributes.clear();
        m_indicesCache = indexIds;
    }
    for (const ZString &attribute : attributes)
        m_viewAttributes.insert(attribute);
    m_useAttributesCache = true;
    return true;
}

ZVariant ZHelpDBReader::metaData(const ZString &name) const
{
    if (!m_query)
        return ZVariant();
    m_query->prepare(L("SELECT COUNT(Value), Value FROM MetaDataTable WHERE Name=?"));
    m_query->bindValue(0, name);
    if (m_query->exec() && m_query->next() && m_query->value(0).toInt() == 1)
        return m_query->value(1);
    return ZVariant();
}

ZUrl ZHelpDBReader::makeUrl(const ZString &ns, const ZString &folder, const ZString &relFileName,
                            const ZString &anchor) const
{
    ZUrl url;
    url.setScheme(L("zohelp"));
    url.setAuthority(ns, ZUrl::LenientMode);
    url.setPath(ZLatin1Char('/') + folder + ZLatin1Char('/') + relFileName, ZUrl::DecodedMode);
    url.setFragment(anchor, ZUrl::LenientMode);
    return url;
}
