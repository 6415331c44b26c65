#ifndef ZHELPINDEXMODEL_H
#define ZHELPINDEXMODEL_H

#include "corelib/io/zurl.h"
#include "corelib/itemmodels/zstringlistmodel.h"
#include "corelib/tools/zmap.h"
#include "help/zhelpglobal.h"

class ZHelpEngineCorePrivate;
class ZHelpIndexModelPrivate;

// The keywords of every registered documentation set under one filter, gathered on a worker
// thread, narrowed by a filter text or wildcard, with the links behind each keyword.
class Z_HELP_EXPORT ZHelpIndexModel : public ZStringListModel
{
    Z_OBJECT

public:
    // The engine creates it with its private data, which becomes its parent.
    explicit ZHelpIndexModel(ZHelpEngineCorePrivate *helpEngine);
    ~ZHelpIndexModel() override;

    void createIndex(const ZString &customFilterName);
    ZModelIndex filter(const ZString &filter, const ZString &wildcard = ZString());
    ZMap<ZString, ZUrl> linksForKeyword(const ZString &keyword) const;
    bool isCreatingIndex() const;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void indexCreationStarted();
    void indexCreated();

private Z_SLOTS:
    void insertIndices();
    void invalidateIndex(bool onShutDown = false);

private:
    ZHelpIndexModelPrivate *d;
    friend class ZHelpIndexModelPrivate;
    Z_DISABLE_COPY(ZHelpIndexModel)
};

#endif // ZHELPINDEXMODEL_H
