#ifndef ZHELPSEARCHENGINE_H
#define ZHELPSEARCHENGINE_H

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "help/zhelpglobal.h"
#include "help/zhelpsearchquery.h"

class ZHelpEngineCore;
class ZHelpSearchEnginePrivate;

// Keeps the full-text index of a help engine's collection up to date after every setup and
// answers searches on it; both run on worker threads, whose starts and ends it forwards.
class Z_HELP_EXPORT ZHelpSearchEngine : public ZObject
{
    Z_OBJECT

public:
    explicit ZHelpSearchEngine(ZHelpEngineCore *helpEngine, ZObject *parent = nullptr);
    ~ZHelpSearchEngine() override;

    int hitCount() const;
    int hitsCount() const;
    ZList<ZPair<ZString, ZString>> hits(int start, int end) const;
    ZList<ZHelpSearchQuery> query() const;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void indexingStarted();
    void indexingFinished();
    void searchingStarted();
    void searchingFinished(int hits);

public Z_SLOTS:
    void reindexDocumentation();
    void cancelIndexing();
    void search(const ZList<ZHelpSearchQuery> &queryList);
    void cancelSearching();

private Z_SLOTS:
    void indexDocumentation();

private:
    ZHelpSearchEnginePrivate *d;
    Z_DISABLE_COPY(ZHelpSearchEngine)
};

#endif // ZHELPSEARCHENGINE_H
