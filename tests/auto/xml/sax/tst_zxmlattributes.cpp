#include "xml/sax/zxmlattributes.h"
#include "xml/sax/zxmldefaulthandler.h"
#include "xml/sax/zxmlinputsource.h"
#include "xml/sax/zxmlparseexception.h"

#include "xmltesthelpers.h"

#include <gtest/gtest.h>

TEST(ZXmlAttributes, LookupsFindTheFirstOfDuplicates)
{
    ZXmlAttributes atts;
    atts.append(zs("p:a"), zs("urn:p"), zs("a"), zs("1"));
    atts.append(zs("p:a"), zs("urn:p"), zs("a"), zs("2"));
    atts.append(zs("b"), ZString(), zs("b"), zs("3"));
    EXPECT_EQ(atts.length(), 3);
    EXPECT_EQ(atts.count(), 3);
    EXPECT_EQ(atts.index(zs("p:a")), 0);
    EXPECT_EQ(atts.index(ZLatin1String("b")), 2);
    EXPECT_EQ(atts.index(zs("urn:p"), zs("a")), 0);
    EXPECT_EQ(atts.index(zs("P:A")), -1) << "names compare case-sensitively";
    EXPECT_EQ(u8(atts.value(zs("p:a"))), "1");
    EXPECT_EQ(u8(atts.value(ZLatin1String("b"))), "3");
    EXPECT_EQ(u8(atts.value(zs("urn:p"), zs("a"))), "1");
    EXPECT_TRUE(atts.value(zs("missing")).isNull());
    EXPECT_EQ(u8(atts.qName(1)), "p:a");
    EXPECT_EQ(u8(atts.value(1)), "2");
    EXPECT_EQ(u8(atts.localName(2)), "b");
    EXPECT_EQ(u8(atts.uri(0)), "urn:p");
}

TEST(ZXmlAttributes, TypeIsAlwaysCdataAndCopiesAreIndependent)
{
    ZXmlAttributes atts;
    atts.append(zs("a"), ZString(), zs("a"), zs("1"));
    EXPECT_EQ(u8(atts.type(0)), "CDATA");
    EXPECT_EQ(u8(atts.type(zs("absent"))), "CDATA");
    EXPECT_EQ(u8(atts.type(zs("urn:x"), zs("absent"))), "CDATA");
    ZXmlAttributes copy = atts;
    atts.clear();
    EXPECT_EQ(atts.length(), 0);
    EXPECT_EQ(copy.length(), 1);
    EXPECT_EQ(u8(copy.value(0)), "1");
}

TEST(ZXmlParseException, DefaultsAndDeepCopy)
{
    ZXmlParseException none;
    EXPECT_TRUE(none.message().isEmpty());
    EXPECT_EQ(none.lineNumber(), -1);
    EXPECT_EQ(none.columnNumber(), -1);
    ZXmlParseException e(zs("tag mismatch"), 4, 2, zs("pub"), zs("sys"));
    ZXmlParseException copy(e);
    e = none;
    EXPECT_EQ(u8(copy.message()), "tag mismatch");
    EXPECT_EQ(copy.columnNumber(), 4);
    EXPECT_EQ(copy.lineNumber(), 2);
    EXPECT_EQ(u8(copy.publicId()), "pub");
    EXPECT_EQ(u8(copy.systemId()), "sys");
    EXPECT_EQ(e.lineNumber(), -1);
}

TEST(ZXmlDefaultHandler, AcceptsEverythingAndResolvesNothing)
{
    ZXmlDefaultHandler h;
    ZXmlAttributes atts;
    EXPECT_TRUE(h.startDocument());
    EXPECT_TRUE(h.startElement(zs(""), zs("a"), zs("a"), atts));
    EXPECT_TRUE(h.fatalError(ZXmlParseException()));
    EXPECT_TRUE(h.comment(zs("c")));
    ZXmlInputSource dummy;
    ZXmlInputSource *source = &dummy;
    EXPECT_TRUE(h.resolveEntity(zs("p"), zs("s"), source));
    EXPECT_EQ(source, nullptr);
    // One errorString serves every interface.
    const ZXmlLexicalHandler &lexical = h;
    EXPECT_EQ(u8(lexical.errorString()), "error triggered by consumer");
    EXPECT_EQ(u8(static_cast<const ZXmlContentHandler &>(h).errorString()), "error triggered by consumer");
}
