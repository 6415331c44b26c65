#include "xml/sax/zxmlinputsource.h"
#include "xml/sax/zxmlinputsource_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/io/ziodevice.h"
#include "corelib/text/zbytearray.h"

const ushort ZXmlInputSource::EndOfData = 0xfffe;
const ushort ZXmlInputSource::EndOfDocument = 0xffff;


namespace {

// The encoding named by an XML declaration at the start of text; needMore when the
// declaration may still complete in text yet to come.
ZString declaredEncoding(const ZString &text, bool *needMore)
{
    *needMore = false;
    static const ZString start = ZString::fromLatin1("<?xml");
    if (!text.isEmpty() && !text.startsWith(start.left(text.size())))
        return ZString();
    const int end = text.indexOf(ZLatin1Char('>'));
    if (end < 0) {
        *needMore = text.size() < 255;
        return ZString();
    }
    int pos = text.indexOf(ZLatin1String("encoding"));
    if (pos < 0 || pos >= end)
        return ZString();
    while (pos < end && text.at(pos) != ZLatin1Char('"') && text.at(pos) != ZLatin1Char('\''))
        ++pos;
    if (pos >= end)
        return ZString();
    const int from = ++pos;
    while (pos < end && text.at(pos) != ZLatin1Char('"') && text.at(pos) != ZLatin1Char('\''))
        ++pos;
    return text.mid(from, pos - from);
}

} // namespace

ZXmlInputSource::ZXmlInputSource() : d(new ZXmlInputSourcePrivate) {}

ZXmlInputSource::ZXmlInputSource(ZIODevice *dev) : d(new ZXmlInputSourcePrivate)
{
    d->device = dev;
    // Line-end translation would corrupt the byte counts of detection.
    if (dev && dev->isOpen())
        dev->setTextModeEnabled(false);
}

ZXmlInputSource::~ZXmlInputSource() = default;

void ZXmlInputSource::setData(const ZString &dat)
{
    d->text = dat;
    d->pos = 0;
    d->length = dat.size();
    d->endOfDataReturned = false;
}

void ZXmlInputSource::setData(const ZByteArray &dat)
{
    setData(fromRawData(dat));
}

ZString ZXmlInputSource::data() const
{
    if (d->endOfDataReturned) {
        d->endOfDataReturned = false;
        const_cast<ZXmlInputSource *>(this)->fetchData();
    }
    return d->text;
}

ZChar ZXmlInputSource::next()
{
    if (d->pos < d->length) {
        const ushort c = d->text.at(d->pos++).unicode();
        return ZChar(c == EndOfData ? EndOfDocument : c);
    }
    if (d->endOfDataReturned) {
        d->endOfDataReturned = false;
        fetchData();
        if (d->pos < d->length)
            return next();
        return ZChar(EndOfDocument);
    }
    d->endOfDataReturned = true;
    return ZChar(EndOfData);
}

void ZXmlInputSource::reset()
{
    d->pos = 0;
    d->endOfDataReturned = false;
}

void ZXmlInputSource::fetchData()
{
    enum { BufferSize = 1024 };
    ZIODevice *dev = d->device;
    if (!dev)
        return;
    ZByteArray buffer;
    int held = 0;
    if (dev->isOpen() || dev->open(ZIODevice::ReadOnly)) {
        buffer.resize(BufferSize);
        const long long first = dev->read(buffer.data(), BufferSize);
        if (first > 0)
            held = int(first);
        // Detection wants four bytes; a slow device is waited for.
        if (first >= 0) {
            while (held < 4) {
                if (!dev->waitForReadyRead(-1))
                    break;
                const long long got = dev->read(buffer.data() + held, BufferSize - held);
                if (got <= 0)
                    break;
                held += int(got);
            }
        }
    }
    buffer.resize(held);
    setData(fromRawData(buffer, false));
}

ZString ZXmlInputSource::fromRawData(const ZByteArray &data, bool beginning)
{
    if (data.isEmpty())
        return ZString();
    if (beginning)
        d->decoder.reset();
    int mib = 106;
    if (!d->decoder) {
        d->declBytes.clear();
        d->declText.clear();
        d->lookingForDeclaration = true;
        const auto *b = reinterpret_cast<const unsigned char *>(data.constData());
        if (data.size() >= 4) {
            if ((b[0] == 0 && b[1] == 0 && b[2] == 0xfe && b[3] == 0xff)
                || (b[0] == 0xff && b[1] == 0xfe && b[2] == 0 && b[3] == 0))
                mib = 1017;
            else if (b[0] == 0x3c && b[1] == 0 && b[2] == 0 && b[3] == 0)
                mib = 1019;
            else if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0x3c)
                mib = 1018;
        }
        if (mib == 106 && data.size() >= 2) {
            if ((b[0] == 0xfe && b[1] == 0xff) || (b[0] == 0xff && b[1] == 0xfe))
                mib = 1015;
            else if (b[0] == 0x3c && b[1] == 0)
                mib = 1014;
            else if (b[0] == 0 && b[1] == 0x3c)
                mib = 1013;
        }
        d->decoder.reset(ZTextCodec::codecForMib(mib)->makeDecoder());
    }
    ZString input = d->decoder->toUnicode(data);
    if (d->lookingForDeclaration) {
        d->declText += input;
        bool needMore = false;
        const ZString name = declaredEncoding(d->declText, &needMore);
        if (!name.isEmpty()) {
            ZTextCodec *codec = ZTextCodec::codecForName(name.toLatin1());
            if (codec && codec->mib() != mib) {
                d->decoder.reset(codec->makeDecoder());
                // Bring the new decoder into the state the bytes so far leave it in.
                d->decoder->toUnicode(d->declBytes);
                input = d->decoder->toUnicode(data);
            }
        }
        d->declBytes += data;
        d->lookingForDeclaration = needMore;
    }
    return input;
}
