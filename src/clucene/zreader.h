#ifndef ZREADER_H
#define ZREADER_H

#include "clucene/zcluceneglobal.h"
#include "corelib/tools/zshareddata.h"

class ZString;
class ZCLuceneReaderPrivate;

// A source of characters for the index engine: field text, tokenizer input or query text.
class Z_CLUCENE_EXPORT ZCLuceneReader
{
public:
    ZCLuceneReader();
    ZCLuceneReader(const ZCLuceneReader &other);
    ZCLuceneReader &operator=(const ZCLuceneReader &other);
    virtual ~ZCLuceneReader();

protected:
    friend class ZCLuceneField;
    friend class ZCLuceneDocument;
    friend class ZCLuceneAnalyzer;
    friend class ZCLuceneQueryParser;
    friend class ZCLuceneStandardTokenizer;
    friend class ZCLuceneReaderAccess;
    ZExplicitlySharedDataPointer<ZCLuceneReaderPrivate> d;
};

// Reads a file that the engine decodes as "ASCII", "UTF-8" or "UCS-2LE".
class Z_CLUCENE_EXPORT ZCLuceneFileReader : public ZCLuceneReader
{
public:
    ZCLuceneFileReader(const ZString &path, const ZString &encoding, int cacheLength = 4096,
                       int cacheBuffer = 0);
    ~ZCLuceneFileReader() override;
};

#endif // ZREADER_H
