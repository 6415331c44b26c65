#ifndef ZHELPCOLLECTIONHANDLER_P_H
#define ZHELPCOLLECTIONHANDLER_P_H

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zlist.h"
#include "help/zhelpglobal.h"
#include "sql/kernel/zsqlquery.h"

// The only code that runs SQL on a help collection file: registrations, custom filters,
// settings and copies. Failures return false (or empty) and most also emit error().
// One thread at a time: every operation shares one query.
class Z_HELP_EXPORT ZHelpCollectionHandler : public ZObject
{
    Z_OBJECT

public:
    struct DocumentationEntry
    {
        ZString filePath; // as stored: relative to the collection's folder or absolute
        ZString folderName;
        ZString namespaceName;
    };

    explicit ZHelpCollectionHandler(const ZString &collectionFile, ZObject *parent = nullptr);
    ~ZHelpCollectionHandler() override;

    ZString collectionFile() const;
    bool openCollection();
    bool copyCollectionFile(const ZString &fileName);

    ZStringList customFilters() const;
    bool removeCustomFilter(const ZString &filterName);
    bool addCustomFilter(const ZString &filterName, const ZStringList &attributes);

    ZList<DocumentationEntry> registeredDocumentations() const;
    bool registerDocumentation(const ZString &fileName);
    bool unregisterDocumentation(const ZString &namespaceName);

    ZVariant customValue(const ZString &key, const ZVariant &defaultValue) const;
    bool setCustomValue(const ZString &key, const ZVariant &value);
    bool removeCustomValue(const ZString &key);

    ZStringList filterAttributes() const;
    ZStringList filterAttributes(const ZString &filterName) const;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void error(const ZString &msg);

private:
    bool checkOpened();
    static bool createSchema(ZSqlQuery *query);
    int insertNamespace(const ZString &nspace, const ZString &fileName);
    bool insertFolder(const ZString &folderName, int namespaceId);
    bool insertFilterAttributes(const ZStringList &attributes);
    void addHelpFileIndexes(const ZString &fileName);
    // The connection goes after every handle on it.
    void giveUpConnection();

    bool m_opened = false;
    ZString m_collectionFile;
    ZString m_connectionName;
    mutable ZSqlQuery m_query;
};

#endif // ZHELPCOLLECTIONHANDLER_P_H
