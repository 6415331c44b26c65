#ifndef ZHELPSEARCHENGINE_P_H
#define ZHELPSEARCHENGINE_P_H

#include "corelib/kernel/zobject.h"
#include "corelib/tools/zpointer.h"
#include "help/zhelpenginecore.h"
#include "help/zhelpsearchquery.h"

class ZWidget;

namespace fulltextsearch {
class ZHelpSearchIndexReader;
namespace clucene {
class ZHelpSearchIndexWriter;
}
} // namespace fulltextsearch

class Z_HELP_EXPORT ZHelpSearchEnginePrivate : public ZObject
{
    Z_OBJECT

public:
    explicit ZHelpSearchEnginePrivate(ZHelpEngineCore *engine);
    ~ZHelpSearchEnginePrivate() override;

    // "<collection folder>/.<collection name without .zhc>", or ".fulltextsearch".
    static ZString indexFolderPath(const ZString &collectionFile);
    ZString indexFolder() const;
    bool collectionFolderExists() const;
    void updateIndexFiles(bool reindex);
    void search(const ZList<ZHelpSearchQuery> &queryList);

    // The widgets come with the widget library; until then they stay null.
    ZWidget *queryWidget = nullptr;
    ZWidget *resultWidget = nullptr;
    fulltextsearch::ZHelpSearchIndexReader *indexReader = nullptr;
    fulltextsearch::clucene::ZHelpSearchIndexWriter *indexWriter = nullptr;
    ZPointer<ZHelpEngineCore> helpEngine;
    ZList<ZHelpSearchQuery> lastQuery;

Z_SIGNALS:
    void indexingStarted();
    void indexingFinished();
    void searchingStarted();
    void searchingFinished(int hits);

private Z_SLOTS:
    void optimizeIndex();
};

#endif // ZHELPSEARCHENGINE_P_H
