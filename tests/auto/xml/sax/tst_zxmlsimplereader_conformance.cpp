// The W3C XML conformance test suite (fetched at set-up, see scripts/fetch-xmlconf.sh),
// read through the SAX reader: every not-well-formed case must fail, every standalone
// valid or invalid case must parse. Cases the reader does not handle by design are listed,
// each with its reason, in xmlconf_exceptions.txt; an exception covers a case only when
// the case fails.

#include "recorder.h"

#include "corelib/time/zelapsedtimer.h"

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

bool parseBytes(const std::string &bytes, bool namespaces, std::string *message)
{
    ZXmlSimpleReader reader;
    Recorder rec;
    rec.attach(reader);
    reader.setFeature(zs("http://xml.org/sax/features/namespaces"), namespaces);
    ZXmlInputSource source;
    source.setData(ZByteArray(bytes.data(), int(bytes.size())));
    const bool ok = reader.parse(source);
    *message = rec.error;
    return ok;
}

} // namespace

TEST(ZXmlSimpleReaderConformance, W3CSuite)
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
    int notWfPassed = 0, validPassed = 0, notApplicable = 0, excepted = 0;
    std::vector<std::string> failures;
    for (const TestCase &c : cases) {
        const std::string type = c.get("TYPE");
        const bool standalone = c.get("ENTITIES") == "none" || c.get("ENTITIES").empty();
        const bool namespaces = c.get("NAMESPACE") != "no";
        if (type == "error" || ((type == "valid" || type == "invalid") && !standalone)) {
            ++notApplicable;
            continue;
        }
        const std::string bytes = readFile(c.file);
        std::string message;
        const bool ok = parseBytes(bytes, namespaces, &message);
        std::string problem;
        if (type == "not-wf") {
            if (ok)
                problem = "accepted";
            else
                ++notWfPassed;
        } else if (!ok) {
            problem = "rejected: " + message;
        } else {
            ++validPassed;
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

    std::printf("conformance: %zu cases; not-wf rejected %d, valid/invalid read %d, excepted %d, "
                "not applicable %d, unexpected %zu, %lld ms\n",
                cases.size(), notWfPassed, validPassed, excepted, notApplicable, failures.size(),
                static_cast<long long>(timer.elapsed()));
    for (const Exception &e : exceptions)
        std::printf("  exception %s%s%s: %d case(s) - %s\n", e.key.empty() ? "" : "@", e.key.c_str(),
                    (e.key.empty() ? e.pattern : "=" + e.pattern).c_str(), e.used, e.reason.c_str());
    for (const std::string &f : failures)
        ADD_FAILURE() << f;
}
