#include "xml/sax/zxmlsimplereader.h"
#include "xml/sax/zxmlsimplereader_p.h"

#include "xml/sax/zxmlinputsource.h"
#include "xml/sax/zxmlinputsource_p.h"
#include "xml/sax/zxmlparseexception.h"

#include "corelib/global/zlogging.h"

#include <typeinfo>

using namespace ZXmlReaderDetail;

namespace {

const char featureNamespaces[] = "http://xml.org/sax/features/namespaces";
const char featureNamespacePrefixes[] = "http://xml.org/sax/features/namespace-prefixes";
// The maker's features answer under its former and its present domain alike.
const char *const makerDomains[] = { "http://zo-project.org", "http://zo.dev" };
const char whitespacePath[] = "/xml/features/report-whitespace-only-CharData";
const char entityBoundsPath[] = "/xml/features/report-start-end-entity";

bool isMakerFeature(const ZString &name, const char *path)
{
    for (const char *domain : makerDomains) {
        if (name == ZString::fromLatin1(domain) + ZString::fromLatin1(path))
            return true;
    }
    return false;
}

// Steps resumed after running short of input are retried on every piece while they are small;
// past this size only once the unread input has doubled, so a huge token costs linear time.
const int retryEverySpan = 64 * 1024;

} // namespace

size_t ZXmlReaderDetail::StringHash::operator()(const ZString &s) const
{
    size_t h = 1469598103934665603ull;
    for (int i = 0; i < s.size(); ++i)
        h = (h ^ s.at(i).unicode()) * 1099511628211ull;
    return h;
}

int ZXmlSimpleReaderLocator::columnNumber() const { return d->columnNo == -1 ? -1 : d->columnNo + 1; }
int ZXmlSimpleReaderLocator::lineNumber() const { return d->lineNo == -1 ? -1 : d->lineNo + 1; }

ZXmlSimpleReaderPrivate::ZXmlSimpleReaderPrivate(ZXmlSimpleReader *q) : locator(this), q(q)
{
    // Before the first parse the locator answers line 0, column 0.
    lineNo = -1;
    columnNo = -1;
}

ZXmlSimpleReader::ZXmlSimpleReader() : d(new ZXmlSimpleReaderPrivate(this)) {}
ZXmlSimpleReader::~ZXmlSimpleReader() = default;

bool ZXmlSimpleReader::feature(const ZString &name, bool *ok) const
{
    if (ok)
        *ok = true;
    if (name == ZLatin1String(featureNamespaces))
        return d->featNamespaces;
    if (name == ZLatin1String(featureNamespacePrefixes))
        return d->featNamespacePrefixes;
    if (isMakerFeature(name, whitespacePath))
        return d->featWhitespaceText;
    if (isMakerFeature(name, entityBoundsPath))
        return d->featEntityBounds;
    zWarning("Unknown feature %s", name.toLatin1().constData());
    if (ok)
        *ok = false;
    return false;
}

void ZXmlSimpleReader::setFeature(const ZString &name, bool value)
{
    if (name == ZLatin1String(featureNamespaces))
        d->featNamespaces = value;
    else if (name == ZLatin1String(featureNamespacePrefixes))
        d->featNamespacePrefixes = value;
    else if (isMakerFeature(name, whitespacePath))
        d->featWhitespaceText = value;
    else if (isMakerFeature(name, entityBoundsPath))
        d->featEntityBounds = value;
    else
        zWarning("Unknown feature %s", name.toLatin1().constData());
}

bool ZXmlSimpleReader::hasFeature(const ZString &name) const
{
    return name == ZLatin1String(featureNamespaces) || name == ZLatin1String(featureNamespacePrefixes)
        || isMakerFeature(name, whitespacePath) || isMakerFeature(name, entityBoundsPath);
}

void *ZXmlSimpleReader::property(const ZString &, bool *ok) const
{
    if (ok)
        *ok = false;
    return nullptr;
}

void ZXmlSimpleReader::setProperty(const ZString &, void *) {}
bool ZXmlSimpleReader::hasProperty(const ZString &) const { return false; }

void ZXmlSimpleReader::setEntityResolver(ZXmlEntityResolver *handler) { d->entityRes = handler; }
ZXmlEntityResolver *ZXmlSimpleReader::entityResolver() const { return d->entityRes; }
void ZXmlSimpleReader::setDTDHandler(ZXmlDTDHandler *handler) { d->dtdHnd = handler; }
ZXmlDTDHandler *ZXmlSimpleReader::DTDHandler() const { return d->dtdHnd; }
void ZXmlSimpleReader::setContentHandler(ZXmlContentHandler *handler) { d->contentHnd = handler; }
ZXmlContentHandler *ZXmlSimpleReader::contentHandler() const { return d->contentHnd; }
void ZXmlSimpleReader::setErrorHandler(ZXmlErrorHandler *handler) { d->errorHnd = handler; }
ZXmlErrorHandler *ZXmlSimpleReader::errorHandler() const { return d->errorHnd; }
void ZXmlSimpleReader::setLexicalHandler(ZXmlLexicalHandler *handler) { d->lexicalHnd = handler; }
ZXmlLexicalHandler *ZXmlSimpleReader::lexicalHandler() const { return d->lexicalHnd; }
void ZXmlSimpleReader::setDeclHandler(ZXmlDeclHandler *handler) { d->declHnd = handler; }
ZXmlDeclHandler *ZXmlSimpleReader::declHandler() const { return d->declHnd; }

void ZXmlSimpleReader::setEntityExpansionLimit(int characters) { d->expansionLimit = characters; }
int ZXmlSimpleReader::entityExpansionLimit() const { return d->expansionLimit; }
bool ZXmlSimpleReader::skippedEntityInContent() const { return d->skippedInContent; }

bool ZXmlSimpleReader::parse(const ZXmlInputSource &input) { return parse(&input, false); }
bool ZXmlSimpleReader::parse(const ZXmlInputSource *input) { return parse(input, false); }

bool ZXmlSimpleReader::parse(const ZXmlInputSource *input, bool incremental)
{
    return d->parseStart(input, incremental);
}

bool ZXmlSimpleReader::parseContinue()
{
    if (!d->suspended)
        return false;
    d->sawEndOfData = false;
    const int before = d->buf.size();
    d->fill(false);
    if (!d->inputEnded && d->buf.size() < d->retryAt && d->buf.size() > before)
        return true;
    return d->run();
}

bool ZXmlSimpleReaderPrivate::parseStart(const ZXmlInputSource *source, bool incr)
{
    incremental = incr;
    // The reader reads through the source; reading changes it although the caller's view is const.
    input = const_cast<ZXmlInputSource *>(source);
    inputEnded = false;
    sawEndOfData = false;
    buf.clear();
    pos = 0;
    lineNo = 0;
    columnNo = 0;
    afterCr = false;
    crPending = false;
    frames.clear();
    retryAt = 0;
    phase = Prolog;
    suspended = false;
    declarationPossible = true;
    docTypeSeen = false;
    openElements.clear();
    declaredScopes.clear();
    // Contexts left open by an earlier, failed parse must not leak into this one.
    nsSupport.reset();
    text.clear();
    textPending = false;
    closingBrackets = 0;
    skippedInContent = false;
    errorText = ZString();
    docTypeName.clear();
    declVersion.clear();
    declEncoding.clear();
    declStandalone = 2;
    docPublicId.clear();
    docSystemId.clear();
    geInternal.clear();
    peInternal.clear();
    geExternal.clear();
    peExternal.clear();
    expandedSizes.clear();
    drawnFromEntities = 0;

    if (contentHnd) {
        contentHnd->setDocumentLocator(&locator);
        if (!contentHnd->startDocument()) {
            reportError(contentHnd->errorString());
            openElements.clear();
            phase = Finished;
            return false;
        }
    }
    return run();
}

bool ZXmlSimpleReaderPrivate::run()
{
    for (;;) {
        compact();
        setMark();
        try {
            if (!step())
                break;
        } catch (const NeedMore &) {
            restoreMark();
            const int span = buf.size() - pos;
            retryAt = span > retryEverySpan ? buf.size() + span : 0;
            suspended = true;
            return true;
        } catch (const Failed &) {
            openElements.clear();
            frames.clear();
            suspended = false;
            phase = Finished;
            return false;
        }
    }
    suspended = false;
    phase = Finished;
    if (contentHnd && !contentHnd->endDocument()) {
        reportError(contentHnd->errorString());
        return false;
    }
    return true;
}

bool ZXmlSimpleReaderPrivate::step()
{
    switch (phase) {
    case Prolog:
        prologStep();
        return true;
    case Subset:
        subsetStep();
        return true;
    case Content:
        contentStep();
        return true;
    case Epilog:
        if (cur() == EndChar)
            return false;
        epilogStep();
        return true;
    case Finished:
        break;
    }
    return false;
}

void ZXmlSimpleReaderPrivate::setMark()
{
    mark.pos = pos;
    mark.lineNo = lineNo;
    mark.columnNo = columnNo;
    mark.afterCr = afterCr;
    mark.frames = frames;
}

void ZXmlSimpleReaderPrivate::restoreMark()
{
    pos = mark.pos;
    lineNo = mark.lineNo;
    columnNo = mark.columnNo;
    afterCr = mark.afterCr;
    frames = mark.frames;
}

void ZXmlSimpleReaderPrivate::compact()
{
    if (pos > 65536 && pos > buf.size() / 2) {
        buf.remove(0, pos);
        retryAt = retryAt > pos ? retryAt - pos : 0;
        pos = 0;
    }
}

ushort ZXmlSimpleReaderPrivate::fill(bool mayThrow)
{
    for (;;) {
        if (inputEnded || !input) {
            inputEnded = true;
            return EndChar;
        }
        // An incremental parse takes what the source holds now and waits for the rest.
        if (sawEndOfData && incremental) {
            if (mayThrow)
                throw NeedMore();
            return 0xfffe;
        }
        const int before = buf.size();
        // A plain source hands its text over in one block; next() then gives the end marks.
        if (typeid(*input) == typeid(ZXmlInputSource)) {
            ZXmlInputSourcePrivate *sd = input->d.get();
            if (sd->pos < sd->length) {
                const ZChar *from = sd->text.constData() + sd->pos;
                const int n = sd->length - sd->pos;
                int k = 0;
                while (k < n && (from[k].unicode() & 0xfffe) != 0xfffe)
                    ++k;
                buf.append(from, k);
                normaliseLineEnds(buf, before, &crPending);
                sd->pos += k;
                if (k < n) {
                    ++sd->pos;
                    inputEnded = true;
                }
                if (buf.size() > before || inputEnded)
                    return pos < buf.size() ? buf.at(pos).unicode() : ushort(EndChar);
            }
        }
        for (;;) {
            const ZChar c = input->next();
            const ushort u = c.unicode();
            if (u == ZXmlInputSource::EndOfDocument) {
                inputEnded = true;
                break;
            }
            if (u == ZXmlInputSource::EndOfData) {
                if (incremental) {
                    sawEndOfData = true;
                    break;
                }
                if (buf.size() > before)
                    break;
                continue;
            }
            buf += c;
        }
        normaliseLineEnds(buf, before, &crPending);
        if (buf.size() > before)
            return pos < buf.size() ? buf.at(pos).unicode() : ushort(EndChar);
    }
}

void ZXmlSimpleReaderPrivate::normaliseLineEnds(ZString &s, int from, bool *crPending)
{
    const int size = s.size();
    if (size == from)
        return;
    const ZChar *in = s.constData();
    bool cr = *crPending && in[from].unicode() == '\n';
    if (!cr) {
        // Most text holds no carriage return and is left as it is.
        while (from < size && in[from].unicode() != '\r')
            ++from;
        if (from == size) {
            *crPending = false;
            return;
        }
    }
    ZChar *out = s.data();
    int w = from;
    for (int r = from; r < size; ++r) {
        const ushort c = out[r].unicode();
        if (c == '\n' && cr) {
            cr = false;
            continue;
        }
        cr = c == '\r';
        out[w++] = cr ? ZChar(ushort('\n')) : out[r];
    }
    *crPending = cr;
    s.truncate(w);
}

int ZXmlSimpleReaderPrivate::takeRun(int end, ZString *out)
{
    const ZChar *p = buf.constData();
    for (int i = pos; i < end; ++i) {
        const ushort c = p[i].unicode();
        if (c == '\n') {
            if (!afterCr) {
                ++lineNo;
                columnNo = 0;
            }
            afterCr = false;
        } else if (c == '\r') {
            ++lineNo;
            columnNo = 0;
            afterCr = true;
        } else {
            ++columnNo;
            afterCr = false;
        }
    }
    const int n = end - pos;
    if (out)
        out->append(p + pos, n);
    pos = end;
    return n;
}

void ZXmlSimpleReaderPrivate::advance()
{
    if (!frames.empty()) {
        ++frames.back().index;
        return;
    }
    const ushort c = buf.at(pos++).unicode();
    // A carriage return, a line feed or the pair is one line end.
    if (c == '\n') {
        if (!afterCr) {
            ++lineNo;
            columnNo = 0;
        }
        afterCr = false;
    } else if (c == '\r') {
        ++lineNo;
        columnNo = 0;
        afterCr = true;
    } else {
        ++columnNo;
        afterCr = false;
    }
}

bool ZXmlSimpleReaderPrivate::isNameStart(ushort c)
{
    if (c < 128)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    switch (ZChar::category(uint(c))) {
    case ZChar::Letter_Uppercase:
    case ZChar::Letter_Lowercase:
    case ZChar::Letter_Titlecase:
    case ZChar::Letter_Modifier:
    case ZChar::Letter_Other:
    case ZChar::Number_Letter:
        return true;
    default:
        return false;
    }
}

bool ZXmlSimpleReaderPrivate::isNameChar(ushort c)
{
    if (c < 128)
        return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9');
    if (isNameStart(c))
        return true;
    switch (ZChar::category(uint(c))) {
    case ZChar::Number_DecimalDigit:
    case ZChar::Number_Other:
    case ZChar::Mark_NonSpacing:
    case ZChar::Mark_SpacingCombining:
    case ZChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

void ZXmlSimpleReaderPrivate::skipSpace()
{
    while (isSpace(cur()))
        advance();
}

bool ZXmlSimpleReaderPrivate::skipSpaceRequired()
{
    if (!isSpace(cur()))
        return false;
    skipSpace();
    return true;
}

void ZXmlSimpleReaderPrivate::reportError(const ZString &message)
{
    errorText = message.isNull() ? ZString::fromLatin1("no error occurred") : message;
    if (errorHnd)
        errorHnd->fatalError(ZXmlParseException(errorText, columnNo + 1, lineNo + 1, docPublicId, docSystemId));
}

void ZXmlSimpleReaderPrivate::fail(const ZString &message)
{
    reportError(message);
    throw Failed();
}
