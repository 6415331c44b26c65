// The reader's events over the W3C conformance suite against python's xml.sax (expat):
// every standalone valid or invalid case that both accept gives the same elements (URI,
// local and qualified names, attributes), coalesced character data, processing
// instructions, comments and skipped entities, with namespace processing on and off. The
// same document fed in random pieces gives the same events as whole. Differences by
// design are listed, each with its reason, in sax_differential_exceptions.txt.
#include "recorder.h"

#include "shared/childprocess.h"
#include "shared/pythonviews.h"
#include "shared/xmlconformance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <unistd.h>

extern char **environ;

namespace {

using namespace XmlConformance;

inline std::string esc(const ZString &s)
{
    return PythonViews::pythonEscape(s);
}

// The events in the dump script's line format.
class Events : public ZXmlDefaultHandler
{
public:
    explicit Events(bool namespaces) : namespaces(namespaces) {}
    std::string out;
    std::string error;

    std::string text() { return flush(), out; }

    bool startElement(const ZString &uri, const ZString &local, const ZString &q, const ZXmlAttributes &atts) override
    {
        emit("S " + name(uri, local, q));
        std::vector<std::string> lines;
        for (int i = 0; i < atts.length(); ++i)
            lines.push_back("A " + name(atts.uri(i), atts.localName(i), atts.qName(i)) + "=" + esc(atts.value(i)));
        std::sort(lines.begin(), lines.end());
        for (const std::string &l : lines)
            out += " " + l + "\n";
        ++depth;
        return true;
    }
    bool endElement(const ZString &uri, const ZString &local, const ZString &q) override
    {
        --depth;
        emit("E " + name(uri, local, q));
        return true;
    }
    bool characters(const ZString &ch) override
    {
        pending += ch;
        hasPending = true;
        return true;
    }
    bool ignorableWhitespace(const ZString &ch) override { return characters(ch); }
    bool processingInstruction(const ZString &t, const ZString &d) override
    {
        // The XML declaration is reported as an instruction; expat keeps it to itself.
        if (!(depth == 0 && t == ZLatin1String("xml") && !sawEvent))
            emit("P " + u8(t) + " " + esc(d));
        return true;
    }
    bool comment(const ZString &c) override
    {
        emit("C " + esc(c));
        return true;
    }
    bool skippedEntity(const ZString &n) override
    {
        emit("K " + u8(n));
        return true;
    }
    bool fatalError(const ZXmlParseException &e) override
    {
        error = u8(e.message());
        return true;
    }

private:
    std::string name(const ZString &uri, const ZString &local, const ZString &q) const
    {
        return namespaces ? "{" + u8(uri) + "}" + u8(local) + " " + u8(q) : u8(q);
    }
    void flush()
    {
        if (hasPending)
            out += "T " + esc(pending) + "\n";
        pending.clear();
        hasPending = false;
    }
    void emit(const std::string &line)
    {
        flush();
        out += line + "\n";
        sawEvent = true;
    }
    bool namespaces;
    int depth = 0;
    bool sawEvent = false;
    bool hasPending = false;
    ZString pending;
};

// piece 0: the whole text at once; otherwise pieces of random sizes up to `piece` bytes.
bool ours(const std::string &bytes, bool namespaces, int piece, unsigned seed, std::string *events, std::string *error)
{
    ZXmlSimpleReader reader;
    Events rec(namespaces);
    reader.setContentHandler(&rec);
    reader.setLexicalHandler(&rec);
    reader.setErrorHandler(&rec);
    reader.setFeature(zs("http://xml.org/sax/features/namespaces"), namespaces);
    ZXmlInputSource source;
    bool ok;
    if (piece == 0) {
        source.setData(ZByteArray(bytes.data(), int(bytes.size())));
        ok = reader.parse(&source, false);
    } else {
        std::mt19937 random(seed);
        size_t at = 0;
        // Encoding detection looks at the first piece only: it holds four bytes, as a device read does.
        size_t first = 4;
        auto next = [&] {
            const size_t n = std::min(bytes.size() - at, std::max(first, size_t(random() % unsigned(piece)) + 1));
            first = 1;
            source.setData(ZByteArray(bytes.data() + at, int(n)));
            at += n;
        };
        next();
        ok = reader.parse(&source, true);
        while (ok && at < bytes.size()) {
            next();
            ok = reader.parseContinue();
        }
        if (ok)
            ok = reader.parseContinue();
    }
    *events = rec.text();
    *error = rec.error;
    return ok;
}

using PythonViews::writeTemp;

std::map<std::string, std::string> expatViews(const std::vector<std::string> &files, bool namespaces)
{
    return PythonViews::views(ZO_SAX_DUMP_SCRIPT, files, { namespaces ? "ns" : "plain" }, environ);
}

} // namespace

TEST(ZXmlSimpleReaderDifferential, W3CSuiteAgainstPythonSax)
{
    const std::string suite = ZO_XMLCONF_DIR;
    if (suite.empty())
        GTEST_SKIP() << "the conformance suite was not fetched (scripts/fetch-xmlconf.sh)";
    if (::access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "python3 is missing";
    const std::string root = suite + "/xmlconf/";
    std::vector<Exception> exceptions = loadExceptions(ZO_SAX_DIFF_EXCEPTIONS);
    for (const Exception &e : exceptions)
        EXPECT_FALSE(e.reason.empty()) << "every exception gives its reason: " << e.pattern;

    std::vector<TestCase> cases;
    for (const TestCase &c : loadCatalogue(root)) {
        if (isStandaloneValidOrInvalid(c))
            cases.push_back(c);
    }
    ASSERT_GT(cases.size(), 500u);
    std::vector<std::string> files;
    for (const TestCase &c : cases)
        files.push_back(c.file);

    std::vector<std::string> failures;
    for (const bool namespaces : { true, false }) {
        const std::map<std::string, std::string> views = expatViews(files, namespaces);
        ASSERT_EQ(views.size(), std::set<std::string>(files.begin(), files.end()).size())
            << "python3 did not dump every file";
        int same = 0, excepted = 0, expatRefused = 0, oursRefused = 0, piecesSame = 0;
        for (size_t i = 0; i < cases.size(); ++i) {
            const TestCase &c = cases[i];
            const std::string bytes = readFile(c.file);
            std::string events, error;
            const bool ok = ours(bytes, namespaces, 0, 0, &events, &error);
            // Whether a reader refuses a document is the conformance test's business.
            std::string pieces, piecesError;
            if (ok) {
                bool allSame = true;
                for (int piece : { 1, 64 }) {
                    const bool piecesOk = ours(bytes, namespaces, piece, unsigned(i), &pieces, &piecesError);
                    if (!piecesOk || pieces != events) {
                        allSame = false;
                        failures.push_back(c.get("ID") + ": in pieces of up to " + std::to_string(piece)
                                           + " bytes the events differ from whole" + (piecesOk ? "" : ": " + piecesError));
                    }
                }
                piecesSame += allSame;
            }
            const std::string &expected = views.at(c.file);
            if (expected == "!error\n") {
                ++expatRefused;
                continue;
            }
            if (!ok) {
                ++oursRefused;
                continue;
            }
            if (events == expected) {
                ++same;
                continue;
            }
            if (Exception *e = findException(exceptions, c)) {
                ++e->used;
                ++excepted;
                continue;
            }
            failures.push_back(c.get("ID") + " (" + c.file.substr(root.size()) + ", namespaces "
                               + (namespaces ? "on" : "off") + "):\n--- ours\n" + events + "--- expat\n" + expected);
        }
        std::printf("sax differential, namespaces %s: %zu standalone valid/invalid cases; same events %d, "
                    "excepted %d; refused by expat %d, by our reader %d; same events in 1-byte and random pieces %d\n",
                    namespaces ? "on" : "off", cases.size(), same, excepted, expatRefused, oursRefused, piecesSame);
    }
    for (const Exception &e : exceptions)
        std::printf("  exception %s%s%s: %d case(s) - %s\n", e.key.empty() ? "" : "@", e.key.c_str(),
                    (e.key.empty() ? e.pattern : "=" + e.pattern).c_str(), e.used, e.reason.c_str());
    for (const std::string &f : failures)
        ADD_FAILURE() << f;
}
