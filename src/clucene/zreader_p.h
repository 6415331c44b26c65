#ifndef ZREADER_P_H
#define ZREADER_P_H

#include "clucene/zcluceneengine_p.h"
#include "clucene/zreader.h"

class ZCLuceneReaderPrivate : public ZCLuceneEngineRecord<lucene::util::Reader>
{
public:
    ZCLuceneReaderPrivate() : ZCLuceneEngineRecord("zreader", 43) {}
    ZCLuceneReaderPrivate(const ZCLuceneReaderPrivate &other)
        : ZCLuceneEngineRecord(other), text(other.text)
    {
    }
    lucene::util::Reader *reader() const { return object; }
    // The characters a non-copying engine reader reads; shared by every copy of the record.
    std::shared_ptr<ZCLuceneChar> text;
};

// Lets the library reach a reader handle's record.
class ZCLuceneReaderAccess
{
public:
    static ZCLuceneReaderPrivate *record(ZCLuceneReader &r) { r.d.detach(); return r.d.data(); }
    static const ZCLuceneReaderPrivate *constRecord(const ZCLuceneReader &r) { return r.d.constData(); }
    static ZExplicitlySharedDataPointer<ZCLuceneReaderPrivate> &pointer(ZCLuceneReader &r) { return r.d; }
};

// Reader over a string; not copyable as a whole, since it owns the converted text.
class Z_CLUCENE_EXPORT ZCLuceneStringReader : public ZCLuceneReader
{
public:
    explicit ZCLuceneStringReader(const ZString &value);
    ZCLuceneStringReader(const ZString &value, int length);
    ZCLuceneStringReader(const ZString &value, int length, bool copyData);
    ZCLuceneStringReader(const ZCLuceneStringReader &) = delete;
    ZCLuceneStringReader &operator=(const ZCLuceneStringReader &) = delete;
    ~ZCLuceneStringReader() override;

private:
    void init(const ZString &value, int length, bool copyData);
    ZCLuceneChar *text = nullptr;
};

#endif // ZREADER_P_H
