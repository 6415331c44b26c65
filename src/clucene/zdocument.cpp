#include "clucene/zdocument_p.h"
#include "clucene/zreader_p.h"

#include "corelib/text/zstringlist.h"

#include <algorithm>

using lucene::document::Document;
using lucene::document::Field;

namespace {
typedef std::unique_ptr<ZCLuceneChar[]> EngineText;
}

ZCLuceneFieldList::~ZCLuceneFieldList()
{
    for (ZCLuceneField *field : fields)
        delete field;
}

// Fields

ZCLuceneField::ZCLuceneField() : d(new ZCLuceneFieldPrivate) {}

ZCLuceneField::ZCLuceneField(const ZString &name, const ZString &value, int configs)
    : d(new ZCLuceneFieldPrivate)
{
    EngineText engineName(toEngineString(name));
    EngineText engineValue(toEngineString(value));
    d->own(new Field(engineName.get(), engineValue.get(), configs, true));
}

ZCLuceneField::ZCLuceneField(const ZString &name, ZCLuceneReader *reader, int configs)
    : d(new ZCLuceneFieldPrivate)
{
    EngineText engineName(toEngineString(name));
    ZCLuceneReaderPrivate *r = ZCLuceneReaderAccess::record(*reader);
    d->own(new Field(engineName.get(), r->reader(), configs));
    // Only once the engine field exists does it own the engine reader.
    d->reader.reset(reader);
    r->handOver();
}

ZCLuceneField::ZCLuceneField(const ZCLuceneField &other) = default;
ZCLuceneField &ZCLuceneField::operator=(const ZCLuceneField &other) = default;
ZCLuceneField::~ZCLuceneField() = default;

ZString ZCLuceneField::name() const { return fromEngineString(d->field()->name()); }
ZString ZCLuceneField::stringValue() const { return fromEngineString(d->field()->stringValue()); }
ZCLuceneReader *ZCLuceneField::readerValue() const { return d->reader.get(); }
bool ZCLuceneField::isStored() const { return d->field()->isStored(); }
bool ZCLuceneField::isIndexed() const { return d->field()->isIndexed(); }
bool ZCLuceneField::isTokenized() const { return d->field()->isTokenized(); }
bool ZCLuceneField::isCompressed() const { return d->field()->isCompressed(); }
bool ZCLuceneField::isTermVectorStored() const { return d->field()->isTermVectorStored(); }
bool ZCLuceneField::isStoreOffsetWithTermVector() const { return d->field()->isStoreOffsetWithTermVector(); }
bool ZCLuceneField::isStorePositionWithTermVector() const { return d->field()->isStorePositionWithTermVector(); }
bool ZCLuceneField::isBinary() const { return d->field()->isBinary(); }

namespace {
// This engine keeps Field::setConfig protected; reach it through its own class.
struct FieldConfig : Field
{
    using Field::setConfig;
};
}

void ZCLuceneField::setConfig(int configs)
{
    void (Field::*set)(uint32_t) = &FieldConfig::setConfig;
    (writeRecord(d)->field()->*set)(uint32_t(configs));
}

void ZCLuceneField::setBoost(double value) { writeRecord(d)->field()->setBoost(float_t(value)); }
double ZCLuceneField::getBoost() const { return d->field()->getBoost(); }
void ZCLuceneField::setOmitNorms(bool omitNorms) { writeRecord(d)->field()->setOmitNorms(omitNorms); }
bool ZCLuceneField::getOmitNorms() const { return d->field()->getOmitNorms(); }

ZString ZCLuceneField::toString() const
{
    return takeEngineString(d->field()->toString());
}

// Documents

ZCLuceneDocument::ZCLuceneDocument() : d(new ZCLuceneDocumentPrivate)
{
    d->own(new Document());
}

ZCLuceneDocument::ZCLuceneDocument(const ZCLuceneDocument &other) = default;
ZCLuceneDocument &ZCLuceneDocument::operator=(const ZCLuceneDocument &other) = default;
ZCLuceneDocument::~ZCLuceneDocument() = default;

void ZCLuceneDocument::add(ZCLuceneField *field)
{
    ZCLuceneFieldPrivate *f = writeRecord(field->d);
    ZCLuceneDocumentPrivate *p = writeRecord(d);
    p->document()->add(*f->field());
    f->handOver();
    p->fieldList->fields.push_back(field);
}

ZCLuceneField *ZCLuceneDocument::getField(const ZString &name) const
{
    std::vector<ZCLuceneField *> &list = d->fieldList->fields;
    for (ZCLuceneField *field : std::vector<ZCLuceneField *>(list)) {
        if (field->d->field() && field->name() == name)
            return field;
    }
    EngineText engineName(toEngineString(name));
    Field *engineField = d->document()->getField(engineName.get());
    if (!engineField)
        return nullptr;
    auto *field = new ZCLuceneField;
    field->d->refer(engineField);
    if (lucene::util::Reader *engineReader = engineField->readerValue()) {
        auto *reader = new ZCLuceneReader;
        ZCLuceneReaderAccess::record(*reader)->refer(engineReader);
        field->d->reader.reset(reader);
    }
    list.push_back(field);
    return field;
}

ZString ZCLuceneDocument::get(const ZString &name) const
{
    if (const ZCLuceneField *field = getField(name))
        return field->stringValue();
    return ZString();
}

ZStringList ZCLuceneDocument::getValues(const ZString &name) const
{
    ZStringList values;
    EngineText engineName(toEngineString(name));
    TCHAR **engineValues = d->document()->getValues(engineName.get());
    if (!engineValues)
        return values;
    for (int i = 0; engineValues[i]; ++i) {
        values.append(fromEngineString(engineValues[i]));
        std::free(engineValues[i]);
    }
    std::free(engineValues);
    return values;
}

void ZCLuceneDocument::removeField(const ZString &name)
{
    ZCLuceneDocumentPrivate *p = writeRecord(d);
    // The engine drops and deletes one field; find it by what remains.
    const Document::FieldsType *before = p->document()->getFields();
    std::vector<Field *> engineBefore(before->begin(), before->end());
    EngineText engineName(toEngineString(name));
    p->document()->removeField(engineName.get());
    const Document::FieldsType *after = p->document()->getFields();
    std::vector<Field *> remaining(after->begin(), after->end());

    std::vector<ZCLuceneField *> old = p->fieldList->fields;
    std::vector<ZCLuceneField *> rebuilt;
    for (Field *engineField : remaining) {
        auto it = std::find_if(old.begin(), old.end(), [engineField](ZCLuceneField *f) {
            return f && f->d->field() == engineField;
        });
        if (it != old.end()) {
            rebuilt.push_back(*it);
            *it = nullptr;
        }
    }
    // The handle of the dropped field goes too, so nothing can reach its deleted engine field.
    for (ZCLuceneField *dropped : old) {
        if (dropped && std::find(engineBefore.begin(), engineBefore.end(), dropped->d->field())
                           != engineBefore.end())
            delete dropped;
        else if (dropped)
            rebuilt.push_back(dropped);
    }
    p->fieldList->fields = rebuilt;
}

void ZCLuceneDocument::removeFields(const ZString &name)
{
    ZCLuceneDocumentPrivate *p = writeRecord(d);
    std::vector<ZCLuceneField *> &list = p->fieldList->fields;
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        if (list[size_t(i)]->name() == name) {
            delete list[size_t(i)];
            list.erase(list.begin() + i);
        }
    }
    EngineText engineName(toEngineString(name));
    p->document()->removeFields(engineName.get());
}

void ZCLuceneDocument::clear()
{
    ZCLuceneDocumentPrivate *p = writeRecord(d);
    p->document()->clear();
    for (ZCLuceneField *field : p->fieldList->fields)
        delete field;
    p->fieldList->fields.clear();
}

void ZCLuceneDocument::setBoost(double boost) { writeRecord(d)->document()->setBoost(float_t(boost)); }
double ZCLuceneDocument::getBoost() const { return d->document()->getBoost(); }

ZString ZCLuceneDocument::toString() const
{
    return takeEngineString(d->document()->toString());
}

// Terms

using lucene::index::Term;

ZCLuceneTerm::ZCLuceneTerm() : d(new ZCLuceneTermPrivate)
{
    d->own(new Term());
}

ZCLuceneTerm::ZCLuceneTerm(const ZString &field, const ZString &text) : d(new ZCLuceneTermPrivate)
{
    EngineText f(toEngineString(field));
    EngineText t(toEngineString(text));
    d->own(new Term(f.get(), t.get()));
}

ZCLuceneTerm::ZCLuceneTerm(const ZCLuceneTerm &fieldTerm, const ZString &text)
    : d(new ZCLuceneTermPrivate)
{
    EngineText t(toEngineString(text));
    d->own(new Term(fieldTerm.d->term(), t.get()));
}

ZCLuceneTerm::ZCLuceneTerm(const ZCLuceneTerm &other) = default;
ZCLuceneTerm &ZCLuceneTerm::operator=(const ZCLuceneTerm &other) = default;
ZCLuceneTerm::~ZCLuceneTerm() = default;

ZString ZCLuceneTerm::field() const { return fromEngineString(d->term()->field()); }
ZString ZCLuceneTerm::text() const { return fromEngineString(d->term()->text()); }

void ZCLuceneTerm::set(const ZString &field, const ZString &text)
{
    set(field, text, true);
}

void ZCLuceneTerm::set(const ZCLuceneTerm &fieldTerm, const ZString &text)
{
    EngineText t(toEngineString(text));
    // The engine takes the other term's interned field name, which it counts itself.
    writeRecord(d)->term()->set(fieldTerm.d->term(), t.get());
}

void ZCLuceneTerm::set(const ZString &field, const ZString &text, bool internField)
{
    ZCLuceneTermPrivate *p = writeRecord(d);
    EngineText t(toEngineString(text));
    if (internField) {
        EngineText f(toEngineString(field));
        p->term()->set(f.get(), t.get(), true);
        return;
    }
    // Not interned, the engine refers to the name: it lives as long as the records do.
    std::shared_ptr<ZCLuceneChar> name(toEngineString(field), [](ZCLuceneChar *c) { delete[] c; });
    p->term()->set(name.get(), t.get(), false);
    p->fieldName = name;
}

bool ZCLuceneTerm::equals(const ZCLuceneTerm &other) const
{
    return d->term()->equals(other.d->term());
}

int ZCLuceneTerm::compareTo(const ZCLuceneTerm &other) const
{
    return d->term()->compareTo(other.d->term());
}

ZString ZCLuceneTerm::toString() const
{
    return takeEngineString(d->term()->toString());
}

unsigned int ZCLuceneTerm::hashCode() const
{
    return unsigned(d->term()->hashCode());
}

unsigned int ZCLuceneTerm::textLength() const
{
    return unsigned(d->term()->textLength());
}
