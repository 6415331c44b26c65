#include "help/zhelpsearchindex_default_p.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zfile.h"
#include "corelib/text/zbytearray.h"

namespace fulltextsearch {
namespace std {

ZDataStream &operator<<(ZDataStream &out, const Posting &p)
{
    return out << p.documentNumber << p.frequency;
}

ZDataStream &operator>>(ZDataStream &in, Posting &p)
{
    return in >> p.documentNumber >> p.frequency;
}

ZDataStream &operator<<(ZDataStream &out, const ZVector<Posting> &postings)
{
    out << zuint32(postings.size());
    for (const Posting &p : postings)
        out << p;
    return out;
}

ZString termFilePath(const ZString &folder, const ZString &ns, const ZString &attributes)
{
    return folder + ZString::fromLatin1("/indexdb40.") + ns + ZChar('@') + attributes;
}

ZString documentFilePath(const ZString &folder, const ZString &ns, const ZString &attributes)
{
    return folder + ZString::fromLatin1("/indexdoc40.") + ns + ZChar('@') + attributes;
}

bool writeIndexFiles(const ZString &termFile, const ZString &documentFile, const TermTable &terms,
                     const DocumentRecords &documents)
{
    ZFile tf(termFile);
    if (!tf.open(ZIODevice::WriteOnly))
        return false;
    {
        ZDataStream s(&tf);
        for (auto it = terms.constBegin(); it != terms.constEnd(); ++it) {
            const ZVector<Posting> &postings = it.value()->postings;
            s << it.key() << zint32(postings.size()) << postings;
        }
    }
    tf.close();

    ZFile df(documentFile);
    if (!df.open(ZIODevice::WriteOnly))
        return false;
    {
        ZDataStream s(&df);
        for (const ZStringList &record : documents)
            s << record.value(0) << record.value(1);
    }
    df.close();
    return true;
}

void discardTermTable(TermTable *terms)
{
    for (TermEntry *e : *terms)
        delete e;
    terms->clear();
}

namespace {

// Reads one posting vector; its count must fit the bytes that are left.
bool readPostings(ZDataStream &in, int documentCount, ZVector<Posting> *postings)
{
    zuint32 count = 0;
    in >> count;
    if (in.status() != ZDataStream::Ok || zint64(count) * 4 > in.device()->bytesAvailable())
        return false;
    postings->clear();
    postings->reserve(int(count));
    for (zuint32 i = 0; i < count; ++i) {
        Posting p;
        in >> p;
        if (p.documentNumber < 0 || p.documentNumber >= documentCount)
            return false;
        postings->append(p);
    }
    return in.status() == ZDataStream::Ok;
}

bool readDocuments(const ZByteArray &data, DocumentRecords *documents)
{
    ZDataStream in(data);
    while (!in.atEnd()) {
        ZString title, url;
        in >> title >> url;
        if (in.status() != ZDataStream::Ok || documents->size() > MaxDocuments) {
            documents->clear();
            return false;
        }
        documents->append(ZStringList{ title, url });
    }
    return !documents->isEmpty();
}

bool readFile(const ZString &path, ZByteArray *data)
{
    ZFile f(path);
    if (!f.open(ZIODevice::ReadOnly))
        return false;
    *data = f.readAll();
    return true;
}

} // namespace

bool readIndexData(const ZByteArray &termData, const ZByteArray &documentData, TermTable *terms,
                   DocumentRecords *documents)
{
    // Documents first, so that every posting can be checked against them.
    if (!readDocuments(documentData, documents))
        return false;
    ZDataStream in(termData);
    while (!in.atEnd()) {
        ZString term;
        zint32 signedCount = 0;
        ZVector<Posting> postings;
        in >> term >> signedCount;
        if (in.status() != ZDataStream::Ok || !readPostings(in, documents->size(), &postings)) {
            discardTermTable(terms);
            documents->clear();
            return false;
        }
        TermEntry *&slot = (*terms)[term];
        delete slot; // a term met twice keeps its later record
        slot = new TermEntry(postings);
    }
    if (terms->isEmpty()) {
        documents->clear();
        return false;
    }
    return true;
}

bool readIndexFiles(const ZString &termFile, const ZString &documentFile, TermTable *terms,
                    DocumentRecords *documents)
{
    ZByteArray termData, documentData;
    if (!readFile(termFile, &termData) || !readFile(documentFile, &documentData))
        return false;
    return readIndexData(termData, documentData, terms, documents);
}

} // namespace std
} // namespace fulltextsearch
