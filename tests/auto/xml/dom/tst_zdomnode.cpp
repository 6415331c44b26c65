// Node handles, the tree operations, live lists, maps and the invalid-data policy.
#include "xml/dom/zdom.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string S(const ZString &s) { return s.toStdString(); }
ZString L(const char *s) { return ZString::fromUtf8(s); }

// The names of a node's children, in order, as one string ("a,b,#text").
std::string childNames(const ZDomNode &n)
{
    std::string out;
    for (ZDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling())
        out += (out.empty() ? "" : ",") + S(c.nodeName());
    // The backward links must tell the same story.
    std::string back;
    for (ZDomNode c = n.lastChild(); !c.isNull(); c = c.previousSibling())
        back = S(c.nodeName()) + (back.empty() ? "" : ",") + back;
    EXPECT_EQ(out, back) << "sibling links disagree";
    return out;
}

class PolicyGuard
{
public:
    explicit PolicyGuard(ZDomImplementation::InvalidDataPolicy p) : old(ZDomImplementation::invalidDataPolicy())
    {
        ZDomImplementation::setInvalidDataPolicy(p);
    }
    ~PolicyGuard() { ZDomImplementation::setInvalidDataPolicy(old); }

private:
    ZDomImplementation::InvalidDataPolicy old;
};

struct Tree : ::testing::Test
{
    ZDomDocument doc;
    ZDomElement root;
    void SetUp() override
    {
        root = doc.createElement(L("root"));
        doc.appendChild(root);
    }
    ZDomElement add(const char *name)
    {
        ZDomElement e = doc.createElement(L(name));
        root.appendChild(e);
        return e;
    }
};

TEST_F(Tree, InsertPositionsAndMoves)
{
    ZDomElement a = add("a");
    ZDomElement b = doc.createElement(L("b"));
    ZDomElement c = doc.createElement(L("c"));
    // A null reference child inserts at the front for insertBefore, at the end for insertAfter.
    EXPECT_EQ(root.insertBefore(b, ZDomNode()), b);
    EXPECT_EQ(root.insertAfter(c, ZDomNode()), c);
    EXPECT_EQ(childNames(root), "b,a,c");
    ZDomElement d = doc.createElement(L("d"));
    root.insertBefore(d, a);
    root.insertAfter(doc.createElement(L("e")), a);
    EXPECT_EQ(childNames(root), "b,d,a,e,c");

    // Inserting a node that already has a parent moves it.
    ZDomElement other = doc.createElement(L("other"));
    other.appendChild(a);
    EXPECT_EQ(childNames(root), "b,d,e,c");
    EXPECT_EQ(a.parentNode(), other);
    root.insertBefore(a, b);
    EXPECT_EQ(childNames(root), "a,b,d,e,c");
    EXPECT_FALSE(other.hasChildNodes());
}

TEST_F(Tree, RefusedOperationsChangeNothing)
{
    ZDomElement a = add("a");
    ZDomElement inner = doc.createElement(L("inner"));
    a.appendChild(inner);
    ZDomElement stranger = doc.createElement(L("stranger"));

    EXPECT_TRUE(a.appendChild(a).isNull());
    EXPECT_TRUE(inner.appendChild(root).isNull()) << "a node cannot go under its own descendant";
    EXPECT_TRUE(root.insertBefore(stranger, inner).isNull()) << "reference child of another parent";
    EXPECT_TRUE(root.replaceChild(stranger, inner).isNull());
    EXPECT_TRUE(root.removeChild(inner).isNull());
    EXPECT_TRUE(root.replaceChild(a, a).isNull());
    EXPECT_EQ(childNames(root), "a");
    EXPECT_EQ(childNames(a), "inner");

    // An attribute names its element as parent but is not among its children.
    root.setAttribute(L("x"), L("1"));
    ZDomAttr attr = root.attributeNode(L("x"));
    EXPECT_EQ(attr.parentNode(), root);
    EXPECT_TRUE(root.removeChild(attr).isNull());
    EXPECT_EQ(root.attribute(L("x")), L("1"));

}

TEST_F(Tree, FragmentsSpliceTheirChildren)
{
    ZDomElement a = add("a");
    ZDomElement z = add("z");
    ZDomDocumentFragment f = doc.createDocumentFragment();
    f.appendChild(doc.createElement(L("f1")));
    f.appendChild(doc.createElement(L("f2")));
    EXPECT_EQ(root.insertAfter(f, a), f);
    EXPECT_EQ(childNames(root), "a,f1,f2,z");
    EXPECT_FALSE(f.hasChildNodes());

    // An empty fragment: returned as it is, nothing replaced.
    EXPECT_EQ(root.replaceChild(f, a), f);
    EXPECT_EQ(childNames(root), "a,f1,f2,z");

    f.appendChild(doc.createElement(L("r1")));
    f.appendChild(doc.createElement(L("r2")));
    EXPECT_EQ(root.replaceChild(f, z), z);
    EXPECT_EQ(childNames(root), "a,f1,f2,r1,r2");
    EXPECT_TRUE(z.parentNode().isNull());
    EXPECT_EQ(z.ownerDocument(), doc);

    f.appendChild(doc.createElement(L("p1")));
    root.insertBefore(f, ZDomNode());
    EXPECT_EQ(childNames(root), "p1,a,f1,f2,r1,r2");
    EXPECT_EQ(root.lastChild().nodeName(), L("r2"));
}

TEST_F(Tree, RemovedAndReplacedNodesStayUsable)
{
    ZDomElement a = add("a");
    a.appendChild(doc.createTextNode(L("keep me")));
    ZDomElement b = add("b");
    ZDomNode removed = root.removeChild(a);
    EXPECT_EQ(removed, a);
    EXPECT_TRUE(a.parentNode().isNull());
    EXPECT_TRUE(a.nextSibling().isNull());
    EXPECT_EQ(a.text(), L("keep me"));
    EXPECT_EQ(childNames(root), "b");
    EXPECT_EQ(root.firstChild(), b);
}

TEST_F(Tree, CloneCopiesNamesValuesAndAttributes)
{
    ZDomElement a = add("a");
    a.setAttribute(L("k"), L("v"));
    a.appendChild(doc.createTextNode(L("t")));
    ZDomElement shallow = a.cloneNode(false).toElement();
    EXPECT_FALSE(shallow.hasChildNodes());
    EXPECT_EQ(shallow.attribute(L("k")), L("v"));
    EXPECT_EQ(shallow.attributeNode(L("k")).firstChild().nodeValue(), L("v"));
    EXPECT_TRUE(shallow.parentNode().isNull());
    EXPECT_EQ(shallow.ownerDocument(), doc);

    ZDomElement deep = a.cloneNode(true).toElement();
    EXPECT_EQ(deep.text(), L("t"));
    deep.setAttribute(L("k"), L("changed"));
    EXPECT_EQ(a.attribute(L("k")), L("v")) << "the copy shares no attribute with the source";

    ZDomAttr attr = doc.createAttribute(L("x"));
    attr.setValue(L("1"));
    EXPECT_FALSE(attr.cloneNode(false).hasChildNodes());
    EXPECT_EQ(attr.cloneNode(false).nodeValue(), L("1"));
    EXPECT_TRUE(attr.cloneNode(true).hasChildNodes());
}

TEST_F(Tree, NormalizeMergesTextRunsOfDirectChildren)
{
    root.appendChild(doc.createTextNode(L("a")));
    root.appendChild(doc.createCDATASection(L("b")));
    root.appendChild(doc.createComment(L("c")));
    root.appendChild(doc.createTextNode(L("c")));
    root.appendChild(doc.createTextNode(L("d")));
    ZDomElement inner = add("inner");
    inner.appendChild(doc.createTextNode(L("x")));
    inner.appendChild(doc.createTextNode(L("y")));
    root.normalize();
    EXPECT_EQ(childNames(root), "#text,#comment,#text,inner");
    EXPECT_EQ(root.firstChild().nodeValue(), L("ab"));
    EXPECT_EQ(root.firstChild().nextSibling().nextSibling().nodeValue(), L("cd"));
    EXPECT_EQ(childNames(inner), "#text,#text") << "only the node's own children are merged";
}

TEST_F(Tree, SplitText)
{
    ZDomText t = doc.createTextNode(L("hello"));
    {
        ZoTest::WarningCapture warnings;
        EXPECT_TRUE(t.splitText(2).isNull());
        EXPECT_EQ(warnings.last(), "ZDomText::splitText  The node has no parent. So I can not split");
    }
    root.appendChild(t);
    add("after");
    ZDomText rest = t.splitText(2);
    EXPECT_EQ(t.data(), L("he"));
    EXPECT_EQ(rest.data(), L("llo"));
    EXPECT_EQ(t.nextSibling(), rest);
    EXPECT_EQ(childNames(root), "#text,#text,after");

    ZDomCDATASection c = doc.createCDATASection(L("abcd"));
    root.appendChild(c);
    EXPECT_EQ(c.splitText(1).nodeType(), ZDomNode::NodeText) << "the new part is always a text node";
}

TEST_F(Tree, CharacterDataEditing)
{
    ZDomText t = doc.createTextNode(L("abcdef"));
    t.insertData(3, L("XY"));
    EXPECT_EQ(t.data(), L("abcXYdef"));
    t.deleteData(1, 2);
    EXPECT_EQ(t.data(), L("aXYdef"));
    t.replaceData(0, 3, L("_"));
    EXPECT_EQ(t.data(), L("_def"));
    t.appendData(L("!"));
    EXPECT_EQ(t.substringData(1, 3), L("def"));
    EXPECT_EQ(t.length(), 5);
}

TEST_F(Tree, ElementTextAndNavigation)
{
    EXPECT_FALSE(root.text().isNull());
    EXPECT_TRUE(root.text().isEmpty());
    ZDomElement a = add("a");
    a.appendChild(doc.createTextNode(L("1")));
    ZDomElement b = doc.createElement(L("b"));
    a.appendChild(b);
    b.appendChild(doc.createCDATASection(L("2")));
    b.appendChild(doc.createComment(L("no")));
    a.appendChild(doc.createTextNode(L("3")));
    add("c");
    add("a");
    EXPECT_EQ(root.text(), L("123"));
    EXPECT_EQ(root.firstChildElement(L("a")), a);
    EXPECT_EQ(root.lastChildElement().tagName(), L("a"));
    EXPECT_NE(root.lastChildElement(), a);
    EXPECT_EQ(a.nextSiblingElement(L("a")), root.lastChildElement());
    EXPECT_EQ(root.lastChildElement().previousSiblingElement().tagName(), L("c"));
    EXPECT_TRUE(root.firstChildElement(L("zzz")).isNull());
}

TEST(ZDomNodeHandles, NullHandlesAbsorbEverything)
{
    ZDomElement e;
    EXPECT_TRUE(e.isNull());
    EXPECT_EQ(e.nodeType(), ZDomNode::NodeElement);
    EXPECT_EQ(ZDomNode(e).nodeType(), ZDomNode::NodeBase);
    EXPECT_TRUE(e.nodeName().isNull());
    EXPECT_EQ(e.lineNumber(), -1);
    EXPECT_EQ(e.childNodes().length(), 0);
    EXPECT_TRUE(e.attributes().isEmpty());
    e.setAttribute(L("a"), L("b"));
    EXPECT_TRUE(e.attribute(L("a")).isNull());
    EXPECT_EQ(ZDomCharacterData().nodeType(), ZDomNode::NodeCharacterData);
    ZoTest::WarningCapture warnings;
    EXPECT_TRUE(e.appendChild(ZDomNode()).isNull());
    EXPECT_EQ(warnings.last(), "Calling appendChild() on a null node does nothing.");
}

TEST(ZDomNodeHandles, KindConversions)
{
    ZDomDocument doc;
    ZDomNode cdata = doc.createCDATASection(L("x"));
    EXPECT_TRUE(cdata.isText());
    EXPECT_FALSE(cdata.toText().isNull());
    EXPECT_EQ(cdata.toText().data(), L("x"));
    EXPECT_FALSE(cdata.isCharacterData());
    EXPECT_TRUE(cdata.toCharacterData().isNull());
    ZDomNode comment = doc.createComment(L("c"));
    EXPECT_TRUE(comment.isCharacterData());
    EXPECT_TRUE(comment.toElement().isNull());
    EXPECT_EQ(comment.toComment().data(), L("c"));
}

TEST(ZDomNodeHandles, NodesOutliveTheirDocumentAndParents)
{
    ZDomElement orphan, child;
    ZDomAttr attr;
    ZDomDocumentType type;
    {
        ZDomDocument doc;
        ASSERT_TRUE(doc.setContent(L("<!DOCTYPE r><r a='1'><c>t</c></r>")));
        child = doc.documentElement().firstChildElement();
        attr = doc.documentElement().attributeNode(L("a"));
        type = doc.doctype();
        orphan = doc.createElement(L("o"));
    }
    // Unlinked nodes keep their document; the rest are detached when their parents go.
    EXPECT_FALSE(orphan.ownerDocument().isNull());
    EXPECT_EQ(orphan.ownerDocument().createElement(L("x")).tagName(), L("x"));
    EXPECT_EQ(child.text(), L("t"));
    EXPECT_EQ(attr.value(), L("1"));
    EXPECT_EQ(type.name(), L("r"));
    orphan.appendChild(child);
    EXPECT_EQ(child.parentNode(), orphan);
}

TEST(ZDomNodeHandles, ReloadKeepsHandlesOfTheOldTreeWorking)
{
    ZDomDocument doc;
    ASSERT_TRUE(doc.setContent(L("<a><b>old</b></a>")));
    ZDomElement oldRoot = doc.documentElement();
    ZDomElement oldChild = oldRoot.firstChildElement();
    ASSERT_TRUE(doc.setContent(L("<new/>")));
    EXPECT_EQ(doc.documentElement().tagName(), L("new"));
    EXPECT_EQ(oldRoot.tagName(), L("a"));
    EXPECT_EQ(oldChild.text(), L("old"));
    EXPECT_EQ(childNames(doc), "new");
}

TEST(ZDomNodeList, ListsAreLive)
{
    ZDomDocument doc;
    ASSERT_TRUE(doc.setContent(L("<r><x/><y><x/></y><x/></r>")));
    ZDomElement r = doc.documentElement();
    ZDomNodeList children = r.childNodes();
    ZDomNodeList xs = doc.elementsByTagName(L("x"));
    ZDomNodeList fromR = r.elementsByTagName(L("x"));
    EXPECT_EQ(children.length(), 3);
    EXPECT_EQ(xs.length(), 3);
    EXPECT_EQ(xs.item(1).parentNode().nodeName(), L("y"));

    r.appendChild(doc.createElement(L("x")));
    EXPECT_EQ(children.length(), 4);
    EXPECT_EQ(xs.length(), 4);
    r.removeChild(r.firstChild());
    EXPECT_EQ(children.count(), 3);
    EXPECT_EQ(fromR.size(), 3);
    EXPECT_EQ(children.item(0).nodeName(), L("y"));
    EXPECT_TRUE(children.item(3).isNull());
    EXPECT_TRUE(children.item(-1).isNull());

    EXPECT_EQ(doc.elementsByTagName(L("*")).length(), 0) << "no wildcard";
    EXPECT_TRUE(r.childNodes() == r.childNodes());
    EXPECT_TRUE(r.elementsByTagNameNS(L("u1"), L("x")) == r.elementsByTagNameNS(L("u2"), L("x")));
    EXPECT_TRUE(r.elementsByTagName(L("x")) != r.elementsByTagName(L("y")));

    // A list outlives the document it was taken from.
    ZDomNodeList survivor;
    {
        ZDomDocument d2;
        d2.setContent(L("<a><b/></a>"));
        survivor = d2.documentElement().childNodes();
    }
    EXPECT_EQ(survivor.length(), 1);
    EXPECT_EQ(survivor.item(0).nodeName(), L("b"));
}

TEST(ZDomNodeList, NamespaceListsMatchUriAndLocalName)
{
    ZDomDocument doc;
    ASSERT_TRUE(doc.setContent(L("<r xmlns:p='urn:p'><p:x/><x/><q:x xmlns:q='urn:p'/></r>"), true));
    EXPECT_EQ(doc.elementsByTagNameNS(L("urn:p"), L("x")).length(), 2);
    EXPECT_EQ(doc.elementsByTagName(L("x")).length(), 3) << "stored names are local parts";
}

TEST(ZDomNamedNodeMap, AttributeMaps)
{
    ZDomDocument doc;
    ZDomElement e = doc.createElement(L("e"));
    e.setAttribute(L("a"), L("1"));
    e.setAttribute(L("b"), L("2"));
    e.setAttribute(L("a"), L("3"));
    ZDomNamedNodeMap map = e.attributes();
    EXPECT_EQ(map.length(), 2);
    EXPECT_EQ(map.namedItem(L("a")).nodeValue(), L("3"));
    EXPECT_TRUE(map.contains(L("b")));
    EXPECT_TRUE(map.item(2).isNull());

    ZDomNode removed = map.removeNamedItem(L("a"));
    EXPECT_EQ(removed.nodeValue(), L("3"));
    EXPECT_FALSE(e.hasAttribute(L("a")));
    EXPECT_EQ(e.attributes().length(), 1);

    ZDomAttr n = doc.createAttribute(L("n"));
    n.setValue(L("v"));
    EXPECT_TRUE(n.specified());
    EXPECT_TRUE(e.setAttributeNode(n).isNull());
    EXPECT_EQ(n.ownerElement(), e);
    EXPECT_EQ(e.attribute(L("n")), L("v"));
    EXPECT_EQ(e.removeAttributeNode(n), n);
    EXPECT_FALSE(e.hasAttribute(L("n")));
    EXPECT_TRUE(e.setAttributeNode(ZDomAttr()).isNull());

    // A map handle that outlives its element is inert rather than dangling.
    ZDomNamedNodeMap kept;
    {
        ZDomElement gone = doc.createElement(L("g"));
        gone.setAttribute(L("k"), L("v"));
        kept = gone.attributes();
    }
    EXPECT_EQ(kept.namedItem(L("k")).nodeValue(), L("v"));
    EXPECT_TRUE(kept.namedItem(L("k")).parentNode().isNull());
}

TEST(ZDomNamedNodeMap, NamespaceAttributes)
{
    ZDomDocument doc;
    ZDomElement e = doc.createElement(L("e"));
    e.setAttributeNS(L("urn:a"), L("p:x"), L("1"));
    e.setAttributeNS(L("urn:b"), L("q:x"), L("2"));
    EXPECT_EQ(e.attributeNS(L("urn:a"), L("x")), L("1"));
    EXPECT_EQ(e.attributeNS(L("urn:b"), L("x")), L("2"));
    e.setAttributeNS(L("urn:a"), L("r:x"), L("3"));
    EXPECT_EQ(e.attributes().length(), 2);
    EXPECT_EQ(e.attributeNodeNS(L("urn:a"), L("x")).prefix(), L("r"));

    e.removeAttributeNS(L("urn:a"), L("x"));
    EXPECT_FALSE(e.hasAttributeNS(L("urn:a"), L("x")));
    EXPECT_TRUE(e.hasAttributeNS(L("urn:b"), L("x"))) << "the other namespace's attribute stays";
    e.removeAttributeNS(L("urn:none"), L("x"));
    EXPECT_EQ(e.attributes().length(), 1);

    e.setAttribute(L("plain"), L("p"));
    EXPECT_TRUE(e.attributeNodeNS(ZString(), L("plain")).isNull()) << "nodes made without namespaces never match";
    EXPECT_TRUE(e.attributeNode(L("plain")).localName().isNull());
    EXPECT_EQ(e.attributeNodeNS(L("urn:b"), L("x")).localName(), L("x"));
}

TEST(ZDomNamedNodeMap, DocumentTypeMapsFollowTheChildList)
{
    ZDomDocument doc;
    ASSERT_TRUE(doc.setContent(L("<!DOCTYPE r [<!NOTATION n SYSTEM 'n.bin'>"
                                 "<!ENTITY e SYSTEM 'e.bin' NDATA n><!ENTITY i 'internal'>]><r/>")));
    ZDomDocumentType t = doc.doctype();
    EXPECT_EQ(t.notations().length(), 1);
    EXPECT_EQ(t.entities().length(), 1) << "internal entities leave no node";
    EXPECT_EQ(t.entities().namedItem(L("e")).toEntity().notationName(), L("n"));
    EXPECT_EQ(t.notations().namedItem(L("n")).toNotation().systemId(), L("n.bin"));

    ZDomNode entity = t.entities().namedItem(L("e"));
    ZDomNode notation = t.notations().namedItem(L("n")).cloneNode();
    EXPECT_EQ(t.replaceChild(notation, entity), entity);
    EXPECT_TRUE(t.entities().isEmpty());
    EXPECT_EQ(t.notations().length(), 2);
    EXPECT_EQ(t.removeChild(notation), notation);
    EXPECT_EQ(t.notations().length(), 0) << "every entry under the name leaves";
}

TEST(ZDomImplementation, FeaturesAndFactories)
{
    ZDomImplementation impl;
    EXPECT_TRUE(impl.isNull());
    EXPECT_TRUE(impl.hasFeature(L("XML"), ZString()));
    EXPECT_TRUE(impl.hasFeature(L("XML"), L("1.0")));
    EXPECT_FALSE(impl.hasFeature(L("xml"), L("1.0")));
    EXPECT_FALSE(impl.hasFeature(L("XML"), L("2.0")));

    ZDomDocumentType t = impl.createDocumentType(L("html"), L("-//P//EN"), ZString());
    EXPECT_EQ(t.name(), L("html"));
    EXPECT_TRUE(t.publicId().isNull()) << "a public id alone is dropped";
    ZDomDocument d = impl.createDocument(L("urn:x"), L("p:root"), t);
    EXPECT_EQ(d.documentElement().localName(), L("root"));
    EXPECT_EQ(d.documentElement().namespaceURI(), L("urn:x"));
    EXPECT_EQ(d.doctype(), t);
    EXPECT_FALSE(d.implementation().isNull());
}

TEST(ZDomElement, NumericAttributes)
{
    ZDomDocument doc;
    ZDomElement e = doc.createElement(L("e"));
    e.setAttribute(L("d"), 123456.789);
    e.setAttributeNS(L("urn:x"), L("p:dns"), 123456.789);
    e.setAttribute(L("i"), -42);
    e.setAttribute(L("u"), 4294967295u);
    e.setAttribute(L("f"), 0.5f);
    e.setAttribute(L("big"), zlonglong(-9000000000LL));
    EXPECT_EQ(S(e.attribute(L("d"))), "123456.789");
    EXPECT_EQ(S(e.attributeNS(L("urn:x"), L("dns"))), "123457");
    EXPECT_EQ(S(e.attribute(L("i"))), "-42");
    EXPECT_EQ(S(e.attribute(L("u"))), "4294967295");
    EXPECT_EQ(S(e.attribute(L("f"))), "0.5");
    EXPECT_EQ(S(e.attribute(L("big"))), "-9000000000");
}

TEST(ZDomElement, PrefixesAndTagNames)
{
    ZDomDocument doc;
    ZDomElement plain = doc.createElement(L("p:e"));
    plain.setPrefix(L("q"));
    EXPECT_TRUE(plain.prefix().isNull());
    EXPECT_EQ(plain.nodeName(), L("p:e"));
    ZDomElement ns = doc.createElementNS(L("urn:x"), L("p:e"));
    ns.setPrefix(L("q"));
    EXPECT_EQ(ns.nodeName(), L("q:e"));
    ns.setTagName(L("f"));
    EXPECT_EQ(ns.nodeName(), L("q:f"));
    EXPECT_EQ(ns.namespaceURI(), L("urn:x"));
    ZDomElement unprefixed = doc.createElementNS(L("urn:x"), L("e"));
    EXPECT_FALSE(unprefixed.prefix().isNull());
    EXPECT_TRUE(unprefixed.prefix().isEmpty());
}

// The invalid-data policy over every screened create operation.
TEST(ZDomImplementation, InvalidDataPolicyTable)
{
    using P = ZDomImplementation;
    struct Case
    {
        const char *what;
        const char *input;
        P::InvalidDataPolicy policy;
        bool isNull;
        const char *result;
    } cases[] = {
        { "element", "1abc", P::KeepInvalidData, false, "1abc" },
        { "element", "1abc", P::StripInvalidData, false, "abc" },
        { "element", "1abc", P::RejectInvalidData, true, "" },
        { "element", "a b", P::StripInvalidData, false, "ab" },
        { "element", "123", P::StripInvalidData, true, "" },
        { "element", "", P::KeepInvalidData, true, "" },
        { "elementNS", "p:1x", P::StripInvalidData, false, "p:x" },
        { "elementNS", "p:", P::KeepInvalidData, true, "" },
        { "comment", "a--b", P::KeepInvalidData, false, "a--b" },
        { "comment", "a--b", P::StripInvalidData, false, "ab" },
        { "comment", "a--b", P::RejectInvalidData, true, "" },
        { "comment", "a\x01" "b", P::StripInvalidData, false, "ab" },
        { "cdata", "x]]>y", P::KeepInvalidData, false, "x]]>y" },
        { "cdata", "x]]>y", P::StripInvalidData, false, "xy" },
        { "cdata", "x]]>y", P::RejectInvalidData, true, "" },
        { "pi", "d?>e", P::KeepInvalidData, false, "d?>e" },
        { "pi", "d?>e", P::StripInvalidData, false, "de" },
        { "pi", "d?>e", P::RejectInvalidData, true, "" },
        { "text", "a\x02" "b", P::KeepInvalidData, false, "a\x02" "b" },
        { "text", "a\x02" "b", P::StripInvalidData, false, "ab" },
        { "text", "a\x02" "b", P::RejectInvalidData, true, "" },
    };
    for (const Case &c : cases) {
        PolicyGuard guard(c.policy);
        ZDomDocument doc;
        const ZString in = L(c.input);
        ZDomNode n;
        ZString got;
        const std::string what = c.what;
        if (what == "element") {
            n = doc.createElement(in);
            got = n.nodeName();
        } else if (what == "elementNS") {
            n = doc.createElementNS(L("urn:x"), in);
            got = n.nodeName();
        } else if (what == "comment") {
            n = doc.createComment(in);
            got = n.nodeValue();
        } else if (what == "cdata") {
            n = doc.createCDATASection(in);
            got = n.nodeValue();
        } else if (what == "pi") {
            n = doc.createProcessingInstruction(L("t"), in);
            got = n.nodeValue();
        } else {
            n = doc.createTextNode(in);
            got = n.nodeValue();
        }
        SCOPED_TRACE(what + " '" + c.input + "' policy " + std::to_string(c.policy));
        EXPECT_EQ(n.isNull(), c.isNull);
        if (!c.isNull) {
            EXPECT_EQ(S(got), c.result);
        }
    }
    EXPECT_EQ(ZDomImplementation::invalidDataPolicy(), ZDomImplementation::KeepInvalidData);
}

TEST(ZDomImplementation, DocumentTypeScreens)
{
    PolicyGuard guard(ZDomImplementation::StripInvalidData);
    ZDomImplementation impl;
    ZDomDocumentType t = impl.createDocumentType(L("r"), L("bad{id}"), L("a'\"b"));
    EXPECT_TRUE(t.publicId().isNull());
    EXPECT_EQ(S(t.systemId()), "a\"b");
    ZDomImplementation::setInvalidDataPolicy(ZDomImplementation::RejectInvalidData);
    EXPECT_TRUE(impl.createDocumentType(L("r"), L("bad{id}"), L("s")).isNull());
    EXPECT_TRUE(impl.createDocumentType(L("1"), ZString(), ZString()).isNull());
}

} // namespace
