#ifndef ZO_TESTS_SHARED_XMLCONFORMANCE_H
#define ZO_TESTS_SHARED_XMLCONFORMANCE_H

// Reading the W3C XML conformance suite's catalogue and the readers' exception lists: the
// suite-side half that every XML reader's conformance test shares.

#include <fnmatch.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace XmlConformance {

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string dirOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

using Attributes = std::map<std::string, std::string>;

// The attributes of every start tag named `tag` in a catalogue file; the catalogues are
// plain enough that a scan for quoted values will do, and the reader under test is not
// used to read its own test list.
inline std::vector<Attributes> startTags(const std::string &text, const std::string &tag)
{
    std::vector<Attributes> out;
    const std::string open = "<" + tag;
    for (size_t pos = text.find(open); pos != std::string::npos; pos = text.find(open, pos + 1)) {
        const char after = text[pos + open.size()];
        if (after != ' ' && after != '\n' && after != '\t' && after != '\r')
            continue;
        const size_t end = text.find('>', pos);
        Attributes attributes;
        size_t i = pos + open.size();
        while (i < end) {
            while (i < end && std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            const size_t eq = text.find('=', i);
            if (eq == std::string::npos || eq >= end)
                break;
            std::string name = text.substr(i, eq - i);
            name.erase(std::remove_if(name.begin(), name.end(), ::isspace), name.end());
            size_t q = eq + 1;
            while (q < end && std::isspace(static_cast<unsigned char>(text[q])))
                ++q;
            const char quote = text[q];
            const size_t close = text.find(quote, q + 1);
            attributes[name] = text.substr(q + 1, close - q - 1);
            i = close + 1;
        }
        out.push_back(attributes);
    }
    return out;
}

struct TestCase
{
    Attributes attributes;
    std::string file;
    std::string output;     // canonical form to compare with, or empty
    std::string get(const char *key) const
    {
        const auto it = attributes.find(key);
        return it == attributes.end() ? std::string() : it->second;
    }
};

inline std::vector<TestCase> loadCatalogue(const std::string &root)
{
    std::vector<TestCase> cases;
    const std::string master = readFile(root + "xmlconf.xml");
    // <!ENTITY name SYSTEM "sub/catalogue.xml">
    for (size_t pos = master.find("<!ENTITY"); pos != std::string::npos; pos = master.find("<!ENTITY", pos + 1)) {
        const size_t sys = master.find("SYSTEM", pos);
        const size_t q1 = master.find('"', sys);
        const size_t q2 = master.find('"', q1 + 1);
        const std::string catalogue = root + master.substr(q1 + 1, q2 - q1 - 1);
        const std::string base = dirOf(catalogue);
        for (Attributes &a : startTags(readFile(catalogue), "TEST")) {
            TestCase c;
            c.attributes = a;
            c.file = base + a["URI"];
            if (a.count("OUTPUT"))
                c.output = base + a["OUTPUT"];
            cases.push_back(c);
        }
    }
    return cases;
}

// A valid or invalid case that needs no external entity: what a reader without external
// subsets can be compared on.
inline bool isStandaloneValidOrInvalid(const TestCase &c)
{
    const std::string type = c.get("TYPE");
    const bool standalone = c.get("ENTITIES") == "none" || c.get("ENTITIES").empty();
    return (type == "valid" || type == "invalid") && standalone;
}

struct Exception
{
    std::string key;        // empty: the pattern matches the ID
    std::string pattern;
    std::string reason;
    int used = 0;
};

inline std::vector<Exception> loadExceptions(const std::string &path)
{
    std::vector<Exception> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // "<selector> <reason>"; a selector is an ID pattern or @ATTRIBUTE=pattern, where
        // '_' in the pattern stands for a space.
        const size_t space = line.find_first_of(" \t");
        Exception e;
        std::string selector = line.substr(0, space);
        e.reason = space == std::string::npos ? std::string() : line.substr(line.find_first_not_of(" \t", space));
        if (selector[0] == '@') {
            const size_t eq = selector.find('=');
            e.key = selector.substr(1, eq - 1);
            e.pattern = selector.substr(eq + 1);
            std::replace(e.pattern.begin(), e.pattern.end(), '_', ' ');
        } else {
            e.pattern = selector;
        }
        out.push_back(e);
    }
    return out;
}

inline Exception *findException(std::vector<Exception> &exceptions, const TestCase &c)
{
    for (Exception &e : exceptions) {
        const std::string value = e.key.empty() ? c.get("ID") : c.get(e.key.c_str());
        if (!value.empty() && fnmatch(e.pattern.c_str(), value.c_str(), 0) == 0)
            return &e;
    }
    return nullptr;
}

} // namespace XmlConformance

#endif // ZO_TESTS_SHARED_XMLCONFORMANCE_H
