#include "help/zhelpgenerator.h"
#include "help/zhelpgenerator_p.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zregexp.h"
#include "corelib/time/zdatetime.h"
#include "help/zhelpdatainterface.h"
#include "help/zhelpentities_p.h"
#include "help/zhelputilities.h"
#include "sql/kernel/zsqldatabase.h"
#include "sql/kernel/zsqlquery.h"

#include <algorithm>
#include <cmath>

namespace {

const char builderConnection[] = "builder";

ZString L(const char *s) { return ZString::fromLatin1(s); }

// The file format's tables, created in this order with these exact statements.
const char *const tableStatements[] = {
    "CREATE TABLE NamespaceTable (Id INTEGER PRIMARY KEY,Name TEXT )",
    "CREATE TABLE FilterAttributeTable (Id INTEGER PRIMARY KEY, Name TEXT )",
    "CREATE TABLE FilterNameTable (Id INTEGER PRIMARY KEY, Name TEXT )",
    "CREATE TABLE FilterTable (NameId INTEGER, FilterAttributeId INTEGER )",
    ("CREATE TABLE IndexTable (Id INTEGER PRIMARY KEY, Name TEXT, Identifier TEXT, "
     "NamespaceId INTEGER, FileId INTEGER, Anchor TEXT )"),
    "CREATE TABLE IndexItemTable (Id INTEGER, IndexId INTEGER )",
    "CREATE TABLE IndexFilterTable (FilterAttributeId INTEGER, IndexId INTEGER )",
    "CREATE TABLE ContentsTable (Id INTEGER PRIMARY KEY, NamespaceId INTEGER, Data BLOB )",
    "CREATE TABLE ContentsFilterTable (FilterAttributeId INTEGER, ContentsId INTEGER )",
    "CREATE TABLE FileAttributeSetTable (Id INTEGER, FilterAttributeId INTEGER )",
    "CREATE TABLE FileDataTable (Id INTEGER PRIMARY KEY, Data BLOB )",
    "CREATE TABLE FileFilterTable (FilterAttributeId INTEGER, FileId INTEGER )",
    "CREATE TABLE FileNameTable (FolderId INTEGER, Name TEXT, FileId INTEGER, Title TEXT )",
    "CREATE TABLE FolderTable(Id INTEGER PRIMARY KEY, Name Text, NamespaceID INTEGER )",
    "CREATE TABLE MetaDataTable(Name Text, Value BLOB )",
};

} // namespace

ZHelpGenerator::ZHelpGenerator(ZObject *parent) : ZObject(parent), d(new ZHelpGeneratorPrivate(this)) {}

ZHelpGenerator::~ZHelpGenerator()
{
    delete d;
}

bool ZHelpGenerator::generate(ZHelpDataInterface *helpData, const ZString &outputFileName)
{
    return d->generate(helpData, outputFileName);
}

bool ZHelpGenerator::checkLinks(const ZHelpDataInterface &helpData)
{
    return d->checkLinks(helpData);
}

ZString ZHelpGenerator::error() const
{
    return d->error;
}

bool ZHelpGeneratorPrivate::generate(ZHelpDataInterface *helpData, const ZString &outputFileName)
{
    q->progressChanged(0);
    error.clear();
    if (!helpData || helpData->namespaceName().isEmpty()) {
        error = ZHelpGenerator::tr("Invalid help data.");
        return false;
    }
    if (outputFileName.isEmpty()) {
        error = ZHelpGenerator::tr("No output file name specified.");
        return false;
    }
    ZFileInfo fi(outputFileName);
    if (fi.exists() && !fi.dir().remove(fi.fileName())) {
        error = ZHelpGenerator::tr("The file %1 cannot be overwritten.").arg(outputFileName);
        return false;
    }

    // Nothing of an earlier run carries over.
    namespaceId = -1;
    virtualFolderId = -1;
    fileMap.clear();
    fileFilterMap.clear();

    setupProgress(helpData);
    q->statusChanged(ZHelpGenerator::tr("Building up file structure..."));
    {
        ZSqlDatabase db = ZSqlDatabase::addDatabase(L("ZSQLITE"), L(builderConnection));
        db.setDatabaseName(outputFileName);
        if (db.open())
            query = new ZSqlQuery(db);
    }
    if (!query) {
        error = ZHelpGenerator::tr("Cannot open data base file %1.").arg(outputFileName);
        cleanupDB();
        return false;
    }
    query->exec(L("PRAGMA synchronous=OFF"));
    query->exec(L("PRAGMA cache_size=3000"));
    addProgress(1.0);

    if (!createTables()) {
        cleanupDB();
        return false;
    }
    // A placeholder that cannot be stored leaves keywords to missing files pointing nowhere.
    if (!insertFileNotFoundFile()) {
        error = ZHelpGenerator::tr("Cannot insert placeholder file.");
        cleanupDB();
        return false;
    }
    insertMetaData(helpData->metaData());

    if (!registerVirtualFolder(helpData->virtualFolder(), helpData->namespaceName())) {
        error = ZHelpGenerator::tr("Cannot register namespace %1.").arg(helpData->namespaceName());
        cleanupDB();
        return false;
    }
    addProgress(1.0);

    q->statusChanged(ZHelpGenerator::tr("Insert custom filters..."));
    for (const ZHelpDataCustomFilter &f : helpData->customFilters()) {
        if (!registerCustomFilter(f.name, f.filterAttributes)) {
            cleanupDB();
            return false;
        }
    }
    addProgress(1.0);

    const ZList<ZHelpDataFilterSection> sections = helpData->filterSections();
    int i = 1;
    for (const ZHelpDataFilterSection &section : sections) {
        q->statusChanged(ZHelpGenerator::tr("Insert help data for filter section (%1 of %2)...")
                             .arg(ZString::number(i++), ZString::number(sections.size())));
        insertFilterAttributes(section.filterAttributes());
        ZByteArray contents;
        {
            ZDataStream s(&contents, ZIODevice::WriteOnly);
            for (ZHelpDataContentItem *item : section.contents())
                writeTree(s, item, 0);
        }
        if (!insertFiles(section.files(), helpData->rootPath(), section.filterAttributes())
            || !insertContents(contents, section.filterAttributes())
            || !insertKeywords(section.indices(), section.filterAttributes())) {
            cleanupDB();
            return false;
        }
    }

    cleanupDB();
    q->progressChanged(100);
    q->statusChanged(ZHelpGenerator::tr("Documentation successfully generated."));
    return true;
}

void ZHelpGeneratorPrivate::setupProgress(ZHelpDataInterface *helpData)
{
    progress = 0;
    oldProgress = 0;
    int files = 0;
    int keywords = 0;
    for (const ZHelpDataFilterSection &section : helpData->filterSections()) {
        files += section.files().size();
        keywords += section.indices().size();
    }
    // A zero count makes an infinite step, which addProgress never reports.
    contentStep = 10.0 / double(helpData->customFilters().size());
    fileStep = 60.0 / double(files);
    indexStep = 27.0 / double(keywords);
}

void ZHelpGeneratorPrivate::addProgress(double step)
{
    progress += step;
    if (std::isfinite(progress) && progress - oldProgress >= 1.0 && progress <= 100.0) {
        oldProgress = progress;
        q->progressChanged(std::ceil(progress));
    }
}

void ZHelpGeneratorPrivate::cleanupDB()
{
    if (query) {
        query->clear();
        delete query;
        query = nullptr;
    }
    ZSqlDatabase::removeDatabase(L(builderConnection));
}

bool ZHelpGeneratorPrivate::createTables()
{
    if (!query)
        return false;
    query->exec(L("SELECT COUNT(*) FROM sqlite_master WHERE TYPE='table'AND Name='NamespaceTable'"));
    query->next();
    if (query->value(0).toInt() > 0) {
        error = ZHelpGenerator::tr("Some tables already exist.");
        return false;
    }
    for (const char *statement : tableStatements) {
        if (!query->exec(L(statement))) {
            error = ZHelpGenerator::tr("Cannot create tables.");
            return false;
        }
    }
    query->exec(L("INSERT INTO MetaDataTable VALUES('zchVersion', '1.0')"));
    query->prepare(L("INSERT INTO MetaDataTable VALUES('CreationDate', ?)"));
    query->bindValue(0, ZDateTime::currentDateTime().toString(Zo::ISODate));
    query->exec();
    return true;
}

bool ZHelpGeneratorPrivate::insertFileNotFoundFile()
{
    if (!query)
        return false;
    query->exec(L("SELECT id FROM FileNameTable WHERE Name=''"));
    if (query->next() && query->isValid())
        return true;
    query->prepare(L("INSERT INTO FileDataTable VALUES (Null, ?)"));
    query->bindValue(0, ZByteArray());
    if (!query->exec())
        return false;
    const int fileId = query->lastInsertId().toInt();
    query->prepare(L("INSERT INTO FileNameTable (FolderId, Name, FileId, Title)  VALUES (0, '', ?, '')"));
    query->bindValue(0, fileId);
    if (fileId > -1 && query->exec()) {
        fileMap.insert(ZString(), fileId);
        return true;
    }
    return false;
}

bool ZHelpGeneratorPrivate::insertMetaData(const ZMap<ZString, ZVariant> &metaData)
{
    if (!query)
        return false;
    for (auto it = metaData.cbegin(); it != metaData.cend(); ++it) {
        query->prepare(L("INSERT INTO MetaDataTable VALUES(?, ?)"));
        query->bindValue(0, it.key());
        query->bindValue(1, it.value());
        query->exec();
    }
    return true;
}

bool ZHelpGeneratorPrivate::registerVirtualFolder(const ZString &folderName, const ZString &ns)
{
    if (!query || folderName.isEmpty() || ns.isEmpty())
        return false;
    query->prepare(L("SELECT Id FROM FolderTable WHERE Name=?"));
    query->bindValue(0, folderName);
    query->exec();
    query->next();
    if (query->isValid() && query->value(0).toInt() > 0)
        return true;

    namespaceId = -1;
    query->prepare(L("SELECT Id FROM NamespaceTable WHERE Name=?"));
    query->bindValue(0, ns);
    query->exec();
    while (query->next())
        namespaceId = query->value(0).toInt();
    if (namespaceId < 0) {
        query->prepare(L("INSERT INTO NamespaceTable VALUES(NULL, ?)"));
        query->bindValue(0, ns);
        if (query->exec())
            namespaceId = query->lastInsertId().toInt();
    }

    if (namespaceId > 0) {
        query->prepare(L("SELECT Id FROM FolderTable WHERE Name=?"));
        query->bindValue(0, folderName);
        query->exec();
        while (query->next())
            virtualFolderId = query->value(0).toInt();
        if (virtualFolderId > 0)
            return true;
        query->prepare(L("INSERT INTO FolderTable (NamespaceId, Name) VALUES (?, ?)"));
        query->bindValue(0, namespaceId);
        query->bindValue(1, folderName);
        if (query->exec()) {
            virtualFolderId = query->lastInsertId().toInt();
            return virtualFolderId > 0;
        }
    }
    error = ZHelpGenerator::tr("Cannot register virtual folder.");
    return false;
}

bool ZHelpGeneratorPrivate::registerCustomFilter(const ZString &filterName,
                                                 const ZStringList &filterAttribs)
{
    if (!query)
        return false;
    query->exec(L("SELECT Id, Name FROM FilterAttributeTable"));
    ZMap<ZString, int> attributeMap;
    while (query->next())
        attributeMap.insert(query->value(1).toString(), query->value(0).toInt());
    for (const ZString &name : filterAttribs) {
        if (attributeMap.contains(name))
            continue;
        query->prepare(L("INSERT INTO FilterAttributeTable VALUES(NULL, ?)"));
        query->bindValue(0, name);
        query->exec();
        attributeMap.insert(name, query->lastInsertId().toInt());
    }

    int nameId = -1;
    query->prepare(L("SELECT Id FROM FilterNameTable WHERE Name=?"));
    query->bindValue(0, filterName);
    query->exec();
    if (query->next()) {
        nameId = query->value(0).toInt();
    } else {
        query->prepare(L("INSERT INTO FilterNameTable VALUES(NULL, ?)"));
        query->bindValue(0, filterName);
        if (query->exec())
            nameId = query->lastInsertId().toInt();
    }
    if (nameId < 0) {
        error = ZHelpGenerator::tr("Cannot register filter %1.").arg(filterName);
        return false;
    }

    query->prepare(L("DELETE FROM FilterTable WHERE NameId=?"));
    query->bindValue(0, nameId);
    query->exec();
    for (const ZString &name : filterAttribs) {
        query->prepare(L("INSERT INTO FilterTable VALUES(?, ?)"));
        query->bindValue(0, nameId);
        query->bindValue(1, attributeMap.value(name));
        if (!query->exec())
            return false;
    }
    return true;
}

bool ZHelpGeneratorPrivate::insertFilterAttributes(const ZStringList &attributes)
{
    if (!query)
        return false;
    query->exec(L("SELECT Name FROM FilterAttributeTable"));
    ZSet<ZString> known;
    while (query->next())
        known.insert(query->value(0).toString());
    for (const ZString &attribute : attributes) {
        if (known.contains(attribute))
            continue;
        query->prepare(L("INSERT INTO FilterAttributeTable VALUES(NULL, ?)"));
        query->bindValue(0, attribute);
        query->exec();
        known.insert(attribute);
    }
    return true;
}

void ZHelpGeneratorPrivate::writeTree(ZDataStream &s, ZHelpDataContentItem *item, int depth)
{
    s << zint32(depth);
    s << item->reference();
    s << item->title();
    for (ZHelpDataContentItem *child : item->children())
        writeTree(s, child, depth + 1);
}

bool ZHelpGeneratorPrivate::insertFiles(const ZStringList &files, const ZString &rootPath,
                                        const ZStringList &filterAttributes)
{
    if (!query)
        return false;
    q->statusChanged(ZHelpGenerator::tr("Insert files..."));

    ZList<int> filterAttributeIds;
    for (const ZString &attribute : filterAttributes) {
        query->prepare(L("SELECT Id FROM FilterAttributeTable WHERE Name=?"));
        query->bindValue(0, attribute);
        query->exec();
        if (query->next())
            filterAttributeIds.append(query->value(0).toInt());
    }

    query->exec(L("SELECT MAX(Id) FROM FileAttributeSetTable"));
    if (!query->next())
        return false;
    const int tableFileId = query->value(0).toInt() + 1;
    for (int attributeId : filterAttributeIds) {
        query->prepare(L("INSERT INTO FileAttributeSetTable VALUES(?, ?)"));
        query->bindValue(0, tableFileId);
        query->bindValue(1, attributeId);
        query->exec();
    }

    int fileId = 1;
    query->exec(L("SELECT MAX(Id) FROM FileDataTable"));
    if (query->next())
        fileId = query->value(0).toInt() + 1;

    struct NameRecord
    {
        ZString name;
        int fileId;
        ZString title;
    };
    ZList<ZByteArray> pendingContents;
    ZList<NameRecord> pendingNames;
    ZMap<int, ZSet<int>> tmpFileFilterMap;
    ZSet<int> attributeIdSet;
    for (int id : filterAttributeIds)
        attributeIdSet.insert(id);

    for (const ZString &file : files) {
        const ZString fileName = ZDir::cleanPath(file);
        const ZString path = rootPath + ZDir::separator() + fileName;
        ZFile fi(path);
        if (!fi.exists()) {
            q->warning(ZHelpGenerator::tr("The file %1 does not exist! Skipping it.")
                           .arg(ZDir::cleanPath(path)));
            continue;
        }
        if (!fi.open(ZIODevice::ReadOnly)) {
            q->warning(ZHelpGenerator::tr("Cannot open file %1! Skipping it.")
                           .arg(ZDir::cleanPath(path)));
            continue;
        }
        const ZByteArray data = fi.readAll();
        ZString title;
        if (fileName.endsWith(ZLatin1String(".html")) || fileName.endsWith(ZLatin1String(".htm")))
            title = ZHelpUtilities::titleFromHtml(ZHelpHtml::decodeDocument(data));
        else
            title = fileName.mid(fileName.lastIndexOf(ZLatin1Char('/')) + 1);

        const auto it = fileMap.constFind(fileName);
        if (it == fileMap.cend()) {
            pendingContents.append(zCompress(data));
            pendingNames.append({ fileName, fileId, title });
            fileMap.insert(fileName, fileId);
            fileFilterMap.insert(fileId, attributeIdSet);
            tmpFileFilterMap.insert(fileId, attributeIdSet);
            ++fileId;
        } else {
            const int id = it.value();
            ZSet<int> &stored = fileFilterMap[id];
            ZSet<int> &added = tmpFileFilterMap[id];
            for (int attributeId : filterAttributeIds) {
                if (!stored.contains(attributeId) && !added.contains(attributeId)) {
                    stored.insert(attributeId);
                    added.insert(attributeId);
                }
            }
        }
    }

    int count = 0;
    if (!tmpFileFilterMap.isEmpty()) {
        query->exec(L("BEGIN"));
        // Each statement is prepared once per batch and run once per row.
        query->prepare(L("INSERT INTO FileFilterTable VALUES(?, ?)"));
        for (auto it = tmpFileFilterMap.cbegin(); it != tmpFileFilterMap.cend(); ++it) {
            ZList<int> ids;
            for (int id : it.value())
                ids.append(id);
            std::sort(ids.begin(), ids.end());
            for (int attributeId : ids) {
                query->bindValue(0, attributeId);
                query->bindValue(1, it.key());
                query->exec();
            }
        }
        query->prepare(L("INSERT INTO FileDataTable VALUES (Null, ?)"));
        for (const ZByteArray &content : pendingContents) {
            query->bindValue(0, content);
            query->exec();
            if (++count % 20 == 0)
                addProgress(fileStep * 20.0);
        }
        query->prepare(L("INSERT INTO FileNameTable (FolderId, Name, FileId, Title) VALUES (?, ?, ?, ?)"));
        for (const NameRecord &record : pendingNames) {
            query->bindValue(0, 1);
            query->bindValue(1, record.name);
            query->bindValue(2, record.fileId);
            query->bindValue(3, record.title);
            query->exec();
        }
        query->exec(L("COMMIT"));
    }

    query->exec(L("SELECT MAX(Id) FROM FileDataTable"));
    if (query->next() && query->value(0).toInt() + 1 == fileId) {
        addProgress(fileStep * (count % 20));
        return true;
    }
    return false;
}

bool ZHelpGeneratorPrivate::insertContents(const ZByteArray &ba, const ZStringList &filterAttributes)
{
    if (!query)
        return false;
    q->statusChanged(ZHelpGenerator::tr("Insert contents..."));
    query->prepare(L("INSERT INTO ContentsTable (NamespaceId, Data) VALUES(?, ?)"));
    query->bindValue(0, namespaceId);
    query->bindValue(1, ba);
    query->exec();
    const int contentId = query->lastInsertId().toInt();
    if (contentId < 1) {
        error = ZHelpGenerator::tr("Cannot insert contents.");
        return false;
    }
    for (const ZString &attribute : filterAttributes) {
        query->prepare(L("INSERT INTO ContentsFilterTable (FilterAttributeId, ContentsId) "
                         "SELECT Id, ? FROM FilterAttributeTable WHERE Name=?"));
        query->bindValue(0, contentId);
        query->bindValue(1, attribute);
        query->exec();
        if (!query->isActive()) {
            error = ZHelpGenerator::tr("Cannot register contents.");
            return false;
        }
    }
    addProgress(contentStep);
    return true;
}

bool ZHelpGeneratorPrivate::insertKeywords(const ZList<ZHelpDataIndexItem> &keywords,
                                           const ZStringList &filterAttributes)
{
    if (!query)
        return false;
    q->statusChanged(ZHelpGenerator::tr("Insert indices..."));

    int indexId = 1;
    query->exec(L("SELECT MAX(Id) FROM IndexTable"));
    if (query->next())
        indexId = query->value(0).toInt() + 1;

    ZList<int> filterAttributeIds;
    for (const ZString &attribute : filterAttributes) {
        query->prepare(L("SELECT Id FROM FilterAttributeTable WHERE Name=?"));
        query->bindValue(0, attribute);
        query->exec();
        if (query->next())
            filterAttributeIds.append(query->value(0).toInt());
    }

    ZSet<ZString> identifiers;
    ZList<int> indexIds;
    int count = 0;
    query->exec(L("BEGIN"));
    query->prepare(L("INSERT INTO IndexTable (Name, Identifier, NamespaceId, FileId, Anchor) "
                     "VALUES(?, ?, ?, ?, ?)"));
    for (const ZHelpDataIndexItem &keyword : keywords) {
        if (identifiers.contains(keyword.identifier))
            continue;
        if (!keyword.identifier.isEmpty())
            identifiers.insert(keyword.identifier);

        ZString fileName = keyword.reference;
        ZString anchor;
        const int hash = fileName.indexOf(ZLatin1Char('#'));
        if (hash >= 0) {
            anchor = fileName.mid(hash + 1);
            fileName = fileName.left(hash);
        }
        fileName = ZDir::cleanPath(fileName);
        if (fileName.startsWith(ZLatin1String("./")))
            fileName = fileName.mid(2);
        const int fileId = fileMap.value(fileName, 1);

        query->bindValue(0, keyword.name);
        query->bindValue(1, keyword.identifier);
        query->bindValue(2, namespaceId);
        query->bindValue(3, fileId);
        query->bindValue(4, anchor);
        query->exec();
        indexIds.append(indexId++);
        if (++count % 100 == 0)
            addProgress(indexStep * 100.0);
    }
    query->exec(L("COMMIT"));

    query->exec(L("BEGIN"));
    query->prepare(L("INSERT INTO IndexFilterTable (FilterAttributeId, IndexId) VALUES(?, ?)"));
    for (int id : indexIds) {
        for (int attributeId : filterAttributeIds) {
            query->bindValue(0, attributeId);
            query->bindValue(1, id);
            query->exec();
        }
    }
    query->exec(L("COMMIT"));

    query->exec(L("SELECT COUNT(Id) FROM IndexTable"));
    return query->next() && query->value(0).toInt() >= identifiers.size();
}

bool ZHelpGeneratorPrivate::checkLinks(const ZHelpDataInterface &helpData)
{
    ZSet<ZString> files;
    for (const ZHelpDataFilterSection &section : helpData.filterSections()) {
        for (const ZString &file : section.files()) {
            const ZFileInfo fi(helpData.rootPath() + ZDir::separator() + file);
            if (fi.exists())
                files.insert(fi.canonicalFilePath());
            else
                q->warning(ZHelpGenerator::tr("File '%1' does not exist.").arg(file));
        }
    }

    bool allLinksOk = true;
    ZRegExp linkPattern(ZString::fromLatin1("<(?:a href|img src)=\"?([^#\">]+)[#\">]"));
    for (const ZString &fileName : files) {
        if (!fileName.endsWith(ZLatin1String("html")) && !fileName.endsWith(ZLatin1String("htm")))
            continue;
        ZFile htmlFile(fileName);
        if (!htmlFile.open(ZIODevice::ReadOnly)) {
            q->warning(ZHelpGenerator::tr("File '%1' cannot be opened.").arg(fileName));
            continue;
        }
        const ZString content = ZHelpHtml::decodeDocument(htmlFile.readAll());
        const ZString dir = ZFileInfo(fileName).canonicalPath();
        ZSet<ZString> invalidLinks;
        int pos = 0;
        while ((pos = linkPattern.indexIn(content, pos)) != -1) {
            const ZString link = linkPattern.cap(1);
            ++pos;
            if (link.contains(ZLatin1String("://")))
                continue;
            // Cleaned, so that "../" links and links to missing files compare as paths.
            const ZString target = ZDir::cleanPath(dir + ZDir::separator() + link);
            if (!files.contains(target) && !invalidLinks.contains(target)) {
                q->warning(ZHelpGenerator::tr("File '%1' contains an invalid link to file '%2'")
                               .arg(fileName, link));
                allLinksOk = false;
                invalidLinks.insert(target);
            }
        }
    }
    if (!allLinksOk)
        error = ZHelpGenerator::tr("Invalid links in HTML files.");
    return allLinksOk;
}
