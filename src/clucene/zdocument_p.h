#ifndef ZDOCUMENT_P_H
#define ZDOCUMENT_P_H

#include "clucene/zcluceneengine_p.h"
#include "clucene/zdocument.h"

#include <vector>

class ZCLuceneFieldPrivate : public ZCLuceneEngineRecord<lucene::document::Field>
{
public:
    ZCLuceneFieldPrivate() : ZCLuceneEngineRecord("zfield", 43) {}
    lucene::document::Field *field() const { return object; }
    // The reader handle the field owns; deleted with the last record of this field.
    std::shared_ptr<ZCLuceneReader> reader;
};

// The field handles a document owns, shared by its copies and deleted with the last one.
struct ZCLuceneFieldList
{
    ~ZCLuceneFieldList();
    std::vector<ZCLuceneField *> fields;
};

class ZCLuceneDocumentPrivate : public ZCLuceneEngineRecord<lucene::document::Document>
{
public:
    ZCLuceneDocumentPrivate() : ZCLuceneEngineRecord("zdocument", 43) {}
    ZCLuceneDocumentPrivate(const ZCLuceneDocumentPrivate &other) = default;
    // Field handles refer to engine fields the engine document owns: they go first.
    ~ZCLuceneDocumentPrivate() { fieldList.reset(); }
    lucene::document::Document *document() const { return object; }
    std::shared_ptr<ZCLuceneFieldList> fieldList = std::make_shared<ZCLuceneFieldList>();
};

class ZCLuceneTermPrivate : public ZCLuceneEngineRecord<lucene::index::Term>
{
public:
    ZCLuceneTermPrivate() : ZCLuceneEngineRecord("zterm", 43) {}
    lucene::index::Term *term() const { return object; }
    // A field name the engine term refers to without interning it.
    std::shared_ptr<ZCLuceneChar> fieldName;
};

class ZCLuceneDocumentAccess
{
public:
    static lucene::document::Document *document(const ZCLuceneDocument &doc) { return doc.d->document(); }
    static ZCLuceneDocumentPrivate *writable(ZCLuceneDocument &doc) { return writeRecord(doc.d); }
    static ZCLuceneDocumentPrivate *record(const ZCLuceneDocument &doc) { return doc.d.data(); }
    static lucene::document::Field *field(const ZCLuceneField &f) { return f.d->field(); }
    static lucene::index::Term *term(const ZCLuceneTerm &t) { return t.d->term(); }
};

#endif // ZDOCUMENT_P_H
