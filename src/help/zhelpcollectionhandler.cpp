#include "help/zhelpcollectionhandler_p.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/tools/zmap.h"
#include "corelib/tools/zset.h"
#include "help/zhelpdbreader_p.h"
#include "help/zhelputilities.h"
#include "sql/kernel/zsqldatabase.h"
#include "sql/kernel/zsqldriver.h"
#include "sql/kernel/zsqlerror.h"

namespace {

ZString L(const char *s) { return ZString::fromLatin1(s); }

const char *const schemaStatements[] = {
    "CREATE TABLE NamespaceTable (Id INTEGER PRIMARY KEY, Name TEXT, FilePath TEXT )",
    "CREATE TABLE FolderTable (Id INTEGER PRIMARY KEY, NamespaceId INTEGER, Name TEXT )",
    "CREATE TABLE FilterAttributeTable (Id INTEGER PRIMARY KEY, Name TEXT )",
    "CREATE TABLE FilterNameTable (Id INTEGER PRIMARY KEY, Name TEXT )",
    "CREATE TABLE FilterTable (NameId INTEGER, FilterAttributeId INTEGER )",
    "CREATE TABLE SettingsTable (Key TEXT PRIMARY KEY, Value BLOB )",
};

const char optimizeConnection[] = "optimize";

} // namespace

ZHelpCollectionHandler::ZHelpCollectionHandler(const ZString &collectionFile, ZObject *parent)
    : ZObject(parent), m_collectionFile(collectionFile)
{
    const ZFileInfo fi(m_collectionFile);
    if (!fi.isAbsolute())
        m_collectionFile = fi.absoluteFilePath();
    m_query.clear();
}

ZHelpCollectionHandler::~ZHelpCollectionHandler()
{
    m_query.clear();
    if (m_opened)
        ZSqlDatabase::removeDatabase(m_connectionName);
}

ZString ZHelpCollectionHandler::collectionFile() const
{
    return m_collectionFile;
}

bool ZHelpCollectionHandler::checkOpened()
{
    if (!m_opened) {
        error(tr("The collection file '%1' is not set up yet.").arg(m_collectionFile));
        return false;
    }
    return true;
}

void ZHelpCollectionHandler::giveUpConnection()
{
    m_query = ZSqlQuery();
    ZSqlDatabase::removeDatabase(m_connectionName);
}

bool ZHelpCollectionHandler::openCollection()
{
    if (m_opened)
        return true;
    m_connectionName = ZHelpUtilities::makeConnectionName(L("ZHelpCollectionHandler"), this);
    bool openedDb = false;
    {
        ZSqlDatabase db = ZSqlDatabase::addDatabase(L("ZSQLITE"), m_connectionName);
        if (db.driver() && db.driver()->lastError().type() == ZSqlError::ConnectionError) {
            error(tr("Cannot load sqlite database driver."));
            db = ZSqlDatabase();
            giveUpConnection();
            return false;
        }
        db.setDatabaseName(m_collectionFile);
        openedDb = db.open();
        if (openedDb)
            m_query = ZSqlQuery(db);
    }
    if (!openedDb) {
        ZSqlDatabase::removeDatabase(m_connectionName);
        error(tr("Cannot open collection file: %1").arg(m_collectionFile));
        return false;
    }

    m_query.exec(L("PRAGMA synchronous=OFF"));
    m_query.exec(L("PRAGMA cache_size=3000"));
    m_query.exec(L("SELECT COUNT(*) FROM sqlite_master WHERE TYPE='table'AND Name='NamespaceTable'"));
    m_query.next();
    if (m_query.value(0).toInt() < 1 && !createSchema(&m_query)) {
        error(tr("Cannot create tables in file %1.").arg(m_collectionFile));
        giveUpConnection();
        return false;
    }
    m_opened = true;
    return true;
}

bool ZHelpCollectionHandler::createSchema(ZSqlQuery *query)
{
    for (const char *statement : schemaStatements) {
        if (!query->exec(L(statement)))
            return false;
    }
    return true;
}

bool ZHelpCollectionHandler::copyCollectionFile(const ZString &fileName)
{
    if (!m_opened)
        return false;

    const ZFileInfo fi(fileName);
    if (fi.exists()) {
        error(tr("The collection file '%1' already exists.").arg(fileName));
        return false;
    }
    if (!fi.absoluteDir().exists() && !ZDir().mkpath(fi.absolutePath())) {
        error(tr("Cannot create directory: %1").arg(fi.absolutePath()));
        return false;
    }

    const ZString target = fi.absoluteFilePath();
    const ZString copyConnection =
        ZHelpUtilities::makeConnectionName(L("ZHelpCollectionHandlerCopy"), this);
    ZSqlQuery *copyQuery = nullptr;
    {
        ZSqlDatabase db = ZSqlDatabase::addDatabase(L("ZSQLITE"), copyConnection);
        db.setDatabaseName(target);
        if (db.open())
            copyQuery = new ZSqlQuery(db);
    }
    if (!copyQuery) {
        error(tr("Cannot open collection file: %1").arg(target));
        ZSqlDatabase::removeDatabase(copyConnection);
        return false;
    }
    copyQuery->exec(L("PRAGMA synchronous=OFF"));
    copyQuery->exec(L("PRAGMA cache_size=3000"));
    if (!createSchema(copyQuery)) {
        error(tr("Cannot copy collection file: %1").arg(target));
        delete copyQuery;
        ZSqlDatabase::removeDatabase(copyConnection);
        return false;
    }

    const ZString oldBase = ZFileInfo(m_collectionFile).absolutePath();
    const ZDir newDir = fi.absoluteDir();
    // Each source id maps to the id its copy received, so relations hold across gaps.
    ZMap<int, int> namespaceIds;
    ZMap<int, int> attributeIds;
    ZMap<int, int> filterIds;

    m_query.exec(L("SELECT Id, Name, FilePath FROM NamespaceTable"));
    while (m_query.next()) {
        ZString path = m_query.value(2).toString();
        if (!ZDir::isAbsolutePath(path))
            path = oldBase + ZDir::separator() + path;
        copyQuery->prepare(L("INSERT INTO NamespaceTable VALUES(NULL, ?, ?)"));
        copyQuery->bindValue(0, m_query.value(1).toString());
        copyQuery->bindValue(1, newDir.relativeFilePath(path));
        if (copyQuery->exec())
            namespaceIds.insert(m_query.value(0).toInt(), copyQuery->lastInsertId().toInt());
    }

    m_query.exec(L("SELECT NamespaceId, Name FROM FolderTable"));
    while (m_query.next()) {
        copyQuery->prepare(L("INSERT INTO FolderTable VALUES(NULL, ?, ?)"));
        copyQuery->bindValue(0, namespaceIds.value(m_query.value(0).toInt(), -1));
        copyQuery->bindValue(1, m_query.value(1).toString());
        copyQuery->exec();
    }

    m_query.exec(L("SELECT Id, Name FROM FilterAttributeTable"));
    while (m_query.next()) {
        copyQuery->prepare(L("INSERT INTO FilterAttributeTable VALUES(NULL, ?)"));
        copyQuery->bindValue(0, m_query.value(1).toString());
        if (copyQuery->exec())
            attributeIds.insert(m_query.value(0).toInt(), copyQuery->lastInsertId().toInt());
    }

    m_query.exec(L("SELECT Id, Name FROM FilterNameTable"));
    while (m_query.next()) {
        copyQuery->prepare(L("INSERT INTO FilterNameTable VALUES(NULL, ?)"));
        copyQuery->bindValue(0, m_query.value(1).toString());
        if (copyQuery->exec())
            filterIds.insert(m_query.value(0).toInt(), copyQuery->lastInsertId().toInt());
    }

    m_query.exec(L("SELECT NameId, FilterAttributeId FROM FilterTable"));
    while (m_query.next()) {
        copyQuery->prepare(L("INSERT INTO FilterTable VALUES(?, ?)"));
        copyQuery->bindValue(0, filterIds.value(m_query.value(0).toInt(), -1));
        copyQuery->bindValue(1, attributeIds.value(m_query.value(1).toInt(), -1));
        copyQuery->exec();
    }

    m_query.exec(L("SELECT Key, Value FROM SettingsTable"));
    while (m_query.next()) {
        const ZString key = m_query.value(0).toString();
        if (key == ZLatin1String("CluceneSearchNamespaces"))
            continue;
        copyQuery->prepare(L("INSERT INTO SettingsTable VALUES(?, ?)"));
        copyQuery->bindValue(0, key);
        copyQuery->bindValue(1, m_query.value(1));
        copyQuery->exec();
    }

    copyQuery->clear();
    delete copyQuery;
    ZSqlDatabase::removeDatabase(copyConnection);
    return true;
}

ZStringList ZHelpCollectionHandler::customFilters() const
{
    ZStringList list;
    if (!m_opened)
        return list;
    m_query.exec(L("SELECT Name FROM FilterNameTable"));
    while (m_query.next())
        list.append(m_query.value(0).toString());
    return list;
}

bool ZHelpCollectionHandler::removeCustomFilter(const ZString &filterName)
{
    if (!checkOpened() || filterName.isEmpty())
        return false;
    int filterNameId = -1;
    m_query.prepare(L("SELECT Id FROM FilterNameTable WHERE Name=?"));
    m_query.bindValue(0, filterName);
    m_query.exec();
    if (m_query.next())
        filterNameId = m_query.value(0).toInt();
    if (filterNameId < 0) {
        error(tr("Unknown filter '%1'.").arg(filterName));
        return false;
    }
    m_query.prepare(L("DELETE FROM FilterTable WHERE NameId=?"));
    m_query.bindValue(0, filterNameId);
    m_query.exec();
    m_query.prepare(L("DELETE FROM FilterNameTable WHERE Id=?"));
    m_query.bindValue(0, filterNameId);
    m_query.exec();
    return true;
}

bool ZHelpCollectionHandler::addCustomFilter(const ZString &filterName,
                                             const ZStringList &attributes)
{
    if (!checkOpened() || filterName.isEmpty())
        return false;

    int nameId = -1;
    m_query.prepare(L("SELECT Id FROM FilterNameTable WHERE Name=?"));
    m_query.bindValue(0, filterName);
    m_query.exec();
    if (m_query.next())
        nameId = m_query.value(0).toInt();

    m_query.exec(L("SELECT Id, Name FROM FilterAttributeTable"));
    ZStringList toCreate = attributes;
    ZMap<ZString, int> attributeMap;
    while (m_query.next()) {
        const ZString name = m_query.value(1).toString();
        attributeMap.insert(name, m_query.value(0).toInt());
        toCreate.removeAll(name);
    }
    for (const ZString &name : toCreate) {
        // A name the caller lists twice is still one attribute.
        if (attributeMap.contains(name))
            continue;
        m_query.prepare(L("INSERT INTO FilterAttributeTable VALUES(NULL, ?)"));
        m_query.bindValue(0, name);
        m_query.exec();
        attributeMap.insert(name, m_query.lastInsertId().toInt());
    }

    if (nameId < 0) {
        m_query.prepare(L("INSERT INTO FilterNameTable VALUES(NULL, ?)"));
        m_query.bindValue(0, filterName);
        if (m_query.exec())
            nameId = m_query.lastInsertId().toInt();
    }
    if (nameId < 0) {
        error(tr("Cannot register filter %1.").arg(filterName));
        return false;
    }

    m_query.prepare(L("DELETE FROM FilterTable WHERE NameId=?"));
    m_query.bindValue(0, nameId);
    m_query.exec();
    for (const ZString &name : attributes) {
        m_query.prepare(L("INSERT INTO FilterTable VALUES(?, ?)"));
        m_query.bindValue(0, nameId);
        m_query.bindValue(1, attributeMap.value(name));
        if (!m_query.exec())
            return false;
    }
    return true;
}

ZList<ZHelpCollectionHandler::DocumentationEntry> ZHelpCollectionHandler::registeredDocumentations() const
{
    ZList<DocumentationEntry> list;
    if (!m_opened)
        return list;
    m_query.exec(L("SELECT a.Name, a.FilePath, b.Name FROM NamespaceTable a, FolderTable b "
                   "WHERE a.Id=b.NamespaceId"));
    while (m_query.next()) {
        DocumentationEntry entry;
        entry.filePath = m_query.value(1).toString();
        entry.folderName = m_query.value(2).toString();
        entry.namespaceName = m_query.value(0).toString();
        list.append(entry);
    }
    return list;
}

bool ZHelpCollectionHandler::registerDocumentation(const ZString &fileName)
{
    if (!checkOpened())
        return false;
    ZHelpDBReader reader(fileName,
                         ZHelpUtilities::makeConnectionName(L("ZHelpCollectionHandler"), this),
                         nullptr);
    if (!reader.open()) {
        error(tr("Cannot open documentation file %1.").arg(fileName));
        return false;
    }
    const ZString ns = reader.namespaceName();
    if (ns.isEmpty()) {
        error(tr("Invalid documentation file '%1'.").arg(fileName));
        return false;
    }
    const int nsId = insertNamespace(ns, fileName);
    if (nsId < 1)
        return false;
    if (!insertFolder(reader.virtualFolder(), nsId))
        return false;
    insertFilterAttributes(reader.filterAttributes());
    for (const ZString &filterName : reader.customFilters())
        addCustomFilter(filterName, reader.filterAttributes(filterName));
    addHelpFileIndexes(fileName);
    return true;
}

int ZHelpCollectionHandler::insertNamespace(const ZString &nspace, const ZString &fileName)
{
    m_query.prepare(L("SELECT COUNT(Id) FROM NamespaceTable WHERE Name=?"));
    m_query.bindValue(0, nspace);
    m_query.exec();
    while (m_query.next()) {
        if (m_query.value(0).toInt() > 0) {
            error(tr("Namespace %1 already exists.").arg(nspace));
            return -1;
        }
    }
    m_query.prepare(L("INSERT INTO NamespaceTable VALUES(NULL, ?, ?)"));
    m_query.bindValue(0, nspace);
    m_query.bindValue(1, ZFileInfo(m_collectionFile).absoluteDir().relativeFilePath(fileName));
    int id = -1;
    if (m_query.exec())
        id = m_query.lastInsertId().toInt();
    if (id < 1) {
        error(tr("Cannot register namespace '%1'.").arg(nspace));
        return -1;
    }
    return id;
}

bool ZHelpCollectionHandler::insertFolder(const ZString &folderName, int namespaceId)
{
    m_query.prepare(L("INSERT INTO FolderTable VALUES(NULL, ?, ?)"));
    m_query.bindValue(0, namespaceId);
    m_query.bindValue(1, folderName);
    return m_query.exec();
}

bool ZHelpCollectionHandler::insertFilterAttributes(const ZStringList &attributes)
{
    if (!checkOpened())
        return false;
    m_query.exec(L("SELECT Name FROM FilterAttributeTable"));
    ZSet<ZString> known;
    while (m_query.next())
        known.insert(m_query.value(0).toString());
    for (const ZString &attribute : attributes) {
        if (known.contains(attribute))
            continue;
        m_query.prepare(L("INSERT INTO FilterAttributeTable VALUES(NULL, ?)"));
        m_query.bindValue(0, attribute);
        m_query.exec();
    }
    return true;
}

void ZHelpCollectionHandler::addHelpFileIndexes(const ZString &fileName)
{
    if (!ZFile::exists(fileName))
        return;
    bool openedDb = false;
    {
        ZSqlDatabase db = ZSqlDatabase::addDatabase(L("ZSQLITE"), L(optimizeConnection));
        db.setDatabaseName(fileName);
        openedDb = db.open();
        if (openedDb) {
            db.exec(L("PRAGMA synchronous=OFF"));
            db.exec(L("PRAGMA cache_size=3000"));
            db.exec(L("CREATE INDEX IF NOT EXISTS NameIndex ON IndexTable(Name)"));
            db.exec(L("CREATE INDEX IF NOT EXISTS FileNameIndex ON FileNameTable(Name)"));
            db.exec(L("CREATE INDEX IF NOT EXISTS FileIdIndex ON FileNameTable(FileId)"));
            db.close();
        }
    }
    ZSqlDatabase::removeDatabase(L(optimizeConnection));
    if (!openedDb)
        error(tr("Cannot open database '%1' to optimize.").arg(fileName));
}

bool ZHelpCollectionHandler::unregisterDocumentation(const ZString &namespaceName)
{
    if (!checkOpened())
        return false;
    m_query.prepare(L("SELECT Id FROM NamespaceTable WHERE Name=?"));
    m_query.bindValue(0, namespaceName);
    m_query.exec();
    int nsId = -1;
    if (m_query.next())
        nsId = m_query.value(0).toInt();
    if (nsId < 0) {
        error(tr("The namespace %1 was not registered.").arg(namespaceName));
        return false;
    }
    m_query.prepare(L("DELETE FROM NamespaceTable WHERE Id=?"));
    m_query.bindValue(0, nsId);
    m_query.exec();
    m_query.prepare(L("DELETE FROM FolderTable WHERE NamespaceId=?"));
    m_query.bindValue(0, nsId);
    return m_query.exec();
}

ZVariant ZHelpCollectionHandler::customValue(const ZString &key, const ZVariant &defaultValue) const
{
    if (!m_opened)
        return defaultValue;
    m_query.prepare(L("SELECT COUNT(Key) FROM SettingsTable WHERE Key=?"));
    m_query.bindValue(0, key);
    if (!m_query.exec() || !m_query.next() || m_query.value(0).toInt() == 0) {
        m_query.clear();
        return defaultValue;
    }
    m_query.clear();
    ZVariant value = defaultValue;
    m_query.prepare(L("SELECT Value FROM SettingsTable WHERE Key=?"));
    m_query.bindValue(0, key);
    if (m_query.exec() && m_query.next())
        value = m_query.value(0);
    m_query.clear();
    return value;
}

bool ZHelpCollectionHandler::setCustomValue(const ZString &key, const ZVariant &value)
{
    if (!checkOpened())
        return false;
    m_query.prepare(L("SELECT Value FROM SettingsTable WHERE Key=?"));
    m_query.bindValue(0, key);
    m_query.exec();
    if (m_query.next()) {
        m_query.prepare(L("UPDATE SettingsTable SET Value=? where Key=?"));
        m_query.bindValue(0, value);
        m_query.bindValue(1, key);
    } else {
        m_query.prepare(L("INSERT INTO SettingsTable VALUES(?, ?)"));
        m_query.bindValue(0, key);
        m_query.bindValue(1, value);
    }
    return m_query.exec();
}

bool ZHelpCollectionHandler::removeCustomValue(const ZString &key)
{
    if (!checkOpened())
        return false;
    m_query.prepare(L("DELETE FROM SettingsTable WHERE Key=?"));
    m_query.bindValue(0, key);
    return m_query.exec();
}

ZStringList ZHelpCollectionHandler::filterAttributes() const
{
    ZStringList list;
    if (!m_opened)
        return list;
    m_query.exec(L("SELECT Name FROM FilterAttributeTable"));
    while (m_query.next())
        list.append(m_query.value(0).toString());
    return list;
}

ZStringList ZHelpCollectionHandler::filterAttributes(const ZString &filterName) const
{
    ZStringList list;
    if (!m_opened)
        return list;
    m_query.prepare(L("SELECT a.Name FROM FilterAttributeTable a, FilterTable b, "
                      "FilterNameTable c WHERE a.Id=b.FilterAttributeId AND b.NameId=c.Id "
                      "AND c.Name=?"));
    m_query.bindValue(0, filterName);
    m_query.exec();
    while (m_query.next())
        list.append(m_query.value(0).toString());
    return list;
}
