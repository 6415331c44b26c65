#include "pluginmetadata.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zmoc {

namespace {

// ----- JSON text -----

struct JsonValue
{
    enum Type { Null, Bool, Double, String, Array, Object };
    Type type = Null;
    bool b = false;
    double d = 0;
    std::u16string s;
    std::vector<JsonValue> elements;
    std::vector<std::pair<std::u16string, JsonValue>> members;
};

class JsonReader
{
public:
    explicit JsonReader(const std::string &text) : p(text.data()), end(text.data() + text.size()) {}

    JsonValue document()
    {
        skipSpace();
        if (p == end || (*p != '{' && *p != '['))
            fail("expected an object or an array");
        JsonValue v = value(0);
        skipSpace();
        if (p != end)
            fail("garbage after the document");
        return v;
    }

private:
    [[noreturn]] void fail(const char *what) const
    {
        throw std::runtime_error(std::string("invalid JSON: ") + what);
    }

    void skipSpace()
    {
        while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }

    bool literal(const char *word)
    {
        const size_t n = std::strlen(word);
        if (size_t(end - p) < n || std::memcmp(p, word, n) != 0)
            return false;
        p += n;
        return true;
    }

    JsonValue value(int depth)
    {
        if (depth > 1024)
            fail("nested too deeply");
        skipSpace();
        if (p == end)
            fail("unexpected end");
        JsonValue v;
        if (*p == '{') {
            v.type = JsonValue::Object;
            ++p;
            skipSpace();
            if (p != end && *p == '}') {
                ++p;
                return v;
            }
            for (;;) {
                skipSpace();
                if (p == end || *p != '"')
                    fail("expected a key");
                std::u16string key = string();
                skipSpace();
                if (p == end || *p++ != ':')
                    fail("expected ':'");
                v.members.emplace_back(std::move(key), value(depth + 1));
                skipSpace();
                if (p != end && *p == ',') {
                    ++p;
                    continue;
                }
                if (p != end && *p == '}') {
                    ++p;
                    return v;
                }
                fail("expected ',' or '}'");
            }
        }
        if (*p == '[') {
            v.type = JsonValue::Array;
            ++p;
            skipSpace();
            if (p != end && *p == ']') {
                ++p;
                return v;
            }
            for (;;) {
                v.elements.push_back(value(depth + 1));
                skipSpace();
                if (p != end && *p == ',') {
                    ++p;
                    continue;
                }
                if (p != end && *p == ']') {
                    ++p;
                    return v;
                }
                fail("expected ',' or ']'");
            }
        }
        if (*p == '"') {
            v.type = JsonValue::String;
            v.s = string();
            return v;
        }
        if (literal("true")) {
            v.type = JsonValue::Bool;
            v.b = true;
            return v;
        }
        if (literal("false")) {
            v.type = JsonValue::Bool;
            return v;
        }
        if (literal("null"))
            return v;
        v.type = JsonValue::Double;
        v.d = number();
        return v;
    }

    double number()
    {
        const char *start = p;
        if (p != end && *p == '-')
            ++p;
        if (p == end || !(*p >= '0' && *p <= '9'))
            fail("illegal value");
        if (*p == '0')
            ++p;
        else
            while (p != end && *p >= '0' && *p <= '9')
                ++p;
        if (p != end && *p == '.') {
            ++p;
            if (p == end || !(*p >= '0' && *p <= '9'))
                fail("illegal number");
            while (p != end && *p >= '0' && *p <= '9')
                ++p;
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end && (*p == '+' || *p == '-'))
                ++p;
            if (p == end || !(*p >= '0' && *p <= '9'))
                fail("illegal number");
            while (p != end && *p >= '0' && *p <= '9')
                ++p;
        }
        std::istringstream in(std::string(start, p));
        in.imbue(std::locale::classic());
        double d = 0;
        in >> d;
        if (!std::isfinite(d))
            fail("number out of range");
        return d;
    }

    unsigned hex4()
    {
        if (end - p < 4)
            fail("illegal escape");
        unsigned u = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p++;
            u <<= 4;
            if (c >= '0' && c <= '9')
                u |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                u |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                u |= unsigned(c - 'A' + 10);
            else
                fail("illegal escape");
        }
        return u;
    }

    void append(std::u16string &out, uint32_t cp)
    {
        if (cp >= 0x10000) {
            out += char16_t(0xd800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xdc00 + ((cp - 0x10000) & 0x3ff));
        } else {
            out += char16_t(cp);
        }
    }

    std::u16string string()
    {
        ++p; // the opening quote
        std::u16string out;
        for (;;) {
            if (p == end)
                fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(*p++);
            if (c == '"')
                return out;
            if (c < 0x20)
                fail("control character in a string");
            if (c == '\\') {
                if (p == end)
                    fail("unterminated string");
                const char e = *p++;
                switch (e) {
                case '"': out += u'"'; break;
                case '\\': out += u'\\'; break;
                case '/': out += u'/'; break;
                case 'b': out += u'\b'; break;
                case 'f': out += u'\f'; break;
                case 'n': out += u'\n'; break;
                case 'r': out += u'\r'; break;
                case 't': out += u'\t'; break;
                case 'u': out += char16_t(hex4()); break;
                default: fail("illegal escape");
                }
                continue;
            }
            if (c < 0x80) {
                out += char16_t(c);
                continue;
            }
            // UTF-8 sequence
            int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
            if (extra < 0 || c >= 0xf8 || end - p < extra)
                fail("invalid UTF-8");
            uint32_t cp = c & (0x3f >> extra);
            for (int i = 0; i < extra; ++i) {
                const unsigned char cc = static_cast<unsigned char>(*p++);
                if ((cc & 0xc0) != 0x80)
                    fail("invalid UTF-8");
                cp = (cp << 6) | (cc & 0x3f);
            }
            static const uint32_t minimum[] = { 0, 0x80, 0x800, 0x10000 };
            if (cp < minimum[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp < 0xe000))
                fail("invalid UTF-8");
            append(out, cp);
        }
    }

    const char *p;
    const char *end;
};

// ----- binary JSON -----

const uint32_t MaxField = (1u << 27) - 1;

void put32(std::string &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xff);
}

void set32(std::string &out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
}

void pad4(std::string &out)
{
    while (out.size() % 4)
        out += '\0';
}

bool fitsLatin1(const std::u16string &s)
{
    if (s.size() >= 32768)
        return false;
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 256; });
}

// A Latin1Text or Utf16Text record.
std::string text(const std::u16string &s, bool latin1)
{
    std::string out;
    if (latin1) {
        out += char(s.size() & 0xff);
        out += char(s.size() >> 8);
        for (char16_t c : s)
            out += char(c);
    } else {
        put32(out, uint32_t(s.size()));
        for (char16_t c : s) {
            out += char(c & 0xff);
            out += char(c >> 8);
        }
    }
    pad4(out);
    return out;
}

// An integer 1 <= |d| < 2^26 is kept in the value word itself.
bool smallInteger(double d, int *out)
{
    if (!(std::fabs(d) >= 1 && std::fabs(d) < 67108864.0) || d != std::floor(d))
        return false;
    *out = int(d);
    return true;
}

std::string record(const JsonValue &v);

// The value's out-of-line data; *inlineField is set instead for values without data.
std::string valueData(const JsonValue &v, bool *latinOrInt, uint32_t *inlineField)
{
    *latinOrInt = false;
    *inlineField = 0;
    switch (v.type) {
    case JsonValue::Null:
        return std::string();
    case JsonValue::Bool:
        *inlineField = v.b ? 1 : 0;
        return std::string();
    case JsonValue::Double: {
        int i = 0;
        if (smallInteger(v.d, &i)) {
            *latinOrInt = true;
            *inlineField = uint32_t(i) & MaxField;
            return std::string();
        }
        uint64_t bits;
        std::memcpy(&bits, &v.d, 8);
        std::string out;
        put32(out, uint32_t(bits));
        put32(out, uint32_t(bits >> 32));
        return out;
    }
    case JsonValue::String:
        *latinOrInt = fitsLatin1(v.s);
        return text(v.s, *latinOrInt);
    case JsonValue::Array:
    case JsonValue::Object:
        return record(v);
    }
    return std::string();
}

uint32_t word(const JsonValue &v, bool latinOrInt, bool latinKey, uint32_t field)
{
    return uint32_t(v.type) | (latinOrInt ? 8u : 0u) | (latinKey ? 16u : 0u) | (field << 5);
}

std::string record(const JsonValue &v)
{
    std::string out(12, '\0');
    std::vector<uint32_t> table;
    if (v.type == JsonValue::Object) {
        // Sorted by UTF-16 units; a repeated key keeps its last value.
        std::vector<std::pair<std::u16string, const JsonValue *>> members;
        for (const auto &m : v.members) {
            auto it = std::find_if(members.begin(), members.end(),
                                   [&](const auto &e) { return e.first == m.first; });
            if (it != members.end())
                it->second = &m.second;
            else
                members.emplace_back(m.first, &m.second);
        }
        std::stable_sort(members.begin(), members.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &m : members) {
            const size_t entry = out.size();
            const bool latinKey = fitsLatin1(m.first);
            const std::string key = text(m.first, latinKey);
            bool latinOrInt;
            uint32_t field;
            const std::string data = valueData(*m.second, &latinOrInt, &field);
            if (!data.empty())
                field = uint32_t(entry + 4 + key.size());
            put32(out, word(*m.second, latinOrInt, latinKey, field));
            out += key;
            out += data;
            table.push_back(uint32_t(entry));
        }
    } else {
        for (const JsonValue &e : v.elements) {
            bool latinOrInt;
            uint32_t field;
            const std::string data = valueData(e, &latinOrInt, &field);
            if (!data.empty())
                field = uint32_t(out.size());
            out += data;
            table.push_back(word(e, latinOrInt, false, field));
        }
    }
    const size_t tableOffset = out.size();
    for (uint32_t slot : table)
        put32(out, slot);
    if (out.size() >= MaxField)
        throw std::runtime_error("metadata too large");
    set32(out, 0, uint32_t(out.size()));
    set32(out, 4, uint32_t(table.size() << 1) | (v.type == JsonValue::Object ? 1u : 0u));
    set32(out, 8, uint32_t(tableOffset));
    return out;
}

JsonValue stringValue(const std::string &latin1)
{
    JsonValue v;
    v.type = JsonValue::String;
    for (unsigned char c : latin1)
        v.s += char16_t(c);
    return v;
}

std::u16string key(const char *latin1)
{
    return stringValue(latin1).s;
}

std::string binaryDocument(const JsonValue &root)
{
    std::string out = "zbjs";
    put32(out, 1);
    out += record(root);
    return out;
}

} // namespace

std::string jsonTextToBinary(const std::string &text)
{
    return binaryDocument(JsonReader(text).document());
}

std::string generatePluginCode(const std::vector<ClassDef> &classes, const PluginOptions &options)
{
    const ClassDef *plugin = nullptr;
    for (const ClassDef &c : classes) {
        if (!c.isPlugin)
            continue;
        if (plugin)
            throw Error(c.pluginLine, "a second Z_PLUGIN_METADATA in one header");
        if (c.kind != ClassDef::Object)
            throw Error(c.pluginLine, "Z_PLUGIN_METADATA in a class without Z_OBJECT");
        plugin = &c;
    }
    if (!plugin)
        return std::string();

    JsonValue root;
    root.type = JsonValue::Object;
    root.members.emplace_back(key("IID"), stringValue(plugin->pluginIID));
    root.members.emplace_back(key("className"), stringValue(plugin->simpleName));
    JsonValue debug;
    debug.type = JsonValue::Bool;
    debug.b = options.debug;
    root.members.emplace_back(key("debug"), debug);
    JsonValue version;
    version.type = JsonValue::Double;
    version.d = options.version;
    root.members.emplace_back(key("version"), version);
    if (!plugin->pluginFile.empty()) {
        std::string path = plugin->pluginFile;
        if (path[0] != '/' && !options.headerDir.empty())
            path = options.headerDir + "/" + path;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw Error(plugin->pluginLine, "cannot open the metadata file " + path);
        std::stringstream buffer;
        buffer << in.rdbuf();
        JsonValue data;
        try {
            data = JsonReader(buffer.str()).document();
        } catch (const std::runtime_error &e) {
            throw Error(plugin->pluginLine, path + ": " + e.what());
        }
        if (data.type != JsonValue::Object)
            throw Error(plugin->pluginLine, path + ": the metadata is not an object");
        root.members.emplace_back(key("MetaData"), std::move(data));
    }

    const std::string block = "ZOMETADATA  " + binaryDocument(root);
    std::ostringstream out;
    out << "\n// Plug-in metadata: found by its marker without loading the file.\n"
        << "#include \"corelib/tools/zpointer.h\"\n\n"
        << "namespace {\n"
        << "alignas(4) __attribute__((section(\".zometad\"), used)) const unsigned char "
           "zo_pluginMetaData[] = {";
    for (size_t i = 0; i < block.size(); ++i) {
        if (i % 12 == 0)
            out << "\n   ";
        out << ' ' << unsigned(static_cast<unsigned char>(block[i])) << ',';
    }
    out << "\n};\n} // namespace\n\n"
        << "extern \"C\" Z_DECL_EXPORT const char *zo_plugin_query_metadata()\n{\n"
        << "    return reinterpret_cast<const char *>(zo_pluginMetaData);\n}\n\n"
        << "extern \"C\" Z_DECL_EXPORT ZObject *zo_plugin_instance()\n{\n"
        << "    static ZPointer<ZObject> instance;\n"
        << "    if (!instance)\n"
        << "        instance = new " << plugin->qualifiedName << ";\n"
        << "    return instance;\n}\n";
    return out.str();
}

} // namespace zmoc
