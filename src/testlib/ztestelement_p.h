#ifndef ZTESTELEMENT_P_H
#define ZTESTELEMENT_P_H

// The in-memory tree of the xUnit report. Lists are intrusive: adding a node makes it the
// head, so a list read from its head runs from the newest node to the oldest, and deleting
// any node of a chain deletes the whole chain.

#include "testlib/ztest_global.h"

class Z_TESTLIB_EXPORT ZTestCoreList
{
public:
    ZTestCoreList() = default;
    virtual ~ZTestCoreList();
    ZTestCoreList(const ZTestCoreList &) = delete;
    ZTestCoreList &operator=(const ZTestCoreList &) = delete;

    // Puts this node, and the chain it heads, in front of *list.
    void addToList(ZTestCoreList **list);
    ZTestCoreList *nextElement() const { return next; }
    ZTestCoreList *previousElement() const { return previous; }

private:
    ZTestCoreList *next = nullptr;
    ZTestCoreList *previous = nullptr;
};

namespace ZTest {
enum ElementKind {
    LET_Undefined = -1,
    LET_Property = 0,
    LET_Properties = 1,
    LET_Failure = 2,
    LET_Error = 3,
    LET_TestCase = 4,
    LET_TestSuite = 5,
    LET_Benchmark = 6,
    LET_SystemError = 7
};
enum AttributeKind {
    AI_Undefined = -1,
    AI_Name = 0,
    AI_Result = 1,
    AI_Tests = 2,
    AI_Failures = 3,
    AI_Errors = 4,
    AI_Type = 5,
    AI_Description = 6,
    AI_PropertyValue = 7,
    AI_ZTestVersion = 8,
    AI_ZoVersion = 9,
    AI_File = 10,
    AI_Line = 11,
    AI_Metric = 12,
    AI_Tag = 13,
    AI_Value = 14,
    AI_Iterations = 15
};
} // namespace ZTest

class Z_TESTLIB_EXPORT ZTestElementAttribute : public ZTestCoreList
{
public:
    ZTestElementAttribute() = default;
    ~ZTestElementAttribute() override;

    const char *value() const { return attributeValue; }
    const char *name() const;
    ZTest::AttributeKind index() const { return attributeIndex; }
    bool isNull() const { return attributeIndex == ZTest::AI_Undefined; }
    // A null value changes nothing and gives false.
    bool setPair(ZTest::AttributeKind attributeIndex, const char *value);

    ZTestElementAttribute *nextElement() const { return static_cast<ZTestElementAttribute *>(ZTestCoreList::nextElement()); }
    ZTestElementAttribute *previousElement() const
    {
        return static_cast<ZTestElementAttribute *>(ZTestCoreList::previousElement());
    }

private:
    char *attributeValue = nullptr;
    ZTest::AttributeKind attributeIndex = ZTest::AI_Undefined;
};

class Z_TESTLIB_EXPORT ZTestCoreElement : public ZTestCoreList
{
public:
    explicit ZTestCoreElement(ZTest::ElementKind type = ZTest::LET_Undefined) : kind(type) {}
    ~ZTestCoreElement() override;

    // Ignored for an undefined kind or one the element has already.
    void addAttribute(ZTest::AttributeKind index, const char *value);
    ZTestElementAttribute *attributes() const { return listOfAttributes; }
    const ZTestElementAttribute *attribute(ZTest::AttributeKind index) const;
    ZTestElementAttribute *attribute(ZTest::AttributeKind index);
    const char *attributeValue(ZTest::AttributeKind index) const;
    const char *elementName() const;
    ZTest::ElementKind elementType() const { return kind; }

private:
    ZTestElementAttribute *listOfAttributes = nullptr;
    ZTest::ElementKind kind;
};

class Z_TESTLIB_EXPORT ZTestElement : public ZTestCoreElement
{
public:
    explicit ZTestElement(ZTest::ElementKind type = ZTest::LET_Undefined) : ZTestCoreElement(type) {}
    ~ZTestElement() override;

    bool addChild(ZTestElement *element);
    ZTestElement *childElements() const { return children; }
    ZTestElement *parentElement() const { return parent; }
    void setParent(ZTestElement *p) { parent = p; }

    ZTestElement *nextElement() const { return static_cast<ZTestElement *>(ZTestCoreList::nextElement()); }
    ZTestElement *previousElement() const { return static_cast<ZTestElement *>(ZTestCoreList::previousElement()); }

private:
    ZTestElement *children = nullptr;
    ZTestElement *parent = nullptr;
};

#endif // ZTESTELEMENT_P_H
