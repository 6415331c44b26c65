#include "testlib/ztestelement_p.h"

#include <cstdlib>
#include <cstring>

namespace {

const char *const elementNames[] = { "property", "properties", "failure", "error",
                                     "testcase", "testsuite", "benchmark", "system-err" };
const char *const attributeNames[] = { "name", "result", "tests", "failures", "errors", "type",
                                       "description", "value", "ztestversion", "zoversion", "file",
                                       "line", "metric", "tag", "value", "iterations" };

} // namespace

// A report of 10^5 failures makes chains that long: they are deleted in loops, not by
// recursion through the neighbours.
ZTestCoreList::~ZTestCoreList()
{
    ZTestCoreList *p = previous;
    previous = nullptr;
    while (p) {
        ZTestCoreList *before = p->previous;
        p->previous = p->next = nullptr;
        delete p;
        p = before;
    }
    ZTestCoreList *n = next;
    next = nullptr;
    while (n) {
        ZTestCoreList *after = n->next;
        n->previous = n->next = nullptr;
        delete n;
        n = after;
    }
}

void ZTestCoreList::addToList(ZTestCoreList **list)
{
    ZTestCoreList *last = this;
    while (last->next)
        last = last->next;
    last->next = *list;
    if (*list)
        (*list)->previous = last;
    *list = this;
}

ZTestElementAttribute::~ZTestElementAttribute()
{
    std::free(attributeValue);
}

const char *ZTestElementAttribute::name() const
{
    if (attributeIndex < 0 || attributeIndex > ZTest::AI_Iterations)
        return nullptr;
    return attributeNames[attributeIndex];
}

bool ZTestElementAttribute::setPair(ZTest::AttributeKind index, const char *value)
{
    if (!value)
        return false;
    std::free(attributeValue);
    attributeIndex = index;
    attributeValue = strdup(value);
    return attributeValue != nullptr;
}

ZTestCoreElement::~ZTestCoreElement()
{
    delete listOfAttributes;
}

void ZTestCoreElement::addAttribute(ZTest::AttributeKind index, const char *value)
{
    if (index == ZTest::AI_Undefined || attribute(index))
        return;
    ZTestElementAttribute *a = new ZTestElementAttribute;
    a->setPair(index, value);
    ZTestCoreList *head = listOfAttributes;
    a->addToList(&head);
    listOfAttributes = static_cast<ZTestElementAttribute *>(head);
}

const ZTestElementAttribute *ZTestCoreElement::attribute(ZTest::AttributeKind index) const
{
    for (const ZTestElementAttribute *a = listOfAttributes; a; a = a->nextElement()) {
        if (a->index() == index)
            return a;
    }
    return nullptr;
}

ZTestElementAttribute *ZTestCoreElement::attribute(ZTest::AttributeKind index)
{
    return const_cast<ZTestElementAttribute *>(static_cast<const ZTestCoreElement *>(this)->attribute(index));
}

const char *ZTestCoreElement::attributeValue(ZTest::AttributeKind index) const
{
    const ZTestElementAttribute *a = attribute(index);
    return a ? a->value() : nullptr;
}

const char *ZTestCoreElement::elementName() const
{
    if (kind < 0 || kind > ZTest::LET_SystemError)
        return nullptr;
    return elementNames[kind];
}

ZTestElement::~ZTestElement()
{
    delete children;
}

bool ZTestElement::addChild(ZTestElement *element)
{
    if (!element || element->elementType() == ZTest::LET_Undefined)
        return false;
    ZTestCoreList *head = children;
    element->addToList(&head);
    children = static_cast<ZTestElement *>(head);
    element->setParent(this);
    return true;
}
