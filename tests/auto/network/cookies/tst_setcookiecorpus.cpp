// Every Set-Cookie case of tests/data/network/set-cookie.txt goes through our parser and
// jar and through Python's http.cookiejar; the stored cookies must agree, except on the
// lines that name the rule that makes them differ, where they must differ.

#include "network/access/znetworkcookiejar.h"

#include "corelib/io/zurl.h"
#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/time/zdatetime.h"
#include "shared/childprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

const std::string dataDir = ZO_TEST_DATA_DIR "/network";

struct Case
{
    int line;
    std::string url;
    std::string header;
    std::string difference; // empty: both must agree
};

struct Stored
{
    std::string name;
    std::string value;
    std::string domain;
    std::string path;
    bool hasExpiry = false;
    long long expiry = 0;
    bool secure = false;
    bool byMaxAge = false;
};

std::vector<Case> readCorpus(const std::string &path)
{
    std::vector<Case> cases;
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        Case c;
        c.line = number;
        c.url = fields.at(0);
        c.header = fields.size() > 1 ? fields[1] : std::string();
        if (fields.size() > 2)
            c.difference = fields[2];
        cases.push_back(c);
    }
    return cases;
}

class Jar : public ZNetworkCookieJar
{
public:
    using ZNetworkCookieJar::allCookies;
};

std::string text(const ZString &s) { return std::string(s.toUtf8().constData()); }

std::vector<Stored> ours(const Case &c)
{
    Jar jar;
    const ZUrl url(ZString::fromUtf8(c.url.c_str()));
    jar.setCookiesFromUrl(ZNetworkCookie::parseCookies(ZByteArray(c.header.c_str())), url);
    std::vector<Stored> result;
    for (const ZNetworkCookie &cookie : jar.allCookies()) {
        Stored s;
        s.name = std::string(cookie.name().constData());
        s.value = std::string(cookie.value().constData());
        s.domain = text(cookie.domain());
        s.path = text(cookie.path());
        s.hasExpiry = !cookie.isSessionCookie();
        if (s.hasExpiry)
            s.expiry = cookie.expirationDate().toMSecsSinceEpoch() / 1000;
        s.secure = cookie.isSecure();
        s.byMaxAge = ZByteArray(c.header.c_str()).toLower().contains("max-age");
        result.push_back(s);
    }
    return result;
}

std::vector<Stored> fromJson(const std::string &line)
{
    std::vector<Stored> result;
    const ZJsonArray array = ZJsonDocument::fromJson(ZByteArray(line.c_str())).array();
    for (int i = 0; i < array.size(); ++i) {
        const ZJsonObject o = array.at(i).toObject();
        Stored s;
        s.name = text(o.value(ZString::fromLatin1("name")).toString());
        // Python keeps "no value" apart from an empty one; both print as no value here.
        s.value = text(o.value(ZString::fromLatin1("value")).toString());
        s.domain = text(o.value(ZString::fromLatin1("domain")).toString());
        s.path = text(o.value(ZString::fromLatin1("path")).toString());
        const ZJsonValue expiry = o.value(ZString::fromLatin1("expiry"));
        s.hasExpiry = !expiry.isNull();
        if (s.hasExpiry)
            s.expiry = (long long)expiry.toDouble();
        s.secure = o.value(ZString::fromLatin1("secure")).toBool();
        result.push_back(s);
    }
    return result;
}

std::string show(const std::vector<Stored> &list)
{
    std::string out = "[";
    for (const Stored &s : list) {
        out += " {" + s.name + "=" + s.value + " domain=" + s.domain + " path=" + s.path
            + (s.hasExpiry ? " expiry=" + std::to_string(s.expiry) : std::string()) + (s.secure ? " secure" : "") + "}";
    }
    return out + " ]";
}

// Max-Age counts from each side's own clock: ours ran within [start, end] seconds, while
// Python's clock was fixed at start.
bool same(const std::vector<Stored> &a, const std::vector<Stored> &python, long long start, long long end)
{
    if (a.size() != python.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const Stored &x = a[i];
        const Stored &y = python[i];
        if (x.name != y.name || x.value != y.value || x.domain != y.domain || x.path != y.path
            || x.secure != y.secure || x.hasExpiry != y.hasExpiry)
            return false;
        if (!x.hasExpiry)
            continue;
        if (x.byMaxAge) {
            if (x.expiry < y.expiry || x.expiry > y.expiry + (end - start) + 1)
                return false;
        } else if (x.expiry != y.expiry) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(SetCookieCorpus, agreesWithPythonsCookieJarExceptWhereNamed)
{
    const std::string corpus = dataDir + "/set-cookie.txt";
    const std::vector<Case> cases = readCorpus(corpus);
    ASSERT_GT(cases.size(), 40u) << "corpus not read: " << corpus;

    const long long start = ZDateTime::currentMSecsSinceEpoch() / 1000;
    std::vector<std::vector<Stored>> mine;
    for (const Case &c : cases)
        mine.push_back(ours(c));
    const long long end = ZDateTime::currentMSecsSinceEpoch() / 1000;

    int status = 0;
    const std::string output = runChild(
        { "/usr/bin/python3", dataDir + "/set-cookie-reference.py", corpus, std::to_string(start) }, environ, &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    std::vector<std::string> lines;
    std::stringstream split(output);
    std::string line;
    while (std::getline(split, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), cases.size()) << output;

    int agreeing = 0;
    int differing = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        const std::vector<Stored> python = fromJson(lines[i]);
        const bool agree = same(mine[i], python, start, end);
        SCOPED_TRACE("set-cookie.txt:" + std::to_string(c.line) + ": " + c.url + " " + c.header);
        if (c.difference.empty()) {
            EXPECT_TRUE(agree) << "ours " << show(mine[i]) << "\npython " << show(python);
            ++agreeing;
        } else {
            EXPECT_FALSE(agree) << "the named difference is gone (" << c.difference << "): " << show(mine[i]);
            ++differing;
        }
    }
    // Most cases must be ones where both agree, or the comparison says little.
    EXPECT_GT(agreeing, 2 * differing);
}
