#include "clucene/zreader_p.h"

#include <cwchar>
#include <memory>

ZCLuceneReader::ZCLuceneReader() : d(new ZCLuceneReaderPrivate) {}
ZCLuceneReader::ZCLuceneReader(const ZCLuceneReader &other) = default;
ZCLuceneReader &ZCLuceneReader::operator=(const ZCLuceneReader &other) = default;
ZCLuceneReader::~ZCLuceneReader() = default;

ZCLuceneStringReader::ZCLuceneStringReader(const ZString &value)
{
    init(value, -1, true);
}

ZCLuceneStringReader::ZCLuceneStringReader(const ZString &value, int length)
{
    init(value, length, true);
}

ZCLuceneStringReader::ZCLuceneStringReader(const ZString &value, int length, bool copyData)
{
    init(value, length, copyData);
}

void ZCLuceneStringReader::init(const ZString &value, int length, bool copyData)
{
    text = toEngineString(value);
    // The length counts engine characters and never reaches past the text.
    const int available = int(std::wcslen(text));
    if (length < 0 || length > available)
        length = available;
    d.detach();
    if (copyData) {
        d->own(new lucene::util::StringReader(text, length, true));
    } else {
        // The engine reads straight from these characters, so they live with the record
        // rather than with this handle, which copies of the base may outlive.
        ZCLuceneChar *shared = toEngineString(value);
        d->text = std::shared_ptr<ZCLuceneChar>(shared, [](ZCLuceneChar *p) { delete[] p; });
        d->own(new lucene::util::StringReader(shared, length, false));
    }
}

ZCLuceneStringReader::~ZCLuceneStringReader()
{
    delete[] text;
}

ZCLuceneFileReader::ZCLuceneFileReader(const ZString &path, const ZString &encoding,
                                       int cacheLength, int /*cacheBuffer*/)
{
    const ZByteArray localPath = path.toLocal8Bit();
    const ZByteArray encodingName = encoding.toLatin1();
    d->own(new lucene::util::FileReader(localPath.constData(), encodingName.constData(),
                                        cacheLength));
}

ZCLuceneFileReader::~ZCLuceneFileReader() = default;
