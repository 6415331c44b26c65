#ifndef ZTOKEN_H
#define ZTOKEN_H

#include "clucene/zcluceneglobal.h"
#include "clucene/zreader.h"
#include "corelib/tools/zshareddata.h"

class ZString;
class ZCLuceneTokenPrivate;
class ZCLuceneTokenStreamPrivate;

// One unit of analysed text with its offsets, type and position increment.
class Z_CLUCENE_EXPORT ZCLuceneToken
{
public:
    ZCLuceneToken();
    ZCLuceneToken(const ZString &text, int startOffset, int endOffset, const ZString &type);
    ZCLuceneToken(const ZCLuceneToken &other);
    ZCLuceneToken &operator=(const ZCLuceneToken &other);
    virtual ~ZCLuceneToken();

    unsigned int bufferLength() const;
    void growBuffer(unsigned int size);

    int positionIncrement() const;
    void setPositionIncrement(int increment);

    ZString termText() const;
    void setTermText(const ZString &text);
    unsigned int termTextLength() const;
    void resetTermTextLength() const;

    int startOffset() const;
    void setStartOffset(int pos);
    int endOffset() const;
    void setEndOffset(int pos);

    ZString type() const;
    void setType(const ZString &type);

    ZString toString() const;

private:
    friend class ZCLuceneTokenStream;
    friend class ZCLuceneStandardTokenizer;
    friend class ZCLuceneTokenAccess;
    ZExplicitlySharedDataPointer<ZCLuceneTokenPrivate> d;
};

// A source of tokens; analyzers hand them out.
class Z_CLUCENE_EXPORT ZCLuceneTokenStream
{
public:
    ZCLuceneTokenStream(const ZCLuceneTokenStream &other);
    ZCLuceneTokenStream &operator=(const ZCLuceneTokenStream &other);
    virtual ~ZCLuceneTokenStream();

    bool next(ZCLuceneToken &token);
    void close();

protected:
    ZCLuceneTokenStream();
    friend class ZCLuceneAnalyzer;
    friend class ZCLuceneTokenAccess;
    ZExplicitlySharedDataPointer<ZCLuceneTokenStreamPrivate> d;
};

// A token stream that reads characters from a text reader.
class Z_CLUCENE_EXPORT ZCLuceneTokenizer : public ZCLuceneTokenStream
{
public:
    explicit ZCLuceneTokenizer(const ZCLuceneReader &reader);
    ZCLuceneTokenizer(const ZCLuceneTokenizer &other);
    ZCLuceneTokenizer &operator=(const ZCLuceneTokenizer &other);
    ~ZCLuceneTokenizer() override;

    bool next(ZCLuceneToken &token);
    void close();

protected:
    ZCLuceneTokenizer();
    ZCLuceneReader reader;
};

// Splits text into words, numbers, acronyms, e-mail addresses and host names.
class Z_CLUCENE_EXPORT ZCLuceneStandardTokenizer : public ZCLuceneTokenizer
{
public:
    explicit ZCLuceneStandardTokenizer(const ZCLuceneReader &reader);
    ZCLuceneStandardTokenizer(const ZCLuceneStandardTokenizer &other);
    ZCLuceneStandardTokenizer &operator=(const ZCLuceneStandardTokenizer &other);
    ~ZCLuceneStandardTokenizer() override;

    bool readApostrophe(const ZString &string, ZCLuceneToken &token);
    bool readAt(const ZString &string, ZCLuceneToken &token);
    bool readCompany(const ZString &string, ZCLuceneToken &token);
};

#endif // ZTOKEN_H
