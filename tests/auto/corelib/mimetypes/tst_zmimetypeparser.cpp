// The MIME definition parser: every element kind on small documents, the errors with their
// messages, and the shared-mime-info definitions counted against xmllint.

#include "corelib/global/zlogging.h"
#include "corelib/io/zbuffer.h"
#include "corelib/io/zfile.h"
#include "corelib/mimetypes/zmimeglobpattern_p.h"
#include "corelib/mimetypes/zmimemagicrulematcher_p.h"
#include "corelib/mimetypes/zmimetype_p.h"
#include "corelib/mimetypes/zmimetypeparser_p.h"
#include "corelib/text/zstringref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string str(const ZString &s) { return s.toStdString(); }

std::string rules(const ZList<ZMimeMagicRule> &list)
{
    std::string out;
    for (const ZMimeMagicRule &r : list) {
        if (!out.empty())
            out += ",";
        out += std::string(ZMimeMagicRule::typeName(r.type()).constData()) + ":"
                + std::string(r.value().constData()) + "@" + std::to_string(r.startPos()) + ":"
                + std::to_string(r.endPos());
        if (!r.subRules.isEmpty())
            out += "(" + rules(r.subRules) + ")";
    }
    return out;
}

// Records every call as one line, in call order.
class Receiver : public ZMimeTypeParserBase
{
public:
    std::vector<std::string> log;
    std::vector<ZMimeMagicRuleMatcher> matchers;
    std::vector<ZMimeType> types;
    bool refuseGlob = false;
    bool refuseType = false;

    bool read(const std::string &xml, ZString *error, const char *fileName = "defs.xml")
    {
        ZBuffer buffer;
        buffer.setData(ZByteArray(xml.data(), int(xml.size())));
        buffer.open(ZIODevice::ReadOnly);
        return parse(&buffer, ZString::fromLatin1(fileName), error);
    }

protected:
    bool processGlobPattern(const ZMimeGlobPattern &glob, ZString *errorMessage) override
    {
        log.push_back("glob " + str(glob.mimeType()) + " " + str(glob.pattern()) + " "
                      + std::to_string(glob.weight()) + (glob.isCaseSensitive() ? " cs" : " ci"));
        if (refuseGlob && errorMessage)
            *errorMessage = ZString::fromLatin1("glob refused");
        return !refuseGlob;
    }
    bool processMimeType(const ZMimeType &mt, ZString *errorMessage) override
    {
        types.push_back(mt);
        log.push_back("type " + str(mt.name()));
        if (refuseType && errorMessage)
            *errorMessage = ZString::fromLatin1("type refused");
        return !refuseType;
    }
    void processParent(const ZString &child, const ZString &parent) override
    {
        log.push_back("parent " + str(child) + " " + str(parent));
    }
    void processAlias(const ZString &alias, const ZString &name) override
    {
        log.push_back("alias " + str(alias) + " " + str(name));
    }
    void processMagicMatcher(const ZMimeMagicRuleMatcher &matcher) override
    {
        matchers.push_back(matcher);
        log.push_back("magic " + str(matcher.mimetype()) + " " + std::to_string(matcher.priority()) + " "
                      + rules(matcher.magicRules()));
    }
};

struct TypeRecord : ZMimeType
{
    explicit TypeRecord(const ZMimeType &t) : ZMimeType(t) {}
    const ZMimeTypePrivate &record() const { return *d.data(); }
};

const char header[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::vector<std::pair<ZoMsgType, std::string>> capturedMessages;

void captureMessage(ZoMsgType type, const ZMessageLogContext &, const ZString &message)
{
    capturedMessages.emplace_back(type, message.toStdString());
}

} // namespace

TEST(ZMimeTypeParser, EveryElementKind)
{
    const std::string xml = std::string(header) +
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"image/x-demo\">\n"
        "    <comment>Demo image</comment>\n"
        "    <comment xml:lang=\"de\">Demobild</comment>\n"
        "    <comment xml:lang=\"de\">Demo-Bild</comment>\n"
        "    <acronym>DI</acronym><expanded-acronym>Demo Image</expanded-acronym>\n"
        "    <generic-icon name=\"image-x-generic\"/>\n"
        "    <icon name=\"demo-icon\"/>\n"
        "    <sub-class-of type=\"image/base\"/>\n"
        "    <alias type=\"image/demo\"/>\n"
        "    <glob pattern=\"*.DEMO\"/>\n"
        "    <glob pattern=\"*.Dm\" weight=\"80\" case-sensitive=\"true\"/>\n"
        "    <glob pattern=\"*.dx\" weight=\"0\" case-sensitive=\"TRUE\"/>\n"
        "    <glob pattern=\"*.dy\" weight=\"heavy\" case-sensitive=\"1\"/>\n"
        "    <magic priority=\"70\">\n"
        "      <match type=\"string\" value=\"DEMO\" offset=\"0\">\n"
        "        <match type=\"big16\" value=\"0x0102\" offset=\"4:10\"/>\n"
        "        <match type=\"byte\" value=\"7\" offset=\"-2\"/>\n"
        "      </match>\n"
        "      <match type=\"little32\" value=\"1\" offset=\"8\"/>\n"
        "    </magic>\n"
        "    <magic><match type=\"string\" value=\"X\" offset=\"1\"/></magic>\n"
        "    <treemagic><treematch path=\"a\" type=\"file\"/></treemagic>\n"
        "  </mime-type>\n"
        "  <mime-type type=\"text/x-second\"><comment>Second</comment></mime-type>\n"
        "</mime-info>\n";
    Receiver r;
    ZString error(ZLatin1String("untouched"));
    ASSERT_TRUE(r.read(xml, &error)) << str(error);
    EXPECT_EQ(str(error), "untouched");
    const std::vector<std::string> expected = {
        "parent image/x-demo image/base",
        "alias image/demo image/x-demo",
        "glob image/x-demo *.demo 50 ci",
        "glob image/x-demo *.Dm 80 cs",
        "glob image/x-demo *.dx 50 ci",
        "glob image/x-demo *.dy 50 ci",
        "magic image/x-demo 70 string:DEMO@0:0(big16:0x0102@4:10,byte:7@-2:-2),little32:1@8:8",
        "magic image/x-demo 50 string:X@1:1",
        "type image/x-demo",
        "type text/x-second",
    };
    EXPECT_EQ(r.log, expected);

    ASSERT_EQ(r.types.size(), 2u);
    const ZMimeTypePrivate &demo = TypeRecord(r.types[0]).record();
    EXPECT_EQ(str(demo.localeComments.value(ZString("en_US"))), "Demo image");
    EXPECT_EQ(str(demo.localeComments.value(ZString("de"))), "Demo-Bild");   // the later wins
    EXPECT_EQ(demo.localeComments.size(), 2);
    EXPECT_EQ(str(demo.genericIconName), "image-x-generic");
    EXPECT_EQ(str(demo.iconName), "demo-icon");
    EXPECT_EQ(demo.globPatterns, ZStringList({ ZString("*.DEMO"), ZString("*.Dm"), ZString("*.dx"), ZString("*.dy") }));
    // The record is emptied between types.
    const ZMimeTypePrivate &second = TypeRecord(r.types[1]).record();
    EXPECT_TRUE(second.iconName.isEmpty());
    EXPECT_TRUE(second.globPatterns.isEmpty());
    EXPECT_EQ(second.localeComments.size(), 1);

    // The rules the parser built really test the data.
    ASSERT_EQ(r.matchers.size(), 2u);
    const ZMimeMagicRuleMatcher &m = r.matchers[0];
    EXPECT_TRUE(m.matches(ZByteArray("DEMO\x01\x02", 6)));
    EXPECT_FALSE(m.matches(ZByteArray("DEMO\x02\x01", 6)));
    EXPECT_FALSE(m.matches(ZByteArray("\x07\x07\x07", 3)));   // the negative offset never matches
    EXPECT_TRUE(m.matches(ZByteArray("........\x01\x00\x00\x00", 12)));
}

TEST(ZMimeTypeParser, RootMimeTypeAndLooseElements)
{
    Receiver r;
    ZString error;
    ASSERT_TRUE(r.read(std::string(header) + "<mime-type type=\"a/b\"><glob pattern=\"*.ab\"/></mime-type>", &error))
        << str(error);
    EXPECT_EQ(r.log, std::vector<std::string>({ "glob a/b *.ab 50 ci", "type a/b" }));

    // After a type's end tag the state stays: type-level elements belong to a nameless type,
    // and what they set carries over into the next record.
    Receiver loose;
    const std::string xml = std::string(header) +
        "<mime-info><mime-type type=\"a/one\"/>"
        "<sub-class-of type=\"p/p\"/><alias type=\"a/alias\"/><icon name=\"stray\"/>"
        "<glob pattern=\"*.stray\"/>"
        "<magic><match type=\"string\" value=\"S\" offset=\"0\"/></magic>"
        "<mime-type type=\"a/two\"/></mime-info>";
    ASSERT_TRUE(loose.read(xml, &error)) << str(error);
    const std::vector<std::string> expected = {
        "type a/one", "parent  p/p", "alias a/alias ", "magic  50 string:S@0:0", "type a/two",
    };
    EXPECT_EQ(loose.log, expected);
    EXPECT_EQ(str(TypeRecord(loose.types[1]).record().iconName), "stray");
    EXPECT_TRUE(TypeRecord(loose.types[1]).record().globPatterns.isEmpty());
}

TEST(ZMimeTypeParser, MatchRulesOutsideMagicAndUnknownTypes)
{
    Receiver r;
    ZString error;
    // A match inside an unknown element is still a rule; rules outside a magic section join
    // the next group. An unknown match type stands as a never-matching rule, with its
    // children under it, and the stack stays in step with the end tags.
    const std::string xml = std::string(header) +
        "<mime-info><mime-type type=\"a/b\">"
        "<other><match type=\"string\" value=\"OUT\" offset=\"0\"/></other>"
        "<magic priority=\"60\">"
        "  <match type=\"regex\" value=\"A\" offset=\"0\"><match type=\"string\" value=\"A\" offset=\"0\"/></match>"
        "  <match type=\"string\" value=\"B\" offset=\"0\"/>"
        "</magic></mime-type></mime-info>";
    capturedMessages.clear();
    const ZtMessageHandler previous = zInstallMessageHandler(captureMessage);
    const bool ok = r.read(xml, &error);
    zInstallMessageHandler(previous);
    ASSERT_TRUE(ok) << str(error);
    ASSERT_EQ(capturedMessages.size(), 1u);
    EXPECT_EQ(capturedMessages[0].first, ZtWarningMsg);
    const std::string &warning = capturedMessages[0].second;
    EXPECT_NE(warning.find("createMagicMatchRule("), std::string::npos) << warning;
    EXPECT_EQ(warning.substr(warning.find("): ")), "): match type regex is not supported.") << warning;
    ASSERT_EQ(r.log.size(), 2u);
    EXPECT_EQ(r.log[0], "magic a/b 60 string:OUT@0:0,invalid:regex@0:0(string:A@0:0),string:B@0:0");
    const ZMimeMagicRuleMatcher &m = r.matchers[0];
    EXPECT_FALSE(m.matches("A"));
    EXPECT_TRUE(m.matches("B"));
    EXPECT_TRUE(m.matches("OUT"));
    EXPECT_FALSE(m.magicRules().at(1).isValid());
}

TEST(ZMimeTypeParser, Errors)
{
    struct Case {
        const char *name;
        std::string body;
        std::string message;
        std::vector<std::string> log;   // what the receiver got before the failure
    };
    const std::string t = "<mime-info><mime-type type=\"a/b\">";
    const std::string e = "</mime-type></mime-info>";
    const Case cases[] = {
        { "other root", "<root/>", "An error has been encountered at line 2 of defs.xml: Unexpected element <root>:", {} },
        { "bad child of mime-info", "<mime-info>\n\n<glob pattern=\"*.x\"/></mime-info>",
          "An error has been encountered at line 4 of defs.xml: Unexpected element <glob>:", {} },
        { "missing type", "<mime-info><mime-type><glob pattern=\"*.a\"/></mime-type></mime-info>",
          "An error has been encountered at line 2 of defs.xml: Missing 'type'-attribute:", {} },
        { "not well formed", "<mime-info><mime-type type=\"a/b\"></mime-info>",
          "", {} },   // the reader's own text; checked for its frame below
        { "comment with child", t + "<comment>a<b/>c</comment>" + e,
          "An error has been encountered at line 2 of defs.xml: Expected character data.:", {} },
        { "empty magic then glob", t + "<magic/><glob pattern=\"*.x\"/>" + e,
          "An error has been encountered at line 2 of defs.xml: Unexpected element <glob>:", { "magic a/b 50 " } },
        { "priority word", t + "<magic priority=\"high\"/>" + e, "Not a number 'high'.", {} },
        { "empty value", t + "<magic><match type=\"string\" offset=\"0\"/></magic>" + e,
          "Empty match value detected.", {} },
        { "missing offset", t + "<magic><match type=\"string\" value=\"x\"/></magic>" + e, "Not a number ''.", {} },
        { "start only", t + "<magic><match type=\"string\" value=\"x\" offset=\"4:\"/></magic>" + e,
          "Not a number ''.", {} },
        { "end only", t + "<magic><match type=\"string\" value=\"x\" offset=\":10\"/></magic>" + e,
          "Not a number ''.", {} },
        { "offset word", t + "<magic><match type=\"byte\" value=\"1\" offset=\"1:z\"/></magic>" + e,
          "Not a number 'z'.", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Receiver r;
        ZString error;
        EXPECT_FALSE(r.read(std::string(header) + c.body, &error));
        if (c.message.empty()) {
            EXPECT_EQ(str(error).rfind("An error has been encountered at line ", 0), 0u) << str(error);
            EXPECT_EQ(str(error).back(), ':');
        } else {
            EXPECT_EQ(str(error), c.message);
        }
        EXPECT_EQ(r.log, c.log);
        // A null message pointer is allowed.
        Receiver quiet;
        EXPECT_FALSE(quiet.read(std::string(header) + c.body, nullptr));
    }
}

TEST(ZMimeTypeParser, OffsetsPriorityAndEmptyAttributes)
{
    Receiver r;
    ZString error;
    const std::string xml = std::string(header) + "<mime-type type=\"a/b\"><magic priority=\"\">"
        "<match type=\"string\" value=\"a\" offset=\"4\"/>"
        "<match type=\"string\" value=\"b\" offset=\"4:10\"/>"
        "<match type=\"string\" value=\"c\" offset=\"-3:2\"/>"
        "</magic><glob/><glob pattern=\"\"/><sub-class-of/><alias type=\"\"/></mime-type>";
    ASSERT_TRUE(r.read(xml, &error)) << str(error);
    EXPECT_EQ(r.log, std::vector<std::string>({ "magic a/b 50 string:a@4:4,string:b@4:10,string:c@-3:2", "type a/b" }));
}

TEST(ZMimeTypeParser, ReceiverRefusal)
{
    const std::string xml = std::string(header) +
        "<mime-info><mime-type type=\"a/b\"><glob pattern=\"*.x\"/><glob pattern=\"*.y\"/></mime-type>"
        "<mime-type type=\"c/d\"/></mime-info>";
    Receiver globs;
    globs.refuseGlob = true;
    ZString error;
    EXPECT_FALSE(globs.read(xml, &error));
    EXPECT_EQ(str(error), "glob refused");
    EXPECT_EQ(globs.log, std::vector<std::string>({ "glob a/b *.x 50 ci" }));

    Receiver types;
    types.refuseType = true;
    EXPECT_FALSE(types.read(xml, &error));
    EXPECT_EQ(str(error), "type refused");
    EXPECT_EQ(types.log.back(), "type a/b");
}

TEST(ZMimeTypeParser, NextState)
{
    typedef ZMimeTypeParserBase P;
    struct Case { P::ParseState from; const char *tag; P::ParseState to; };
    const Case cases[] = {
        { P::StateStart, "mime-info", P::StateMimeInfo },
        { P::StateStart, "mime-type", P::StateMimeType },
        { P::StateStart, "Mime-Info", P::StateError },
        { P::StateMimeInfo, "mime-type", P::StateMimeType },
        { P::StateMimeInfo, "comment", P::StateError },
        { P::StateMimeType, "comment", P::StateComment },
        { P::StateComment, "generic-icon", P::StateGenericIcon },
        { P::StateGenericIcon, "icon", P::StateIcon },
        { P::StateIcon, "glob", P::StateGlob },
        { P::StateGlob, "sub-class-of", P::StateSubClassOf },
        { P::StateSubClassOf, "alias", P::StateAlias },
        { P::StateAlias, "magic", P::StateMagic },
        { P::StateMatch, "match", P::StateMatch },
        { P::StateOtherTag, "mime-type", P::StateMimeType },
        { P::StateMimeType, "acronym", P::StateOtherTag },
        { P::StateMimeType, "mime-info", P::StateOtherTag },
        { P::StateMagic, "match", P::StateMatch },
        { P::StateMagic, "glob", P::StateError },
        { P::StateError, "mime-info", P::StateError },
    };
    for (const Case &c : cases) {
        const ZString tag = ZString::fromLatin1(c.tag);
        EXPECT_EQ(P::nextState(c.from, ZStringRef(&tag)), c.to) << int(c.from) << " " << c.tag;
    }
}

// The shared-mime-info definitions: what the receiver gets must agree with xmllint's counts
// of the same file.
class ZMimeTypeParserFreedesktop : public ::testing::Test
{
protected:
    static long xmllintCount(const char *element, const char *predicate = "")
    {
        const std::string command = std::string(ZO_XMLLINT) + " --xpath \"count(//*[local-name()='" + element
                + "']" + predicate + ")\" " + ZO_MIME_DEFINITIONS + " 2>/dev/null";
        FILE *pipe = popen(command.c_str(), "r");
        if (!pipe)
            return -1;
        char buf[64] = {};
        const size_t n = fread(buf, 1, sizeof(buf) - 1, pipe);
        const int status = pclose(pipe);
        if (status != 0 || n == 0)
            return -1;
        return std::strtol(buf, nullptr, 10);
    }
};

namespace {

class Counter : public ZMimeTypeParserBase
{
public:
    std::map<std::string, long> counts;
    long rules = 0;

protected:
    static long countRules(const ZList<ZMimeMagicRule> &list)
    {
        long n = 0;
        for (const ZMimeMagicRule &r : list)
            n += 1 + countRules(r.subRules);
        return n;
    }
    bool processGlobPattern(const ZMimeGlobPattern &g, ZString *) override
    {
        ++counts["glob"];
        if (g.isCaseSensitive())
            ++counts["glob-cs"];
        return true;
    }
    bool processMimeType(const ZMimeType &mt, ZString *) override
    {
        ++counts["mime-type"];
        counts["generic-icon"] += TypeRecord(mt).record().genericIconName.isEmpty() ? 0 : 1;
        return mt.isValid();
    }
    void processParent(const ZString &, const ZString &) override { ++counts["sub-class-of"]; }
    void processAlias(const ZString &, const ZString &) override { ++counts["alias"]; }
    void processMagicMatcher(const ZMimeMagicRuleMatcher &m) override
    {
        ++counts["magic"];
        rules += countRules(m.magicRules());
        for (const ZMimeMagicRule &r : m.magicRules())
            counts["invalid-top-rule"] += r.isValid() ? 0 : 1;
    }
};

} // namespace

TEST_F(ZMimeTypeParserFreedesktop, CountsAgreeWithXmllint)
{
    ZFile file(ZString::fromLatin1(ZO_MIME_DEFINITIONS));
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
    Counter c;
    ZString error;
    ASSERT_TRUE(c.parse(&file, file.fileName(), &error)) << str(error);

    for (const char *element : { "mime-type", "glob", "alias", "sub-class-of", "magic", "generic-icon" }) {
        const long expected = xmllintCount(element);
        ASSERT_GT(expected, 0) << "xmllint could not count " << element;
        EXPECT_EQ(c.counts[element], expected) << element;
    }
    EXPECT_EQ(c.counts["glob-cs"], xmllintCount("glob", "[@case-sensitive='true']"));
    EXPECT_EQ(c.rules, xmllintCount("match"));
    // Every top-level rule of the real definitions decodes to a working test.
    EXPECT_EQ(c.counts["invalid-top-rule"], 0);
}

namespace {

class GlobCollector : public ZMimeTypeParserBase
{
public:
    ZMimeAllGlobPatterns index;
    ZMimeGlobPatternList flat;

protected:
    bool processGlobPattern(const ZMimeGlobPattern &g, ZString *) override
    {
        index.addGlob(g);
        if (!flat.hasPattern(g.mimeType(), g.pattern()))
            flat.append(g);
        return true;
    }
    bool processMimeType(const ZMimeType &, ZString *) override { return true; }
    void processParent(const ZString &, const ZString &) override {}
    void processAlias(const ZString &, const ZString &) override {}
    void processMagicMatcher(const ZMimeMagicRuleMatcher &) override {}
};

// A file name that the pattern matches: wildcards filled in, classes by their first member.
ZString sampleName(const ZString &pattern, bool upper)
{
    ZString name;
    for (int i = 0; i < pattern.size(); ++i) {
        const ZChar c = pattern.at(i);
        if (c == ZLatin1Char('*')) {
            name += ZLatin1String("Name");
        } else if (c == ZLatin1Char('?')) {
            name += ZLatin1Char('q');
        } else if (c == ZLatin1Char('[') && i + 1 < pattern.size()) {
            name += pattern.at(i + 1);
            const int close = pattern.indexOf(ZLatin1Char(']'), i + 2);
            i = close < 0 ? pattern.size() : close;
        } else {
            name += c;
        }
    }
    return upper ? name.toUpper() : name;
}

std::vector<std::string> sorted(const ZStringList &list)
{
    std::vector<std::string> out;
    for (const ZString &s : list)
        out.push_back(str(s));
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// The suffix table is a shortcut: on the real definitions it must pick the same winners as
// offering every pattern of one flat list to the tie-break.
TEST_F(ZMimeTypeParserFreedesktop, GlobIndexAgreesWithFlatList)
{
    ZFile file(ZString::fromLatin1(ZO_MIME_DEFINITIONS));
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
    GlobCollector c;
    ZString error;
    ASSERT_TRUE(c.parse(&file, file.fileName(), &error)) << str(error);
    ASSERT_GT(c.index.fastPatterns.size(), 500);
    ASSERT_FALSE(c.index.highWeightGlobs.isEmpty());
    ASSERT_FALSE(c.index.lowWeightGlobs.isEmpty());

    int checked = 0;
    int matched = 0;
    for (int i = 0; i < c.flat.size(); i += 2) {
        for (bool upper : { false, true }) {
            const ZString name = sampleName(c.flat.at(i).pattern(), upper);
            ZMimeGlobMatchResult slow;
            c.flat.match(slow, name);
            const ZStringList fast = c.index.matchingGlobs(name, nullptr);
            EXPECT_EQ(sorted(fast), sorted(slow.matchingMimeTypes)) << str(name);
            ++checked;
            matched += fast.isEmpty() ? 0 : 1;
        }
    }
    EXPECT_GT(checked, 1000);
    EXPECT_GT(matched, checked / 2);
}
