#ifndef ZCLUCENEENGINE_P_H
#define ZCLUCENEENGINE_P_H

// Everything that differs between the engine version the handles were designed for and the
// installed 2.3.3.4 is gathered here, one note per item:
// - Engine characters are 32-bit wchar_t: text crosses as UTF-32 (toEngineString and
//   fromEngineString join and split surrogate pairs; a lone surrogate becomes U+FFFD).
// - Most engine classes carry no reference count in this build (LUCENE_ENABLE_REFCOUNT is
//   off), so the records keep a count of their own beside the engine pointer.
// - Token has no mark for an unknown text length; the length is counted by the handle.
// - The English stop-word table has 33 words (no "s" and no "t").
// - StandardTokenizer runs its apostrophe, at-sign and company steps only inside next().
// - Field::setConfig is protected; the handle reaches it through the engine class.
// - TokenStream::next takes the token to fill and returns it, or null at the end.
// - FileReader takes a path and an encoding name and has no separate cache buffer; a file
//   that cannot be opened is refused at construction with an I/O error.
// - IndexWriter has no minimum-merge setting: it is the buffered-documents count.
// - BooleanQuery deletes a sub-query it refuses for too many clauses when it was to own
//   it: the handle checks the limit first and raises the same error.
// - Query kinds are named in 8-bit text; QueryParser parses text only (readers are read
//   out first).
// - IndexWriter declares a commit-lock timeout it does not define: the handle keeps it.
// - IndexWriter merges other indexes by directory, not by reader.
// - IndexWriter starts with no field-length limit and flushes by memory: the handle sets
//   10000 terms and 10 buffered documents.
// - IndexReader::lastModified(path) reads through a null pointer: the directory form is used.
// - IndexWriter's path constructor has no close-directory flag.
// - Paths reach IndexReader, IndexWriter and IndexSearcher as UTF-8 bytes, and an empty path
//   never reaches them: the engine ends the process on it.

#include "corelib/text/zstring.h"
#include "clucene/zcluceneglobal.h"
#include "corelib/tools/zshareddata.h"

#include <CLucene.h>
#include <CLucene/analysis/standard/StandardTokenizer.h>
#include <CLucene/search/MultiSearcher.h>
#include <CLucene/search/PrefixQuery.h>
#include <CLucene/search/RangeQuery.h>
#include <CLucene/search/PhraseQuery.h>
#include <CLucene/search/Sort.h>
#include <CLucene/search/Hits.h>
#include <CLucene/util/CLStreams.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

typedef wchar_t ZCLuceneChar;

// A new zero-terminated engine string; freed with array delete.
Z_CLUCENE_EXPORT ZCLuceneChar *toEngineString(const ZString &text);
// The null string for a null pointer.
Z_CLUCENE_EXPORT ZString fromEngineString(const ZCLuceneChar *text);
// fromEngineString, then frees the engine-allocated text.
ZString takeEngineString(ZCLuceneChar *text);

// Engine paths are UTF-8 bytes.
ZByteArray engineLocalPath(const ZString &path);

// Thrown in place of letting an empty path reach the engine.
[[noreturn]] void throwEmptyPath();

// Engine objects with a count of their own (terms) may still be held by engine queries: they
// lose one reference; all others are deleted.
template <class T>
inline void deleteEngineObjectNow(T *object)
{
    if constexpr (std::is_base_of_v<lucene::debug::LuceneBase, T>) {
        if (object->__cl_decref() <= 0)
            delete object;
    } else {
        delete object;
    }
}

// Count shared by the records that refer to one engine object. Once the engine has taken the
// object over, no record deletes it any more, also those copied before the hand-over: this
// engine has no count of its own to keep the object alive for them.
struct ZCLuceneEngineCount
{
    int refs = 1;
    bool engineOwned = false;
};

// Pointer to an engine object plus whether this record owns it. Records sharing one engine
// object share one count, so the last owning record deletes it.
template <class T>
struct ZCLuceneEngineRecord : public ZSharedData
{
    ZCLuceneEngineRecord(const char *file, int line) : reportFile(file), reportLine(line) {}
    ZCLuceneEngineRecord(const ZCLuceneEngineRecord &other)
        : ZSharedData(), object(other.object), deleteEngineObject(other.deleteEngineObject),
          count(other.count), reportFile(other.reportFile), reportLine(other.reportLine)
    {
        if (count)
            ++count->refs;
    }
    ZCLuceneEngineRecord &operator=(const ZCLuceneEngineRecord &) = delete;
    ~ZCLuceneEngineRecord() { release(); }

    // Takes a fresh engine object that only this record owns.
    void own(T *engineObject)
    {
        release();
        object = engineObject;
        deleteEngineObject = true;
        count = engineObject ? new ZCLuceneEngineCount : nullptr;
    }
    // Refers to an engine object someone else owns.
    void refer(T *engineObject)
    {
        release();
        object = engineObject;
        deleteEngineObject = false;
    }
    // The engine has taken the object: no record deletes it any more.
    void handOver()
    {
        if (count) {
            count->engineOwned = true;
            if (--count->refs <= 0)
                delete count;
        }
        count = nullptr;
        deleteEngineObject = false;
    }
    void release()
    {
        if (deleteEngineObject && object && count) {
            if (count->refs <= 0) {
                std::fprintf(stderr, "%s(%d): __cl_refcount was < 0\n", reportFile, reportLine);
                std::abort();
            }
            if (--count->refs == 0) {
                if (!count->engineOwned)
                    deleteEngineObjectNow(object);
                delete count;
            }
        }
        object = nullptr;
        count = nullptr;
    }

    T *object = nullptr;
    bool deleteEngineObject = true;
    ZCLuceneEngineCount *count = nullptr;
    const char *reportFile;
    int reportLine;
};

// Write access to a handle's record: detaches it first when other handles share it.
template <class P>
inline P *writeRecord(ZExplicitlySharedDataPointer<P> &d)
{
    d.detach();
    return d.data();
}

#endif // ZCLUCENEENGINE_P_H
