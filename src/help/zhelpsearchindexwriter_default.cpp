#include "help/zhelpsearchindexwriter_default_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/zfile.h"
#include "corelib/io/ztextstream.h"
#include "corelib/io/zurl.h"
#include "corelib/tools/zset.h"
#include "help/zhelpenginecore.h"
#include "help/zhelputilities.h"

#include <climits>

namespace fulltextsearch {
namespace std {

namespace {

const char IndexedKey[] = "DefaultSearchNamespaces";

ZStringList namespaceList(const ZString &list)
{
    return list.split(ZChar('|'), ZString::DropEmptySegments);
}

} // namespace

ZString withNamespaceAdded(const ZString &list, const ZString &ns)
{
    if (namespaceList(list).contains(ns))
        return list;
    return list + ns + ZChar('|');
}

ZString withNamespaceRemoved(const ZString &list, const ZString &ns)
{
    ZStringList names = namespaceList(list);
    if (!names.contains(ns))
        return list;
    names.removeAll(ns);
    ZString result;
    for (const ZString &name : names)
        result += name + ZChar('|');
    return result;
}

void IndexFileWriter::setIndexFiles(const ZString &ns, const ZString &attributes)
{
    termFilePath = fulltextsearch::std::termFilePath(indexFolder, ns, attributes);
    documentFilePath = fulltextsearch::std::documentFilePath(indexFolder, ns, attributes);
}

void IndexFileWriter::removeIndexFiles()
{
    for (const ZString &path : { termFilePath, documentFilePath }) {
        if (ZFile::exists(path))
            ZFile::remove(path);
    }
}

void IndexFileWriter::addTerm(const ZString &term, int documentNumber)
{
    if (term == ZLatin1String("amp") || term == ZLatin1String("nbsp"))
        return;
    TermEntry *&entry = termTable[term];
    if (!entry) {
        entry = new TermEntry(zint16(documentNumber));
        return;
    }
    Posting &last = entry->postings.last();
    if (int(last.documentNumber) == documentNumber) {
        if (last.frequency < MaxFrequency) // saturates rather than wrapping negative
            ++last.frequency;
    } else {
        entry->postings.append(Posting(zint16(documentNumber), 1));
    }
}

void IndexFileWriter::addDocument(const ZString &title, const ZString &url)
{
    documentRecords.append(ZStringList{ title, url });
}

bool IndexFileWriter::writeIndexFiles()
{
    return fulltextsearch::std::writeIndexFiles(termFilePath, documentFilePath, termTable, documentRecords);
}

void IndexFileWriter::clear()
{
    discardTermTable(&termTable);
    documentRecords.clear();
}

ZHelpSearchIndexWriter::ZHelpSearchIndexWriter() : ZThread(nullptr) {}

ZHelpSearchIndexWriter::~ZHelpSearchIndexWriter()
{
    {
        ZMutexLocker lock(&stateMutex);
        cancelRequested = true;
    }
    wait(ULONG_MAX);
}

void ZHelpSearchIndexWriter::cancelIndexing()
{
    ZMutexLocker lock(&stateMutex);
    cancelRequested = true;
}

void ZHelpSearchIndexWriter::startIndexing(const ZString &collectionFile, const ZString &indexFilesFolder,
                                           bool reindex)
{
    wait(ULONG_MAX);
    ZMutexLocker lock(&stateMutex);
    cancelRequested = false;
    reindexRequested = reindex;
    collectionFilePath = collectionFile;
    indexFolder = indexFilesFolder;
    start(LowestPriority);
}

void ZHelpSearchIndexWriter::run()
{
    bool reindex;
    ZString collectionFile, folder;
    {
        ZMutexLocker lock(&stateMutex);
        if (cancelRequested)
            return;
        reindex = reindexRequested;
        collectionFile = collectionFilePath;
        folder = indexFolder;
    }
    ZHelpEngineCore engine(collectionFile, nullptr);
    if (!engine.setupData())
        return;
    const ZString key = ZString::fromLatin1(IndexedKey);
    if (reindex)
        engine.setCustomValue(key, ZString::fromLatin1(""));

    const ZStringList registered = engine.registeredDocumentations();
    const ZStringList indexed = namespaceList(engine.customValue(key).toString());

    indexingStarted();

    IndexFileWriter writer(folder);
    ZStringList seen;
    auto cancelled = [this] { return cancelRequested.load(); };
    for (const ZString &ns : registered) {
        {
            ZMutexLocker lock(&stateMutex);
            if (cancelRequested)
                return;
        }
        seen.append(ns);
        if (indexed.contains(ns))
            continue;
        for (const ZStringList &attributes : engine.filterAttributeSets(ns)) {
            writer.setIndexFiles(ns, attributes.join(ZChar('@')));
            writer.removeIndexFiles();

            ZSet<ZString> documentSet;
            for (ZUrl url : engine.files(ns, attributes, ZString())) {
                if (cancelled())
                    return;
                if (url.hasFragment())
                    url.setFragment(ZString::fromLatin1(""));
                const ZString text = url.toString();
                if (text.endsWith(ZLatin1String(".html")) || text.endsWith(ZLatin1String(".htm"))
                    || text.endsWith(ZLatin1String(".txt")))
                    documentSet.insert(text);
            }

            int documentNumber = 0;
            bool warned = false;
            for (const ZString &u : documentSet.values()) {
                if (cancelled())
                    return;
                if (documentNumber >= MaxDocuments) {
                    // Numbers are 16-bit: the rest of the set stays unindexed.
                    if (!warned)
                        zWarning("Full Text Search, too many documents in namespace: %s.", ns.toUtf8().constData());
                    warned = true;
                    break;
                }
                const ZByteArray data = engine.fileData(ZUrl(u, ZUrl::LenientMode));
                if (data.isEmpty())
                    continue;
                ZTextStream stream(data, ZIODevice::ReadOnly);
                if (ZTextCodec *codec = ZTextCodec::codecForName(ZHelpUtilities::charsetOfData(data).toLatin1()))
                    stream.setCodec(codec);
                const ZString content = stream.readAll();
                if (content.isNull())
                    continue;
                const ZString title = ZHelpUtilities::titleFromHtml(content);
                if (!extractWords(content, [&](const ZString &w) { writer.addTerm(w, documentNumber); },
                                  cancelled))
                    return;
                ++documentNumber;
                writer.addDocument(title, u);
            }

            if (writer.writeIndexFiles())
                engine.setCustomValue(key, withNamespaceAdded(engine.customValue(key).toString(), ns));
            writer.clear();
        }
    }

    for (const ZString &ns : indexed) {
        if (seen.contains(ns))
            continue;
        for (const ZStringList &attributes : engine.filterAttributeSets(ns)) {
            writer.setIndexFiles(ns, attributes.join(ZChar('@')));
            writer.removeIndexFiles();
        }
        engine.setCustomValue(key, withNamespaceRemoved(engine.customValue(key).toString(), ns));
    }

    indexingFinished();
}

} // namespace std
} // namespace fulltextsearch
