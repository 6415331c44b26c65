#ifndef ZTESTTABLE_H
#define ZTESTTABLE_H

#include "testlib/ztest_global.h"
#include "corelib/kernel/zmetatype.h"

class ZTestTable;
class ZTestDataPrivate;
class ZTestTablePrivate;

// One row of test data: one value per column of its table, copied through the meta-type system.
class Z_TESTLIB_EXPORT ZTestData
{
public:
    ~ZTestData();
    ZTestData(const ZTestData &) = delete;
    ZTestData &operator=(const ZTestData &) = delete;

    void append(int type, const void *data);
    void *data(int index) const;
    const char *dataTag() const;
    ZTestTable *parent() const;
    int dataCount() const;

private:
    friend class ZTestTable;
    ZTestData(const char *tag, ZTestTable *parent);

    ZTestDataPrivate *d;
};

// Columns (names are not copied) and tagged rows; the newest table is the current one.
class Z_TESTLIB_EXPORT ZTestTable
{
public:
    ZTestTable();
    ~ZTestTable();
    ZTestTable(const ZTestTable &) = delete;
    ZTestTable &operator=(const ZTestTable &) = delete;

    void addColumn(int elementType, const char *elementName);
    ZTestData *newData(const char *tag);
    int elementCount() const;
    int dataCount() const;
    int elementTypeId(int index) const;
    const char *dataTag(int index) const;
    int indexOf(const char *elementName) const;
    bool isEmpty() const;
    ZTestData *testData(int index) const;

    static ZTestTable *globalTestTable();
    static ZTestTable *currentTestTable();
    static void clearGlobalTestTable();

private:
    ZTestTablePrivate *d;
};

template <typename T>
ZTestData &operator<<(ZTestData &data, const T &value)
{
    data.append(zTypeIdOf<T>(), &value);
    return data;
}

#endif // ZTESTTABLE_H
