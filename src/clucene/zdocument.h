#ifndef ZDOCUMENT_H
#define ZDOCUMENT_H

#include "clucene/zcluceneglobal.h"
#include "clucene/zreader.h"
#include "corelib/tools/zshareddata.h"

class ZString;
class ZStringList;
class ZCLuceneDocumentPrivate;
class ZCLuceneFieldPrivate;
class ZCLuceneTermPrivate;

// A named value with configuration bits saying how it is stored and indexed.
class Z_CLUCENE_EXPORT ZCLuceneField
{
public:
    enum Store { StoreYes = 1, StoreNo = 2, StoreCompress = 4 };
    enum Index { IndexNo = 16, IndexTokenized = 32, IndexUntokenized = 64, IndexNoNorms = 128 };
    enum TermVector {
        TermVectorNo = 256,
        TermVectorYes = 512,
        TermVectorWithPositions = 1024,
        TermVectorWithOffsets = 2048
    };

    ZCLuceneField(const ZString &name, const ZString &value, int configs);
    // Takes the reader handle over; the engine field reads and releases the engine reader.
    ZCLuceneField(const ZString &name, ZCLuceneReader *reader, int configs);
    ZCLuceneField(const ZCLuceneField &other);
    ZCLuceneField &operator=(const ZCLuceneField &other);
    ~ZCLuceneField();

    ZString name() const;
    ZString stringValue() const;
    ZCLuceneReader *readerValue() const;

    bool isStored() const;
    bool isIndexed() const;
    bool isTokenized() const;
    bool isCompressed() const;
    bool isTermVectorStored() const;
    bool isStoreOffsetWithTermVector() const;
    bool isStorePositionWithTermVector() const;
    bool isBinary() const;

    void setConfig(int configs);
    void setBoost(double value);
    double getBoost() const;
    void setOmitNorms(bool omitNorms);
    bool getOmitNorms() const;

    ZString toString() const;

protected:
    ZCLuceneField();

private:
    friend class ZCLuceneDocument;
    friend class ZCLuceneDocumentAccess;
    ZExplicitlySharedDataPointer<ZCLuceneFieldPrivate> d;
};

// The unit the index stores and searches return: a list of fields. It owns the field handles
// given to it or made for it, and deletes them with its last copy.
class Z_CLUCENE_EXPORT ZCLuceneDocument
{
public:
    ZCLuceneDocument();
    ZCLuceneDocument(const ZCLuceneDocument &other);
    ZCLuceneDocument &operator=(const ZCLuceneDocument &other);
    ~ZCLuceneDocument();

    void add(ZCLuceneField *field);
    ZCLuceneField *getField(const ZString &name) const;
    ZString get(const ZString &name) const;
    ZStringList getValues(const ZString &name) const;
    void removeField(const ZString &name);
    void removeFields(const ZString &name);
    void clear();
    void setBoost(double boost);
    double getBoost() const;
    ZString toString() const;

private:
    friend class ZCLuceneDocumentAccess;
    ZExplicitlySharedDataPointer<ZCLuceneDocumentPrivate> d;
};

// One indexed word: a field name and a text.
class Z_CLUCENE_EXPORT ZCLuceneTerm
{
public:
    ZCLuceneTerm();
    ZCLuceneTerm(const ZString &field, const ZString &text);
    ZCLuceneTerm(const ZCLuceneTerm &fieldTerm, const ZString &text);
    ZCLuceneTerm(const ZCLuceneTerm &other);
    ZCLuceneTerm &operator=(const ZCLuceneTerm &other);
    virtual ~ZCLuceneTerm();

    ZString field() const;
    ZString text() const;
    void set(const ZString &field, const ZString &text);
    void set(const ZCLuceneTerm &fieldTerm, const ZString &text);
    void set(const ZString &field, const ZString &text, bool internField);

    bool equals(const ZCLuceneTerm &other) const;
    int compareTo(const ZCLuceneTerm &other) const;
    ZString toString() const;
    unsigned int hashCode() const;
    unsigned int textLength() const;

private:
    friend class ZCLuceneDocumentAccess;
    ZExplicitlySharedDataPointer<ZCLuceneTermPrivate> d;
};

#endif // ZDOCUMENT_H
