#ifndef ZHELPENGINECORE_H
#define ZHELPENGINECORE_H

#include "corelib/io/zurl.h"
#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zmap.h"
#include "help/zhelpglobal.h"

class ZHelpEngineCorePrivate;

// Help data without user interface: one help collection and a reader per registered help
// file, opened lazily by the first query after a change.
class Z_HELP_EXPORT ZHelpEngineCore : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(bool autoSaveFilter READ autoSaveFilter WRITE setAutoSaveFilter)
    Z_PROPERTY(ZString collectionFile READ collectionFile WRITE setCollectionFile)
    Z_PROPERTY(ZString currentFilter READ currentFilter WRITE setCurrentFilter)

public:
    explicit ZHelpEngineCore(const ZString &collectionFile, ZObject *parent = nullptr);
    ~ZHelpEngineCore() override;

    bool setupData();

    ZString collectionFile() const;
    void setCollectionFile(const ZString &fileName);
    bool copyCollectionFile(const ZString &fileName);

    static ZString namespaceName(const ZString &documentationFileName);
    bool registerDocumentation(const ZString &documentationFileName);
    bool unregisterDocumentation(const ZString &namespaceName);
    ZString documentationFileName(const ZString &namespaceName);

    ZStringList customFilters() const;
    bool removeCustomFilter(const ZString &filterName);
    bool addCustomFilter(const ZString &filterName, const ZStringList &attributes);

    ZStringList filterAttributes() const;
    ZStringList filterAttributes(const ZString &filterName) const;

    ZString currentFilter() const;
    void setCurrentFilter(const ZString &filterName);

    ZStringList registeredDocumentations() const;
    ZList<ZStringList> filterAttributeSets(const ZString &namespaceName) const;
    ZList<ZUrl> files(const ZString namespaceName, const ZStringList &filterAttributes,
                      const ZString &extensionFilter = ZString());
    ZUrl findFile(const ZUrl &url) const;
    ZByteArray fileData(const ZUrl &url) const;

    ZMap<ZString, ZUrl> linksForIdentifier(const ZString &id) const;

    bool removeCustomValue(const ZString &key);
    ZVariant customValue(const ZString &key, const ZVariant &defaultValue = ZVariant()) const;
    bool setCustomValue(const ZString &key, const ZVariant &value);

    static ZVariant metaData(const ZString &documentationFileName, const ZString &name);

    ZString error() const;

    void setAutoSaveFilter(bool save);
    bool autoSaveFilter() const;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void setupStarted();
    void setupFinished();
    void currentFilterChanged(const ZString &newFilter);
    void warning(const ZString &msg);

protected:
    ZHelpEngineCore(ZHelpEngineCorePrivate *helpEngineCorePrivate, ZObject *parent);

private:
    friend class ZHelpEngineCorePrivate;
    ZHelpEngineCorePrivate *d;
    Z_DISABLE_COPY(ZHelpEngineCore)
};

#endif // ZHELPENGINECORE_H
