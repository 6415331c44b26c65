#ifndef ZHELPSEARCHINDEXWRITER_DEFAULT_P_H
#define ZHELPSEARCHINDEXWRITER_DEFAULT_P_H

#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread.h"
#include "help/zhelpsearchindex_default_p.h"

#include <atomic>

namespace fulltextsearch {
namespace std {

// Collects the index of one attribute set at a time and writes its file pair.
class Z_HELP_EXPORT IndexFileWriter
{
public:
    explicit IndexFileWriter(const ZString &folder) : indexFolder(folder) {}
    ~IndexFileWriter() { clear(); }

    void setIndexFiles(const ZString &ns, const ZString &attributes);
    void removeIndexFiles();
    void addTerm(const ZString &term, int documentNumber);
    void addDocument(const ZString &title, const ZString &url);
    bool writeIndexFiles();
    void clear();

    const TermTable &terms() const { return termTable; }
    const DocumentRecords &documents() const { return documentRecords; }

private:
    Z_DISABLE_COPY(IndexFileWriter)

    ZString indexFolder;
    ZString termFilePath;
    ZString documentFilePath;
    TermTable termTable;
    DocumentRecords documentRecords;
};

// The "|"-terminated list of indexed namespaces, compared whole and case-sensitive.
Z_HELP_EXPORT ZString withNamespaceAdded(const ZString &list, const ZString &ns);
Z_HELP_EXPORT ZString withNamespaceRemoved(const ZString &list, const ZString &ns);

// Indexes the namespaces of a collection missing from "DefaultSearchNamespaces" into the
// built-in file pairs, one pass per startIndexing, at the lowest priority.
class Z_HELP_EXPORT ZHelpSearchIndexWriter : public ZThread
{
    Z_OBJECT

public:
    ZHelpSearchIndexWriter();
    ~ZHelpSearchIndexWriter() override;

    void cancelIndexing();
    void startIndexing(const ZString &collectionFile, const ZString &indexFilesFolder, bool reindex);

Z_SIGNALS:
    void indexingStarted();
    void indexingFinished();

private:
    void run() override;

    ZMutex stateMutex;
    // Also read without the mutex before every document and character.
    ::std::atomic<bool> cancelRequested{ false };
    bool reindexRequested = false;
    ZString collectionFilePath;
    ZString indexFolder;
};

} // namespace std
} // namespace fulltextsearch

#endif // ZHELPSEARCHINDEXWRITER_DEFAULT_P_H
