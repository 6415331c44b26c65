#ifndef ZHELPSEARCHINDEX_DEFAULT_P_H
#define ZHELPSEARCHINDEX_DEFAULT_P_H

#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zvector.h"
#include "help/zhelpglobal.h"

#include <cstring>

class ZDataStream;

// Records of the built-in index: per namespace and attribute set a term file of
// (term, postings) records and a document file of (title, URL) records, both plain
// big-endian data streams without header.
namespace fulltextsearch {
namespace std {

// Code of this namespace's members that names std:: finds this namespace first.
using ::std::strcmp;

// Document numbers and frequencies are stored in 16 bits.
enum { MaxDocuments = 32767, MaxFrequency = 32767, MaxTermLength = 63 };

struct Posting
{
    Posting() = default;
    Posting(zint16 number, zint16 freq) : documentNumber(number), frequency(freq) {}

    bool operator==(const Posting &other) const { return documentNumber == other.documentNumber; }
    // Ascending order puts the highest frequency first.
    bool operator<(const Posting &other) const { return frequency > other.frequency; }

    zint16 documentNumber = -1;
    zint16 frequency = 0;
};

struct TermEntry
{
    explicit TermEntry(zint16 number) { postings.append(Posting(number, 1)); }
    explicit TermEntry(const ZVector<Posting> &list) : postings(list) {}

    ZVector<Posting> postings;
};

struct DocumentHit : public Posting
{
    DocumentHit() = default;
    DocumentHit(zint16 number, zint16 freq, const ZString &t, const ZString &u)
        : Posting(number, freq), title(t), url(u)
    {
    }

    ZString title;
    ZString url;
};

struct TermPostings
{
    TermPostings(const ZString &t, int count, const ZVector<Posting> &list)
        : term(t), frequency(count), postings(list)
    {
    }
    bool operator<(const TermPostings &other) const { return frequency < other.frequency; }

    ZString term;
    zint32 frequency;
    ZVector<Posting> postings;
};

struct TermHits
{
    TermHits(const ZString &t, int count, const ZVector<DocumentHit> &list) : term(t), frequency(count), hits(list) {}
    bool operator<(const TermHits &other) const { return frequency < other.frequency; }

    ZString term;
    zint32 frequency;
    ZVector<DocumentHit> hits;
};

struct WordPositions
{
    explicit WordPositions(zuint32 position) { positions.append(position); }

    ZList<zuint32> positions;
};

using TermTable = ZHash<ZString, TermEntry *>;
using DocumentRecords = ZList<ZStringList>;
struct LoadedIndex
{
    TermTable terms;
    DocumentRecords documents;
};
using LoadedIndexTable = ZHash<ZString, LoadedIndex>;

Z_HELP_EXPORT ZDataStream &operator<<(ZDataStream &out, const Posting &p);
Z_HELP_EXPORT ZDataStream &operator>>(ZDataStream &in, Posting &p);
Z_HELP_EXPORT ZDataStream &operator<<(ZDataStream &out, const ZVector<Posting> &postings);

// "<folder>/indexdb40.<ns>@<attributes>" and "<folder>/indexdoc40.<ns>@<attributes>".
Z_HELP_EXPORT ZString termFilePath(const ZString &folder, const ZString &ns, const ZString &attributes);
Z_HELP_EXPORT ZString documentFilePath(const ZString &folder, const ZString &ns, const ZString &attributes);

// Writes the pair; false when either file cannot be opened.
Z_HELP_EXPORT bool writeIndexFiles(const ZString &termFile, const ZString &documentFile,
                                   const TermTable &terms, const DocumentRecords &documents);

// Reads a pair into empty tables. False (tables left empty) when a file cannot be opened,
// either file holds no record, or the data are damaged: a count beyond the data, a record
// cut short, or a document number outside the document file.
Z_HELP_EXPORT bool readIndexData(const ZByteArray &termData, const ZByteArray &documentData,
                                 TermTable *terms, DocumentRecords *documents);
Z_HELP_EXPORT bool readIndexFiles(const ZString &termFile, const ZString &documentFile,
                                  TermTable *terms, DocumentRecords *documents);

Z_HELP_EXPORT void discardTermTable(TermTable *terms);

// Calls word(ZString) for every word of 2 to 63 letters, numbers or "_" outside markup and
// character references, lower-cased; stops early when cancelled() turns true.
template <typename WordFn, typename CancelFn>
bool extractWords(const ZString &text, WordFn word, CancelFn cancelled)
{
    ZChar buffer[64];
    int used = 0;
    bool outside = true;
    auto flush = [&] {
        if (used >= 2)
            word(ZString(buffer, used));
        used = 0;
    };
    const ZChar *units = text.unicode();
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        if (cancelled())
            return false;
        const ZChar c = units[i];
        const ushort u = c.unicode();
        if (u == '<' || u == '&') {
            outside = false;
            flush();
        } else if ((u == '>' || u == ';') && !outside) {
            outside = true;
        } else if (!outside) {
            continue;
        } else if ((c.isLetterOrNumber() || u == '_') && used < MaxTermLength) {
            buffer[used++] = c.toLower();
        } else {
            flush();
        }
    }
    flush();
    return true;
}

} // namespace std
} // namespace fulltextsearch

#endif // ZHELPSEARCHINDEX_DEFAULT_P_H
