#include "clucene/ztoken_p.h"
#include "clucene/zreader_p.h"

#include <cwchar>

using lucene::analysis::Token;

ZCLuceneToken::ZCLuceneToken() : d(new ZCLuceneTokenPrivate)
{
    d->own(new Token());
}

ZCLuceneToken::ZCLuceneToken(const ZString &text, int startOffset, int endOffset,
                             const ZString &type)
    : d(new ZCLuceneTokenPrivate)
{
    d->strings->tokenText.reset(toEngineString(text));
    d->strings->tokenType.reset(toEngineString(type));
    d->own(new Token(d->strings->tokenText.get(), startOffset, endOffset,
                     d->strings->tokenType.get()));
}

ZCLuceneToken::ZCLuceneToken(const ZCLuceneToken &other) = default;
ZCLuceneToken &ZCLuceneToken::operator=(const ZCLuceneToken &other) = default;
ZCLuceneToken::~ZCLuceneToken() = default;

unsigned int ZCLuceneToken::bufferLength() const
{
    return unsigned(d->token()->bufferLength());
}

void ZCLuceneToken::growBuffer(unsigned int size)
{
    Token *t = writeRecord(d)->token();
    if (size > t->bufferLength())
        t->growBuffer(size);
}

int ZCLuceneToken::positionIncrement() const
{
    return d->token()->getPositionIncrement();
}

void ZCLuceneToken::setPositionIncrement(int increment)
{
    writeRecord(d)->token()->setPositionIncrement(increment);
}

ZString ZCLuceneToken::termText() const
{
    const ZCLuceneChar *buffer = d->token()->termBuffer();
    return buffer ? fromEngineString(buffer) : ZString::fromLatin1("");
}

void ZCLuceneToken::setTermText(const ZString &text)
{
    ZCLuceneTokenPrivate *p = writeRecord(d);
    p->strings->tokenText.reset(toEngineString(text));
    p->token()->setText(p->strings->tokenText.get());
}

unsigned int ZCLuceneToken::termTextLength() const
{
    Token *t = d->token();
    return t->termBuffer() ? unsigned(t->termLength()) : 0u;
}

void ZCLuceneToken::resetTermTextLength() const
{
    // This engine has no "unknown" length mark (and grows its buffer to a length of -1), so
    // the length is counted here up to the terminator.
    Token *t = d->token();
    if (const ZCLuceneChar *buffer = t->termBuffer())
        t->setTermLength(int32_t(std::wcslen(buffer)));
}

int ZCLuceneToken::startOffset() const
{
    return d->token()->startOffset();
}

void ZCLuceneToken::setStartOffset(int pos)
{
    writeRecord(d)->token()->setStartOffset(pos);
}

int ZCLuceneToken::endOffset() const
{
    return d->token()->endOffset();
}

void ZCLuceneToken::setEndOffset(int pos)
{
    writeRecord(d)->token()->setEndOffset(pos);
}

ZString ZCLuceneToken::type() const
{
    return fromEngineString(d->token()->type());
}

void ZCLuceneToken::setType(const ZString &type)
{
    ZCLuceneTokenPrivate *p = writeRecord(d);
    std::unique_ptr<ZCLuceneChar[]> text(toEngineString(type));
    p->token()->setType(text.get());
    p->strings->tokenType = std::move(text);
}

ZString ZCLuceneToken::toString() const
{
    return takeEngineString(d->token()->toString());
}

ZCLuceneTokenStream::ZCLuceneTokenStream() : d(new ZCLuceneTokenStreamPrivate) {}
ZCLuceneTokenStream::ZCLuceneTokenStream(const ZCLuceneTokenStream &other) = default;
ZCLuceneTokenStream &ZCLuceneTokenStream::operator=(const ZCLuceneTokenStream &other) = default;
ZCLuceneTokenStream::~ZCLuceneTokenStream() = default;

bool ZCLuceneTokenStream::next(ZCLuceneToken &token)
{
    Token *target = writeRecord(token.d)->token();
    lucene::analysis::TokenStream *stream = writeRecord(d)->tokenStream();
    if (!stream)
        return false;
    Token *produced = stream->next(target);
    if (!produced)
        return false;
    // A stream may answer with a token of its own; the caller reads the one it gave.
    if (produced != target) {
        target->set(produced->termBuffer(), produced->startOffset(), produced->endOffset(),
                    produced->type());
        target->setPositionIncrement(produced->getPositionIncrement());
    }
    return true;
}

void ZCLuceneTokenStream::close()
{
    if (lucene::analysis::TokenStream *stream = writeRecord(d)->tokenStream())
        stream->close();
}

ZCLuceneTokenizer::ZCLuceneTokenizer() = default;

ZCLuceneTokenizer::ZCLuceneTokenizer(const ZCLuceneReader &reader) : reader(reader) {}

ZCLuceneTokenizer::ZCLuceneTokenizer(const ZCLuceneTokenizer &other) = default;
ZCLuceneTokenizer &ZCLuceneTokenizer::operator=(const ZCLuceneTokenizer &other) = default;

ZCLuceneTokenizer::~ZCLuceneTokenizer()
{
    close();
}

bool ZCLuceneTokenizer::next(ZCLuceneToken &token)
{
    return ZCLuceneTokenStream::next(token);
}

void ZCLuceneTokenizer::close()
{
    ZCLuceneTokenStream::close();
}

ZCLuceneStandardTokenizer::ZCLuceneStandardTokenizer(const ZCLuceneReader &reader)
    : ZCLuceneTokenizer(reader)
{
    auto *buffered = dynamic_cast<lucene::util::BufferedReader *>(
        ZCLuceneReaderAccess::constRecord(reader)->reader());
    if (!buffered)
        throw CLuceneError(CL_ERR_IllegalArgument, "The standard tokenizer needs a text reader",
                           false);
    writeRecord(d)->own(new lucene::analysis::standard::StandardTokenizer(buffered, false));
}

ZCLuceneStandardTokenizer::ZCLuceneStandardTokenizer(const ZCLuceneStandardTokenizer &other) = default;
ZCLuceneStandardTokenizer &ZCLuceneStandardTokenizer::operator=(const ZCLuceneStandardTokenizer &other) = default;
ZCLuceneStandardTokenizer::~ZCLuceneStandardTokenizer() = default;

// This engine keeps the apostrophe, at-sign and company steps inside next(): they cannot be
// run on their own, so these answer false and leave the token as it was.
bool ZCLuceneStandardTokenizer::readApostrophe(const ZString &, ZCLuceneToken &)
{
    return false;
}

bool ZCLuceneStandardTokenizer::readAt(const ZString &, ZCLuceneToken &)
{
    return false;
}

bool ZCLuceneStandardTokenizer::readCompany(const ZString &, ZCLuceneToken &)
{
    return false;
}
