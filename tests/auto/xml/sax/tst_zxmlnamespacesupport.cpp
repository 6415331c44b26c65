#include "xml/sax/zxmlnamespacesupport.h"

#include "xmltesthelpers.h"

#include <gtest/gtest.h>

namespace {
const char xmlNs[] = "http://www.w3.org/XML/1998/namespace";
}

TEST(ZXmlNamespaceSupport, FreshObjectKnowsOnlyTheXmlPrefix)
{
    ZXmlNamespaceSupport ns;
    EXPECT_EQ(u8(ns.uri(zs("xml"))), xmlNs);
    EXPECT_EQ(u8(ns.prefixes()), std::vector<std::string>({ "xml" }));
    ZString uri, local;
    ns.processName(zs("doc"), false, uri, local);
    EXPECT_TRUE(uri.isEmpty());
    EXPECT_EQ(u8(local), "doc");
    EXPECT_TRUE(ns.uri(zs("nope")).isEmpty());
}

TEST(ZXmlNamespaceSupport, DefaultNamespaceAppliesToElementsOnly)
{
    ZXmlNamespaceSupport ns;
    ns.setPrefix(ZString(), zs("urn:d"));
    ZString uri, local;
    ns.processName(zs("e"), false, uri, local);
    EXPECT_EQ(u8(uri), "urn:d");
    ns.processName(zs("a"), true, uri, local);
    EXPECT_TRUE(uri.isEmpty());
    EXPECT_EQ(u8(local), "a");
    // The default namespace is never a prefix.
    EXPECT_TRUE(ns.prefix(zs("urn:d")).isEmpty());
    EXPECT_EQ(u8(ns.prefixes()), std::vector<std::string>({ "xml" }));
}

TEST(ZXmlNamespaceSupport, SplittingNames)
{
    ZXmlNamespaceSupport ns;
    ns.setPrefix(zs("p"), zs("urn:p"));
    ZString uri, local;
    ns.processName(zs("p:a:b"), false, uri, local);
    EXPECT_EQ(u8(uri), "urn:p");
    EXPECT_EQ(u8(local), "a:b");
    ns.processName(zs("q:x"), true, uri, local);
    EXPECT_TRUE(uri.isEmpty()) << "an unbound prefix has no URI";
    ZString prefix;
    ns.splitName(zs("xmlns"), prefix, local);
    EXPECT_EQ(u8(prefix), "xmlns");
    EXPECT_TRUE(local.isEmpty());
    ns.splitName(zs("xmlns:p"), prefix, local);
    EXPECT_EQ(u8(prefix), "xmlns");
    EXPECT_EQ(u8(local), "p");
}

TEST(ZXmlNamespaceSupport, ContextsNestAndPopRestores)
{
    ZXmlNamespaceSupport ns;
    ns.setPrefix(zs("b"), zs("urn:1"));
    ns.pushContext();
    ns.setPrefix(zs("b"), zs("urn:2"));
    ns.setPrefix(zs("a"), zs("urn:2"));
    EXPECT_EQ(u8(ns.uri(zs("b"))), "urn:2");
    EXPECT_EQ(u8(ns.prefixes(zs("urn:2"))), std::vector<std::string>({ "a", "b" }));
    EXPECT_EQ(u8(ns.prefix(zs("urn:2"))), "a");
    ns.popContext();
    EXPECT_EQ(u8(ns.uri(zs("b"))), "urn:1");
    EXPECT_TRUE(ns.uri(zs("a")).isEmpty());
}

TEST(ZXmlNamespaceSupport, PopOnEmptyStackLeavesNothingAndResetRestores)
{
    ZXmlNamespaceSupport ns;
    ns.popContext();
    EXPECT_TRUE(ns.prefixes().isEmpty());
    EXPECT_TRUE(ns.uri(zs("xml")).isEmpty());
    ns.reset();
    EXPECT_EQ(u8(ns.uri(zs("xml"))), xmlNs);
}
