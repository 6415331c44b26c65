#include "help/zhelpprojectdata.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/zurl.h"
#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zregexp.h"
#include "corelib/xml/zxmlstream.h"

namespace {

ZString L(const char *s) { return ZString::fromLatin1(s); }

ZString tr(const char *s)
{
    return ZCoreApplication::translate("ZHelpProject", s);
}

} // namespace

// Every step reads from and raises on the one stream reader, so its error state is the
// state of the whole reading.
class ZHelpProjectDataPrivate
{
public:
    bool readData(const ZString &fileName);
    void parseProject(const ZByteArray &data);
    void readProjectBody();
    void readCustomFilterElement();
    void readFilterSectionElement();
    void readTocElement();
    void readKeywords();
    void readFilesElement();
    void raiseUnknownToken();
    void addFilesForPattern(const ZString &pattern);
    static bool checkUrlSyntax(const ZString &nameSpace, const ZString &folder);

    ZString attribute(const char *name) const { return reader.attributes().value(ZLatin1String(name)).toString(); }
    bool isStart(const char *name) const { return reader.isStartElement() && reader.name() == ZLatin1String(name); }
    bool isEnd(const char *name) const { return reader.isEndElement() && reader.name() == ZLatin1String(name); }

    ZXmlStreamReader reader;
    ZString virtualFolder;
    ZString namespaceName;
    ZString fileName;
    ZString rootPath;
    ZList<ZHelpDataCustomFilter> customFilterList;
    ZList<ZHelpDataFilterSection> filterSectionList;
    ZMap<ZString, ZVariant> metaData;
    ZString errorMsg;
    ZMap<ZString, ZStringList> dirEntriesCache;
};

bool ZHelpProjectDataPrivate::readData(const ZString &name)
{
    fileName = name;
    rootPath = ZFileInfo(fileName).absolutePath();
    ZFile file(fileName);
    if (!file.open(ZIODevice::ReadOnly)) {
        errorMsg = tr("The input file %1 could not be opened.").arg(fileName);
        return false;
    }
    parseProject(file.readAll());
    file.close();
    return !reader.hasError();
}

void ZHelpProjectDataPrivate::parseProject(const ZByteArray &data)
{
    reader.addData(data);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == ZLatin1String("ZoHelpProject")
                && attribute("version") == ZLatin1String("1.0")) {
                readProjectBody();
            } else {
                reader.raiseError(tr("Unknown token. Expected \"ZoHelpProject\"."));
            }
        }
    }
    if (reader.hasError()) {
        reader.raiseError(tr("Error in line %1: %2")
                              .arg(ZString::number(reader.lineNumber()), reader.errorString()));
    }
}

void ZHelpProjectDataPrivate::readProjectBody()
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.atEnd())
            return;
        if (reader.isStartElement()) {
            if (reader.name() == ZLatin1String("virtualFolder")) {
                virtualFolder = reader.readElementText();
                if (!checkUrlSyntax(L("test"), virtualFolder))
                    reader.raiseError(tr("Virtual folder has invalid syntax in file: \"%1\"").arg(fileName));
            } else if (reader.name() == ZLatin1String("namespace")) {
                namespaceName = reader.readElementText();
                if (!checkUrlSyntax(namespaceName, L("test"))) {
                    reader.raiseError(tr("Namespace \"%1\" has invalid syntax in file: \"%2\"")
                                          .arg(namespaceName, fileName));
                }
            } else if (reader.name() == ZLatin1String("customFilter")) {
                readCustomFilterElement();
            } else if (reader.name() == ZLatin1String("filterSection")) {
                readFilterSectionElement();
            } else if (reader.name() == ZLatin1String("metaData")) {
                metaData.insert(attribute("name"), attribute("value"));
            } else {
                raiseUnknownToken();
            }
        } else if (isEnd("ZoHelpProject")) {
            break;
        }
    }
    // An error ended the reading: only the root's end tag leads to the checks.
    if (reader.atEnd())
        return;
    if (namespaceName.isEmpty())
        reader.raiseError(tr("Missing namespace in ZoHelpProject file: \"%1\"").arg(fileName));
    else if (virtualFolder.isEmpty())
        reader.raiseError(tr("Missing virtual folder in ZoHelpProject file: \"%1\"").arg(fileName));
}

void ZHelpProjectDataPrivate::readCustomFilterElement()
{
    ZHelpDataCustomFilter filter;
    filter.name = attribute("name");
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == ZLatin1String("filterAttribute"))
                filter.filterAttributes.append(reader.readElementText());
            else
                raiseUnknownToken();
        } else if (isEnd("customFilter")) {
            break;
        }
    }
    customFilterList.append(filter);
}

void ZHelpProjectDataPrivate::readFilterSectionElement()
{
    filterSectionList.append(ZHelpDataFilterSection());
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == ZLatin1String("filterAttribute"))
                filterSectionList.last().addFilterAttribute(reader.readElementText());
            else if (reader.name() == ZLatin1String("toc"))
                readTocElement();
            else if (reader.name() == ZLatin1String("keywords"))
                readKeywords();
            else if (reader.name() == ZLatin1String("files"))
                readFilesElement();
            else
                raiseUnknownToken();
        } else if (isEnd("filterSection")) {
            break;
        }
    }
}

void ZHelpProjectDataPrivate::readTocElement()
{
    ZList<ZHelpDataContentItem *> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == ZLatin1String("section")) {
                const ZString title = attribute("title");
                const ZString ref = attribute("ref");
                ZHelpDataContentItem *item;
                if (open.isEmpty()) {
                    item = new ZHelpDataContentItem(nullptr, title, ref);
                    filterSectionList.last().addContent(item);
                } else {
                    item = new ZHelpDataContentItem(open.last(), title, ref);
                }
                open.append(item);
            } else {
                raiseUnknownToken();
            }
        } else if (reader.isEndElement()) {
            if (reader.name() == ZLatin1String("section")) {
                if (!open.isEmpty())
                    open.removeLast();
            } else if (reader.name() == ZLatin1String("toc") && open.isEmpty()) {
                return;
            } else {
                raiseUnknownToken();
            }
        }
    }
}

void ZHelpProjectDataPrivate::readKeywords()
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == ZLatin1String("keyword")) {
                const ZString ref = attribute("ref");
                const ZString name = attribute("name");
                const ZString id = attribute("id");
                if (!ref.isEmpty() && (!name.isEmpty() || !id.isEmpty())) {
                    filterSectionList.last().addIndex(ZHelpDataIndexItem(name, id, ref));
                } else {
                    zWarning("Missing attribute in keyword at line %d.", int(reader.lineNumber()));
                }
            } else {
                raiseUnknownToken();
            }
        } else if (reader.isEndElement()) {
            if (reader.name() == ZLatin1String("keywords"))
                return;
            if (reader.name() != ZLatin1String("keyword"))
                raiseUnknownToken();
        }
    }
}

void ZHelpProjectDataPrivate::readFilesElement()
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == ZLatin1String("file"))
                addFilesForPattern(reader.readElementText());
            else
                raiseUnknownToken();
        } else if (reader.isEndElement()) {
            if (reader.name() == ZLatin1String("files"))
                return;
            if (reader.name() != ZLatin1String("file"))
                raiseUnknownToken();
        }
    }
}

void ZHelpProjectDataPrivate::raiseUnknownToken()
{
    reader.raiseError(tr("Unknown token in file \"%1\".").arg(fileName));
}

void ZHelpProjectDataPrivate::addFilesForPattern(const ZString &pattern)
{
    if (!pattern.contains(ZLatin1Char('?')) && !pattern.contains(ZLatin1Char('*'))
        && !pattern.contains(ZLatin1Char('[')) && !pattern.contains(ZLatin1Char(']'))) {
        filterSectionList.last().addFile(pattern);
        return;
    }
    const ZFileInfo fileInfo(rootPath + ZLatin1Char('/') + pattern);
    const ZDir dir = fileInfo.dir();
    const ZString key = dir.canonicalPath();
    ZStringList entries;
    const auto cached = dirEntriesCache.constFind(key);
    if (cached != dirEntriesCache.cend()) {
        entries = cached.value();
    } else {
        entries = dir.entryList(ZDir::Files);
        dirEntriesCache.insert(key, entries);
    }

    const ZRegExp regExp(fileInfo.fileName(), Zo::CaseInsensitive, ZRegExp::GlobPattern);
    const ZString path = ZFileInfo(pattern).dir().path();
    bool matched = false;
    for (const ZString &file : entries) {
        if (regExp.exactMatch(file)) {
            matched = true;
            filterSectionList.last().addFile(path + ZLatin1Char('/') + file);
        }
    }
    if (!matched)
        filterSectionList.last().addFile(pattern);
}

bool ZHelpProjectDataPrivate::checkUrlSyntax(const ZString &nameSpace, const ZString &folder)
{
    if (nameSpace.contains(ZLatin1Char('/')) || folder.contains(ZLatin1Char('/')))
        return false;
    ZUrl url;
    const ZString ns = nameSpace.toLower();
    url.setScheme(L("zohelp"));
    url.setHost(ns, ZUrl::DecodedMode);
    url.setPath(ZLatin1Char('/') + folder, ZUrl::DecodedMode);
    const ZString expected = L("zohelp://") + ns + ZLatin1Char('/') + folder;
    return url.isValid() && url.toString() == expected;
}

ZHelpProjectData::ZHelpProjectData() : d(new ZHelpProjectDataPrivate) {}

// The copy takes the read data, not the parser state.
ZHelpProjectData::ZHelpProjectData(const ZHelpProjectData &other)
    : ZHelpDataInterface(other), d(new ZHelpProjectDataPrivate)
{
    *this = other;
}

ZHelpProjectData &ZHelpProjectData::operator=(const ZHelpProjectData &other)
{
    if (this == &other)
        return *this;
    auto *copy = new ZHelpProjectDataPrivate;
    copy->virtualFolder = other.d->virtualFolder;
    copy->namespaceName = other.d->namespaceName;
    copy->fileName = other.d->fileName;
    copy->rootPath = other.d->rootPath;
    copy->customFilterList = other.d->customFilterList;
    // Sections are values: a deep copy gets content trees of its own.
    for (const ZHelpDataFilterSection &section : other.d->filterSectionList) {
        ZHelpDataFilterSection own;
        for (const ZString &a : section.filterAttributes())
            own.addFilterAttribute(a);
        own.setIndices(section.indices());
        own.setFiles(section.files());
        ZList<ZHelpDataContentItem *> items;
        for (const ZHelpDataContentItem *item : section.contents())
            items.append(new ZHelpDataContentItem(*item));
        own.setContents(items);
        copy->filterSectionList.append(own);
    }
    copy->metaData = other.d->metaData;
    copy->errorMsg = other.errorMessage();
    copy->dirEntriesCache = other.d->dirEntriesCache;
    delete d;
    d = copy;
    return *this;
}

ZHelpProjectData::~ZHelpProjectData()
{
    delete d;
}

bool ZHelpProjectData::readData(const ZString &fileName)
{
    // Nothing of an earlier reading carries over.
    delete d;
    d = new ZHelpProjectDataPrivate;
    return d->readData(fileName);
}

ZString ZHelpProjectData::errorMessage() const
{
    if (d->reader.hasError())
        return d->reader.errorString();
    return d->errorMsg;
}

ZString ZHelpProjectData::namespaceName() const { return d->namespaceName; }
ZString ZHelpProjectData::virtualFolder() const { return d->virtualFolder; }
ZList<ZHelpDataCustomFilter> ZHelpProjectData::customFilters() const { return d->customFilterList; }
ZList<ZHelpDataFilterSection> ZHelpProjectData::filterSections() const { return d->filterSectionList; }
ZMap<ZString, ZVariant> ZHelpProjectData::metaData() const { return d->metaData; }
ZString ZHelpProjectData::rootPath() const { return d->rootPath; }
