#include "testlib/ztesttable.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zbytearray.h"

#include <cstring>
#include <vector>

struct ZTestTablePrivate
{
    struct Element {
        const char *name;
        int type;
    };
    std::vector<Element> elements;
    std::vector<ZTestData *> rows;

    static ZTestTable *currentTestTable;
    static ZTestTable *globalTestTable;
};

ZTestTable *ZTestTablePrivate::currentTestTable = nullptr;
ZTestTable *ZTestTablePrivate::globalTestTable = nullptr;

class ZTestDataPrivate
{
public:
    char *tag = nullptr;
    ZTestTable *parent = nullptr;
    void **data = nullptr;
    int dataCount = 0;
};

ZTestData::ZTestData(const char *tag, ZTestTable *parent)
    : d(new ZTestDataPrivate)
{
    Z_ASSERT(tag);
    Z_ASSERT(parent);
    d->tag = zstrdup(tag);
    d->parent = parent;
    const int count = parent->elementCount();
    if (count > 0)
        d->data = new void *[count]();
}

ZTestData::~ZTestData()
{
    for (int i = 0; i < d->dataCount; ++i) {
        if (d->data[i])
            ZMetaType::destroy(d->parent->elementTypeId(i), d->data[i]);
    }
    delete[] d->data;
    delete[] d->tag;
    delete d;
}

void ZTestData::append(int type, const void *data)
{
    Z_ASSERT(d->dataCount < d->parent->elementCount());
    const int expectedType = d->parent->elementTypeId(d->dataCount);
    if (expectedType != type) {
        zDebug("expected data of type '%s', got '%s' for element %d of data with tag '%s'",
               ZMetaType::typeName(expectedType), ZMetaType::typeName(type), d->dataCount, d->tag);
        Z_ASSERT(false);
    }
    d->data[d->dataCount] = ZMetaType::create(type, data);
    ++d->dataCount;
}

void *ZTestData::data(int index) const
{
    Z_ASSERT(index >= 0);
    Z_ASSERT(index < d->parent->elementCount());
    return d->data[index];
}

const char *ZTestData::dataTag() const { return d->tag; }
ZTestTable *ZTestData::parent() const { return d->parent; }
int ZTestData::dataCount() const { return d->dataCount; }

ZTestTable::ZTestTable()
    : d(new ZTestTablePrivate)
{
    ZTestTablePrivate::currentTestTable = this;
}

ZTestTable::~ZTestTable()
{
    ZTestTablePrivate::currentTestTable = nullptr;
    for (ZTestData *row : d->rows)
        delete row;
    delete d;
}

void ZTestTable::addColumn(int type, const char *name)
{
    Z_ASSERT(type);
    Z_ASSERT(name);
    d->elements.push_back({ name, type });
}

ZTestData *ZTestTable::newData(const char *tag)
{
    ZTestData *row = new ZTestData(tag, this);
    d->rows.push_back(row);
    return row;
}

int ZTestTable::elementCount() const { return int(d->elements.size()); }
int ZTestTable::dataCount() const { return int(d->rows.size()); }

int ZTestTable::elementTypeId(int index) const
{
    return index >= 0 && index < elementCount() ? d->elements[size_t(index)].type : -1;
}

const char *ZTestTable::dataTag(int index) const
{
    return index >= 0 && index < elementCount() ? d->elements[size_t(index)].name : nullptr;
}

int ZTestTable::indexOf(const char *elementName) const
{
    Z_ASSERT(elementName);
    for (size_t i = 0; i < d->elements.size(); ++i) {
        if (std::strcmp(d->elements[i].name, elementName) == 0)
            return int(i);
    }
    return -1;
}

bool ZTestTable::isEmpty() const { return d->elements.empty(); }

ZTestData *ZTestTable::testData(int index) const
{
    return index >= 0 && index < dataCount() ? d->rows[size_t(index)] : nullptr;
}

ZTestTable *ZTestTable::globalTestTable()
{
    if (!ZTestTablePrivate::globalTestTable)
        ZTestTablePrivate::globalTestTable = new ZTestTable;
    return ZTestTablePrivate::globalTestTable;
}

ZTestTable *ZTestTable::currentTestTable()
{
    return ZTestTablePrivate::currentTestTable;
}

void ZTestTable::clearGlobalTestTable()
{
    delete ZTestTablePrivate::globalTestTable;
    ZTestTablePrivate::globalTestTable = nullptr;
}
