// The W3C XML conformance test suite (fetched at set-up, see scripts/fetch-xmlconf.sh):
// every not-well-formed case must end Invalid with a well-formedness error, every
// standalone valid or invalid case must read to EndDocument, and the standalone valid
// cases of the James Clark set must give their canonical form byte for byte. Cases the
// reader does not handle by design are listed, each with its reason, in
// xmlconf_exceptions.txt; an exception covers a case only when the case fails.

#include "corelib/io/zfile.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/time/zelapsedtimer.h"
#include "corelib/xml/zxmlstream.h"

#include <gtest/gtest.h>

#include "shared/xmlconformance.h"

#include <fnmatch.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace XmlConformance;

std::string utf8(const ZString &s)
{
    const ZByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

std::string escaped(const ZStringRef &text)
{
    ZString out;
    for (const ZChar c : text.toString()) {
        switch (c.unicode()) {
        case '&': out += ZLatin1String("&amp;"); break;
        case '<': out += ZLatin1String("&lt;"); break;
        case '>': out += ZLatin1String("&gt;"); break;
        case '"': out += ZLatin1String("&quot;"); break;
        case '\t': out += ZLatin1String("&#9;"); break;
        case '\n': out += ZLatin1String("&#10;"); break;
        case '\r': out += ZLatin1String("&#13;"); break;
        default: out += c; break;
        }
    }
    return utf8(out);
}

// The canonical form of the suite's canonxml.html, with the DOCTYPE of notations.
std::string canonical(ZXmlStreamReader &r)
{
    std::string out;
    std::string characters;
    while (!r.atEnd()) {
        const ZXmlStreamReader::TokenType t = r.readNext();
        if (t != ZXmlStreamReader::Characters && !characters.empty()) {
            out += characters;
            characters.clear();
        }
        switch (t) {
        case ZXmlStreamReader::DTD: {
            ZXmlStreamNotationDeclarations notations = r.notationDeclarations();
            if (notations.isEmpty())
                break;
            std::sort(notations.begin(), notations.end(), [](const ZXmlStreamNotationDeclaration &a,
                                                              const ZXmlStreamNotationDeclaration &b) {
                return a.name().toString() < b.name().toString();
            });
            out += "<!DOCTYPE " + utf8(r.dtdName().toString()) + " [\n";
            for (const ZXmlStreamNotationDeclaration &n : notations) {
                out += "<!NOTATION " + utf8(n.name().toString());
                if (!n.publicId().isEmpty()) {
                    out += " PUBLIC '" + utf8(n.publicId().toString()) + "'";
                    if (!n.systemId().isEmpty())
                        out += " '" + utf8(n.systemId().toString()) + "'";
                } else {
                    out += " SYSTEM '" + utf8(n.systemId().toString()) + "'";
                }
                out += ">\n";
            }
            out += "]>\n";
            break;
        }
        case ZXmlStreamReader::StartElement: {
            out += "<" + utf8(r.qualifiedName().toString());
            ZXmlStreamAttributes attributes = r.attributes();
            std::sort(attributes.begin(), attributes.end(), [](const ZXmlStreamAttribute &a,
                                                                const ZXmlStreamAttribute &b) {
                return a.qualifiedName().toString() < b.qualifiedName().toString();
            });
            for (const ZXmlStreamAttribute &a : attributes)
                out += " " + utf8(a.qualifiedName().toString()) + "=\"" + escaped(a.value()) + "\"";
            out += ">";
            break;
        }
        case ZXmlStreamReader::EndElement:
            out += "</" + utf8(r.qualifiedName().toString()) + ">";
            break;
        case ZXmlStreamReader::Characters:
            characters += escaped(r.text());
            break;
        case ZXmlStreamReader::ProcessingInstruction:
            out += "<?" + utf8(r.processingInstructionTarget().toString()) + " "
                + utf8(r.processingInstructionData().toString()) + "?>";
            break;
        case ZXmlStreamReader::Invalid:
            return out + "\n[error: " + utf8(r.errorString()) + "]";
        default:
            break;
        }
    }
    return out;
}

struct Outcome
{
    ZXmlStreamReader::TokenType last = ZXmlStreamReader::NoToken;
    ZXmlStreamReader::Error error = ZXmlStreamReader::NoError;
    std::string message;
};

Outcome readAll(const std::string &bytes, bool namespaces)
{
    ZXmlStreamReader r{ZByteArray(bytes.data(), int(bytes.size()))};
    r.setNamespaceProcessing(namespaces);
    Outcome o;
    while (!r.atEnd()) {
        o.last = r.readNext();
        if (o.last == ZXmlStreamReader::Invalid)
            break;
    }
    o.error = r.error();
    o.message = utf8(r.errorString());
    return o;
}

} // namespace

TEST(ZXmlConformance, W3CSuite)
{
    const std::string suite = ZO_XMLCONF_DIR;
    if (suite.empty())
        GTEST_SKIP() << "the conformance suite was not fetched (scripts/fetch-xmlconf.sh)";
    const std::string root = suite + "/xmlconf/";
    ASSERT_TRUE(std::ifstream(root + "xmlconf.xml").good()) << root;

    std::vector<Exception> exceptions = loadExceptions(ZO_XMLCONF_EXCEPTIONS);
    ASSERT_FALSE(exceptions.empty());
    for (const Exception &e : exceptions)
        EXPECT_FALSE(e.reason.empty()) << "every exception gives its reason: " << e.pattern;

    const std::vector<TestCase> cases = loadCatalogue(root);
    ASSERT_GT(cases.size(), 2000u);

    ZElapsedTimer timer;
    timer.start();
    int notWfPassed = 0, validPassed = 0, canonicalPassed = 0, notApplicable = 0, excepted = 0;
    std::vector<std::string> failures;
    for (const TestCase &c : cases) {
        const std::string type = c.get("TYPE");
        const bool standalone = c.get("ENTITIES") == "none" || c.get("ENTITIES").empty();
        const bool namespaces = c.get("NAMESPACE") != "no";
        const bool wantsCanonical = !c.output.empty() && c.file.find("/xmltest/valid/sa/") != std::string::npos;
        if (type == "error" || ((type == "valid" || type == "invalid") && !standalone)) {
            ++notApplicable;
            continue;
        }
        const std::string bytes = readFile(c.file);
        std::string problem;
        if (type == "not-wf") {
            const Outcome o = readAll(bytes, namespaces);
            if (o.last != ZXmlStreamReader::Invalid || o.error == ZXmlStreamReader::PrematureEnd)
                problem = o.error == ZXmlStreamReader::PrematureEnd ? "ends prematurely" : "accepted";
            else
                ++notWfPassed;
        } else {
            const Outcome o = readAll(bytes, namespaces);
            if (o.last != ZXmlStreamReader::EndDocument)
                problem = "rejected: " + o.message;
            else
                ++validPassed;
            if (problem.empty() && wantsCanonical) {
                ZXmlStreamReader r{ZByteArray(bytes.data(), int(bytes.size()))};
                r.setNamespaceProcessing(namespaces);
                const std::string got = canonical(r);
                const std::string want = readFile(c.output);
                if (got != want)
                    problem = "canonical form differs:\n  got:  " + got + "\n  want: " + want;
                else
                    ++canonicalPassed;
            }
        }
        if (problem.empty())
            continue;
        if (Exception *e = findException(exceptions, c)) {
            ++e->used;
            ++excepted;
            continue;
        }
        failures.push_back(c.get("ID") + " (" + type + ", entities " + c.get("ENTITIES") + ", "
                           + c.file.substr(root.size()) + "): " + problem);
    }

    std::printf("conformance: %zu cases; not-wf rejected %d, valid/invalid read %d, canonical forms %d, "
                "excepted %d, not applicable %d, unexpected %zu, %lld ms\n",
                cases.size(), notWfPassed, validPassed, canonicalPassed, excepted, notApplicable,
                failures.size(), static_cast<long long>(timer.elapsed()));
    for (const Exception &e : exceptions)
        std::printf("  exception %s%s%s: %d case(s) - %s\n", e.key.empty() ? "" : "@", e.key.c_str(),
                    (e.key.empty() ? e.pattern : "=" + e.pattern).c_str(), e.used, e.reason.c_str());
    for (const std::string &f : failures)
        ADD_FAILURE() << f;
}
