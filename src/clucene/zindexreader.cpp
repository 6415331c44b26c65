#include "clucene/zanalyzer_p.h"
#include "clucene/zdocument_p.h"
#include "clucene/zindex_p.h"

using lucene::index::IndexReader;
using lucene::index::IndexWriter;

namespace {
typedef std::unique_ptr<ZCLuceneChar[]> EngineText;
}

ZCLuceneIndexReader::ZCLuceneIndexReader() : d(new ZCLuceneIndexReaderPrivate) {}
ZCLuceneIndexReader::ZCLuceneIndexReader(const ZCLuceneIndexReader &other) = default;
ZCLuceneIndexReader &ZCLuceneIndexReader::operator=(const ZCLuceneIndexReader &other) = default;
ZCLuceneIndexReader::~ZCLuceneIndexReader() = default;

bool ZCLuceneIndexReader::isLuceneFile(const ZString &filename)
{
    return IndexReader::isLuceneFile(engineLocalPath(filename).constData());
}

// The engine ends the process on an empty directory path, so none reaches it.
bool ZCLuceneIndexReader::indexExists(const ZString &directory)
{
    return !directory.isEmpty() && IndexReader::indexExists(engineLocalPath(directory).constData());
}

ZCLuceneIndexReader ZCLuceneIndexReader::open(const ZString &path)
{
    if (path.isEmpty())
        throwEmptyPath();
    ZCLuceneIndexReader reader;
    writeRecord(reader.d)->own(IndexReader::open(engineLocalPath(path).constData()));
    return reader;
}

void ZCLuceneIndexReader::unlock(const ZString &directory)
{
    if (!directory.isEmpty())
        IndexReader::unlock(engineLocalPath(directory).constData());
}

bool ZCLuceneIndexReader::isLocked(const ZString &directory)
{
    return !directory.isEmpty() && IndexReader::isLocked(engineLocalPath(directory).constData());
}

zuint64 ZCLuceneIndexReader::lastModified(const ZString &directory)
{
    if (directory.isEmpty())
        return 0;
    // This engine's path form reads through a null directory; the directory form works.
    lucene::store::FSDirectory *dir =
        lucene::store::FSDirectory::getDirectory(engineLocalPath(directory).constData());
    struct Release {
        lucene::store::FSDirectory *dir;
        ~Release() { dir->close(); _CLDECDELETE(dir); }
    } release{dir};
    return IndexReader::lastModified(dir);
}

zint64 ZCLuceneIndexReader::getCurrentVersion(const ZString &directory)
{
    if (directory.isEmpty())
        return 0;
    return IndexReader::getCurrentVersion(engineLocalPath(directory).constData());
}

void ZCLuceneIndexReader::close()
{
    if (IndexReader *r = writeRecord(d)->reader())
        r->close();
}

bool ZCLuceneIndexReader::isCurrent()
{
    IndexReader *r = writeRecord(d)->reader();
    return r && r->isCurrent();
}

zint64 ZCLuceneIndexReader::getVersion()
{
    IndexReader *r = writeRecord(d)->reader();
    return r ? r->getVersion() : 0;
}

void ZCLuceneIndexReader::undeleteAll()
{
    if (IndexReader *r = writeRecord(d)->reader())
        r->undeleteAll();
}

void ZCLuceneIndexReader::deleteDocument(int docNum)
{
    if (IndexReader *r = writeRecord(d)->reader())
        r->deleteDocument(docNum);
}

int ZCLuceneIndexReader::deleteDocuments(const ZCLuceneTerm &term)
{
    IndexReader *r = writeRecord(d)->reader();
    return r ? r->deleteDocuments(ZCLuceneDocumentAccess::term(term)) : 0;
}

bool ZCLuceneIndexReader::hasNorms(const ZString &field)
{
    IndexReader *r = writeRecord(d)->reader();
    if (!r)
        return false;
    EngineText name(toEngineString(field));
    return r->hasNorms(name.get());
}

bool ZCLuceneIndexReader::document(int index, ZCLuceneDocument &document)
{
    IndexReader *r = writeRecord(d)->reader();
    if (!r)
        return false;
    ZCLuceneDocumentPrivate *doc = ZCLuceneDocumentAccess::writable(document);
    if (!doc->document())
        doc->own(new lucene::document::Document());
    return r->document(index, *doc->document());
}

void ZCLuceneIndexReader::setNorm(int doc, const ZString &field, double value)
{
    if (IndexReader *r = writeRecord(d)->reader()) {
        EngineText name(toEngineString(field));
        r->setNorm(doc, name.get(), float_t(value));
    }
}

void ZCLuceneIndexReader::setNorm(int doc, const ZString &field, zuint8 value)
{
    if (IndexReader *r = writeRecord(d)->reader()) {
        EngineText name(toEngineString(field));
        r->setNorm(doc, name.get(), uint8_t(value));
    }
}

// Writer

ZCLuceneIndexWriter::ZCLuceneIndexWriter(const ZString &path, ZCLuceneAnalyzer &analyzer,
                                         bool create, bool /*closeDir*/)
    : d(new ZCLuceneIndexWriterPrivate), analyzer(analyzer)
{
    if (path.isEmpty())
        throwEmptyPath();
    // This engine's path constructor always closes the directory it opened.
    d->own(new IndexWriter(engineLocalPath(path).constData(),
                           ZCLuceneAnalyzerAccess::writable(analyzer)->analyzer(), create));
    // This engine starts unlimited and flushing by memory; writers here start with the
    // documented limits.
    d->writer()->setMaxFieldLength(10000);
    d->writer()->setMaxBufferedDocs(10);
}

ZCLuceneIndexWriter::ZCLuceneIndexWriter(const ZCLuceneIndexWriter &other) = default;
ZCLuceneIndexWriter &ZCLuceneIndexWriter::operator=(const ZCLuceneIndexWriter &other) = default;
ZCLuceneIndexWriter::~ZCLuceneIndexWriter() = default;

void ZCLuceneIndexWriter::close() { writeRecord(d)->writer()->close(); }
void ZCLuceneIndexWriter::optimize() { writeRecord(d)->writer()->optimize(); }
int ZCLuceneIndexWriter::docCount() { return writeRecord(d)->writer()->docCount(); }
ZCLuceneAnalyzer ZCLuceneIndexWriter::getAnalyzer() { return analyzer; }

void ZCLuceneIndexWriter::addDocument(ZCLuceneDocument &document, ZCLuceneAnalyzer &analyzer)
{
    ZCLuceneDocumentPrivate *doc = ZCLuceneDocumentAccess::writable(document);
    if (!doc->document())
        return;
    writeRecord(d)->writer()->addDocument(doc->document(),
                                          ZCLuceneAnalyzerAccess::writable(analyzer)->analyzer());
}

void ZCLuceneIndexWriter::addIndexes(const ZList<ZCLuceneIndexReader *> &readers)
{
    // This engine merges indexes by directory only: each reader stands for its own.
    lucene::util::ValueArray<lucene::store::Directory *> dirs(size_t(readers.size()));
    for (int i = 0; i < readers.size(); ++i)
        dirs[size_t(i)] = ZCLuceneIndexAccess::writable(*readers.at(i))->reader()->directory();
    writeRecord(d)->writer()->addIndexes(dirs);
}

// The engine reads these without changing the writer; its getters are not const.
int ZCLuceneIndexWriter::getMaxFieldLength() const { return d->writer()->getMaxFieldLength(); }
void ZCLuceneIndexWriter::setMaxFieldLength(int v) { writeRecord(d)->writer()->setMaxFieldLength(v); }
int ZCLuceneIndexWriter::getMaxBufferedDocs() const { return d->writer()->getMaxBufferedDocs(); }
void ZCLuceneIndexWriter::setMaxBufferedDocs(int v) { writeRecord(d)->writer()->setMaxBufferedDocs(v); }
int ZCLuceneIndexWriter::getMinMergeDocs() const { return d->writer()->getMaxBufferedDocs(); }
void ZCLuceneIndexWriter::setMinMergeDocs(int v) { writeRecord(d)->writer()->setMaxBufferedDocs(v); }
int ZCLuceneIndexWriter::getMergeFactor() const { return d->writer()->getMergeFactor(); }
void ZCLuceneIndexWriter::setMergeFactor(int v) { writeRecord(d)->writer()->setMergeFactor(v); }
int ZCLuceneIndexWriter::getMaxMergeDocs() const { return d->writer()->getMaxMergeDocs(); }
void ZCLuceneIndexWriter::setMaxMergeDocs(int v) { writeRecord(d)->writer()->setMaxMergeDocs(v); }
int ZCLuceneIndexWriter::getTermIndexInterval() const { return d->writer()->getTermIndexInterval(); }
void ZCLuceneIndexWriter::setTermIndexInterval(int v) { writeRecord(d)->writer()->setTermIndexInterval(v); }
zint64 ZCLuceneIndexWriter::getWriteLockTimeout() const { return d->writer()->getWriteLockTimeout(); }
void ZCLuceneIndexWriter::setWriteLockTimeout(zint64 v) { writeRecord(d)->writer()->setWriteLockTimeout(v); }
// This engine declares a commit-lock timeout but has none: the value is kept for callers.
zint64 ZCLuceneIndexWriter::getCommitLockTimeout() const { return d->commitLockTimeout->value; }
void ZCLuceneIndexWriter::setCommitLockTimeout(zint64 v) { writeRecord(d)->commitLockTimeout->value = v; }
bool ZCLuceneIndexWriter::getUseCompoundFile() const { return d->writer()->getUseCompoundFile(); }
void ZCLuceneIndexWriter::setUseCompoundFile(bool v) { writeRecord(d)->writer()->setUseCompoundFile(v); }
