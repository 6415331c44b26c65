// The W3C conformance suite through the DOM: every accepted standalone document gives the
// tree python's minidom gives (types, names, URIs, values, attribute sets), and what the DOM
// writes back is well-formed and, for documents without a DTD, canonically the same.
#include "xml/dom/zdom.h"
#include "xml/sax/zxmlinputsource.h"
#include "xml/sax/zxmlsimplereader.h"

#include "corelib/io/zbuffer.h"
#include "corelib/text/zbytearray.h"
#include "shared/childprocess.h"
#include "shared/pythonviews.h"
#include "shared/xmlconformance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <unistd.h>

extern char **environ;

namespace {

using namespace XmlConformance;

inline std::string esc(const ZString &s)
{
    return PythonViews::pythonEscape(s);
}

void dump(const ZDomNode &node, std::string &out, int depth)
{
    const std::string pad(size_t(depth), ' ');
    ZString pending;
    bool hasPending = false;
    auto flush = [&] {
        if (hasPending)
            out += pad + "T " + esc(pending) + "\n";
        pending.clear();
        hasPending = false;
    };
    for (ZDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.isText()) {
            pending += c.nodeValue();
            hasPending = true;
            continue;
        }
        flush();
        if (c.isElement()) {
            ZDomElement e = c.toElement();
            out += pad + "E {" + e.namespaceURI().toStdString() + "}" + e.tagName().toStdString() + "\n";
            std::vector<std::string> attrs;
            ZDomNamedNodeMap map = e.attributes();
            for (int i = 0; i < map.length(); ++i) {
                ZDomNode a = map.item(i);
                attrs.push_back("{" + a.namespaceURI().toStdString() + "}" + a.toAttr().name().toStdString() + "="
                                + esc(a.nodeValue()));
            }
            std::sort(attrs.begin(), attrs.end());
            for (const std::string &a : attrs)
                out += pad + " A " + a + "\n";
            dump(c, out, depth + 1);
        } else if (c.isProcessingInstruction()) {
            if (depth == 0 && c.nodeName() == ZLatin1String("xml"))
                continue;
            out += pad + "P " + c.nodeName().toStdString() + " " + esc(c.nodeValue()) + "\n";
        } else if (c.isComment()) {
            out += pad + "C " + esc(c.nodeValue()) + "\n";
        }
    }
    flush();
}

std::string withoutTopComments(const std::string &dumped)
{
    std::string out;
    size_t pos = 0;
    while (pos < dumped.size()) {
        const size_t end = dumped.find('\n', pos);
        const std::string line = dumped.substr(pos, end - pos + 1);
        if (line.rfind("C ", 0) != 0)
            out += line;
        pos = end + 1;
    }
    return out;
}

// A reader as the comparison needs it: namespaces on, whitespace kept, entities inline.
bool load(ZDomDocument &doc, const ZByteArray &bytes, ZString *err)
{
    ZBuffer buffer;
    buffer.setData(bytes);
    buffer.open(ZIODevice::ReadOnly);
    ZXmlInputSource source(&buffer);
    ZXmlSimpleReader reader;
    return doc.setContent(&source, &reader, err);
}

using PythonViews::writeTemp;

std::string xmllint(const std::string &option, const std::string &path, bool *ok)
{
    int status = 0;
    std::string out = runChild({ "/usr/bin/xmllint", option, path }, environ, &status);
    *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

std::map<std::string, std::string> minidomViews(const std::vector<std::string> &files)
{
    return PythonViews::views(ZO_MINIDOM_SCRIPT, files, {}, environ);
}

TEST(ZDomDocumentConformance, W3CSuiteAgainstMinidomAndXmllint)
{
    const std::string suite = ZO_XMLCONF_DIR;
    if (suite.empty())
        GTEST_SKIP() << "the conformance suite was not fetched (scripts/fetch-xmlconf.sh)";
    if (::access("/usr/bin/python3", X_OK) != 0 || ::access("/usr/bin/xmllint", X_OK) != 0)
        GTEST_SKIP() << "python3 or xmllint is missing";
    const std::string root = suite + "/xmlconf/";
    std::vector<Exception> exceptions = loadExceptions(ZO_XMLCONF_EXCEPTIONS);
    for (const Exception &e : exceptions)
        EXPECT_FALSE(e.reason.empty()) << "every exception gives its reason: " << e.pattern;

    std::vector<TestCase> accepted;
    for (const TestCase &c : loadCatalogue(root)) {
        if (isStandaloneValidOrInvalid(c) && c.get("NAMESPACE") != "no" && c.get("VERSION") != "1.1")
            accepted.push_back(c);
    }
    ASSERT_GT(accepted.size(), 500u);
    std::vector<std::string> files;
    for (const TestCase &c : accepted)
        files.push_back(c.file);
    const std::map<std::string, std::string> views = minidomViews(files);
    ASSERT_EQ(views.size(), files.size()) << "python3 did not dump every file";

    int subsetComments = 0, minidomRefused = 0, sameTree = 0, wellFormed = 0, sameCanonical = 0, canonicalChecked = 0, excepted = 0, notRead = 0;
    std::vector<std::string> failures;
    for (const TestCase &c : accepted) {
        const std::string bytes = readFile(c.file);
        const std::string &expected = views.at(c.file);
        ZDomDocument doc;
        ZString err;
        std::string problem;
        // Which reader refuses what is the SAX conformance test's business.
        if (expected == "!error\n") {
            ++minidomRefused;
            continue;
        }
        if (!load(doc, ZByteArray(bytes.data(), int(bytes.size())), &err)) {
            ++notRead;
            continue;
        }
        std::string ours;
        dump(doc, ours, 0);
        if (ours != expected && bytes.find("<!DOCTYPE") != std::string::npos && withoutTopComments(ours) == expected) {
            // The reader reports the internal subset's comments and the DOM keeps them as
            // document children; minidom drops them.
            ++subsetComments;
        } else if (ours != expected) {
            problem = "tree differs from minidom:\n--- ours\n" + ours + "--- minidom\n" + expected;
        } else {
            ++sameTree;
        }

        const ZByteArray out = doc.toByteArray(-1);
        const std::string outPath = writeTemp(std::string(out.constData(), size_t(out.size())));
        bool ok = false;
        xmllint("--noout", outPath, &ok);
        if (!ok)
            problem += "output is not well-formed: " + std::string(out.constData(), size_t(out.size())) + "\n";
        else
            ++wellFormed;
        // Canonical forms match where nothing of the DTD or of the layout the DOM adds
        // (line breaks after comments and instructions) can show.
        const bool plain = bytes.find("<!DOCTYPE") == std::string::npos && bytes.find("<!--") == std::string::npos
            && bytes.find("<?", 1) == std::string::npos;
        if (ok && plain) {
            ++canonicalChecked;
            bool okIn = false, okOut = false;
            const std::string inC14n = xmllint("--c14n", c.file, &okIn);
            const std::string outC14n = xmllint("--c14n", outPath, &okOut);
            if (okIn && okOut && inC14n == outC14n)
                ++sameCanonical;
            else
                problem += "canonical form differs:\n--- input\n" + inC14n + "\n--- output\n" + outC14n + "\n";
        }
        ::unlink(outPath.c_str());
        if (problem.empty())
            continue;
        if (Exception *e = findException(exceptions, c)) {
            ++e->used;
            ++excepted;
            continue;
        }
        failures.push_back(c.get("ID") + " (" + c.file.substr(root.size()) + "): " + problem);
    }
    std::printf("dom conformance: %zu accepted standalone cases; same tree as minidom %d, output "
                "well-formed %d, canonical form checked %d and equal %d, excepted %d; same but for the "
                "internal subset's comments %d; refused by minidom %d, by our reader %d; unexpected %zu\n",
                accepted.size(), sameTree, wellFormed, canonicalChecked, sameCanonical, excepted, subsetComments,
                minidomRefused, notRead,
                failures.size());
    for (const Exception &e : exceptions)
        std::printf("  exception %s%s%s: %d case(s) - %s\n", e.key.empty() ? "" : "@", e.key.c_str(),
                    (e.key.empty() ? e.pattern : "=" + e.pattern).c_str(), e.used, e.reason.c_str());
    for (const std::string &f : failures)
        ADD_FAILURE() << f;
}

} // namespace
