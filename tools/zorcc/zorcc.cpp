// zorcc: compiles a resource list into a collection, either as C++ source that registers
// it when the library or program loads, or as a "zres" file registered at run time.
//
//   zorcc <list> -o <output> [--name <name>] [--binary] [--depfile <file>]
//   zorcc --help | --version
//
// Each line of the list names one entry, fields separated by blanks:
//   <resource path> <file> [<locale> [compress]]
// The file is relative to the list's folder; the locale is a name such as de or de_AT, or
// "-" for none; "compress" stores the file as zUncompress input. "#" starts a comment.

#include "corelib/text/zbytearray.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zhash.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Node {
    std::u16string name;
    uint hash = 0;
    bool dir = true;
    bool compress = false;
    ushort country = 0;
    ushort language = ZLocale::C;
    std::string file;          // source file of a file node
    std::vector<std::unique_ptr<Node>> children;
    uint index = 0;
};

struct Error {
    std::string text;
};

std::u16string toU16(const std::string &utf8)
{
    const ZString s = ZString::fromUtf8(utf8.c_str(), int(utf8.size()));
    return std::u16string(reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size()));
}

uint hashOf(const std::u16string &name)
{
    return zo_hash(ZString::fromUtf16(reinterpret_cast<const ushort *>(name.data()), int(name.size())));
}

std::vector<std::string> splitPath(const std::string &path)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(path);
    while (std::getline(in, part, '/')) {
        if (!part.empty() && part != ".")
            parts.push_back(part);
    }
    return parts;
}

void parseLocale(const std::string &name, ushort *language, ushort *country)
{
    *language = ZLocale::C;
    *country = ZLocale::AnyCountry;
    if (name.empty() || name == "-")
        return;
    const std::u16string u = toU16(name);
    ZLocale::Language lang;
    ZLocale::Script script;
    ZLocale::Country ctry;
    ZLocalePrivate::getLangAndCountry(u.data(), zsizetype(u.size()), lang, script, ctry);
    if (lang == ZLocale::AnyLanguage)
        throw Error{"unknown locale '" + name + "'"};
    *language = lang;
    *country = ctry;
}

void addEntry(Node &root, const std::string &resourcePath, const std::string &file,
              const std::string &locale, bool compress)
{
    const std::vector<std::string> parts = splitPath(resourcePath);
    if (parts.empty())
        throw Error{"resource path '" + resourcePath + "' names no file"};
    Node *dir = &root;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::u16string name = toU16(parts[i]);
        Node *next = nullptr;
        for (auto &child : dir->children) {
            if (child->name == name) {
                if (!child->dir)
                    throw Error{"'" + parts[i] + "' in '" + resourcePath + "' is a file"};
                next = child.get();
            }
        }
        if (!next) {
            dir->children.push_back(std::make_unique<Node>());
            next = dir->children.back().get();
            next->name = name;
            next->hash = hashOf(name);
        }
        dir = next;
    }
    auto leaf = std::make_unique<Node>();
    leaf->name = toU16(parts.back());
    leaf->hash = hashOf(leaf->name);
    leaf->dir = false;
    leaf->compress = compress;
    leaf->file = file;
    parseLocale(locale, &leaf->language, &leaf->country);
    for (auto &child : dir->children) {
        if (child->name != leaf->name)
            continue;
        if (child->dir)
            throw Error{"'" + resourcePath + "' is a directory"};
        if (child->language == leaf->language && child->country == leaf->country)
            throw Error{"'" + resourcePath + "' is listed twice for one locale"};
    }
    dir->children.push_back(std::move(leaf));
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error{"cannot read '" + path + "'"};
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void put16(std::string &out, uint v)
{
    out += char(v >> 8);
    out += char(v);
}

void put32(std::string &out, uint v)
{
    put16(out, v >> 16);
    put16(out, v & 0xffff);
}

struct Blobs {
    std::string tree, names, payload;
    std::vector<std::string> inputs;
};

// Breadth first, so that every directory's children take consecutive indices.
Blobs build(Node &root)
{
    std::vector<Node *> order{&root};
    for (size_t i = 0; i < order.size(); ++i) {
        Node *n = order[i];
        std::stable_sort(n->children.begin(), n->children.end(),
                         [](const std::unique_ptr<Node> &a, const std::unique_ptr<Node> &b) {
                             return a->hash < b->hash;
                         });
        for (auto &child : n->children)
            order.push_back(child.get());
    }
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->index = uint(i);

    Blobs blobs;
    std::map<std::u16string, uint> nameOffsets;
    for (Node *n : order) {
        uint nameOffset = 0;
        if (n != &root) {
            auto it = nameOffsets.find(n->name);
            if (it == nameOffsets.end()) {
                nameOffset = uint(blobs.names.size());
                nameOffsets.emplace(n->name, nameOffset);
                put16(blobs.names, uint(n->name.size()));
                put32(blobs.names, n->hash);
                for (char16_t c : n->name)
                    put16(blobs.names, c);
            } else {
                nameOffset = it->second;
            }
        }
        put32(blobs.tree, nameOffset);
        if (n->dir) {
            put16(blobs.tree, 2);
            put32(blobs.tree, uint(n->children.size()));
            put32(blobs.tree, n->children.empty() ? 0 : n->children.front()->index);
            continue;
        }
        put16(blobs.tree, n->compress ? 1 : 0);
        put16(blobs.tree, n->country);
        put16(blobs.tree, n->language);
        put32(blobs.tree, uint(blobs.payload.size()));
        std::string content = readFile(n->file);
        blobs.inputs.push_back(n->file);
        if (n->compress) {
            const ZByteArray packed = zCompress(reinterpret_cast<const uchar *>(content.data()),
                                                int(content.size()), 9);
            content.assign(packed.constData(), size_t(packed.size()));
        }
        put32(blobs.payload, uint(content.size()));
        blobs.payload += content;
    }
    return blobs;
}

void writeArray(std::ostream &out, const char *name, const std::string &bytes)
{
    out << "static const unsigned char " << name << "[] = {";
    if (bytes.empty())
        out << "\n  0";
    for (size_t i = 0; i < bytes.size(); ++i) {
        out << (i % 16 == 0 ? "\n  " : " ") << "0x";
        static const char digits[] = "0123456789abcdef";
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        out << digits[b >> 4] << digits[b & 15] << ',';
    }
    out << "\n};\n\n";
}

std::string directoryOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string escapeDep(const std::string &path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '$')
            out += '\\';
        out += c;
    }
    return out;
}

void usage(std::ostream &out)
{
    out << "usage: zorcc <list> -o <output> [--name <name>] [--binary] [--depfile <file>]\n"
           "Compiles the resource list <list> into a collection.\n"
           "  -o <output>        the file to write: C++ source, or a zres file with --binary\n"
           "  --name <name>      the collection's name, an identifier (default: resources)\n"
           "  --binary           write a zres file to register at run time\n"
           "  --depfile <file>   write the files read, as a make rule\n"
           "  --help             show this text\n"
           "  --version          show the version\n"
           "Each line of the list: <resource path> <file> [<locale> [compress]]\n";
}

} // namespace

int main(int argc, char **argv)
{
    std::string listFile, output, name = "resources", depfile;
    bool binary = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else if (arg == "--version") {
            std::cout << "zorcc " ZO_TOOL_VERSION "\n";
            return 0;
        } else if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (arg == "--name" && i + 1 < argc) {
            name = argv[++i];
        } else if (arg == "--depfile" && i + 1 < argc) {
            depfile = argv[++i];
        } else if (arg == "--binary") {
            binary = true;
        } else if (!arg.empty() && arg[0] != '-' && listFile.empty()) {
            listFile = arg;
        } else {
            std::cerr << "zorcc: unknown argument '" << arg << "'\n";
            usage(std::cerr);
            return 2;
        }
    }
    if (listFile.empty() || output.empty()) {
        usage(std::cerr);
        return 2;
    }
    for (char c : name) {
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '_')) {
            std::cerr << "zorcc: the name '" << name << "' is not an identifier\n";
            return 2;
        }
    }

    Node root;
    Blobs blobs;
    int lineNumber = 0;
    try {
        std::ifstream list(listFile);
        if (!list)
            throw Error{"cannot read '" + listFile + "'"};
        const std::string base = directoryOf(listFile);
        std::string line;
        while (std::getline(list, line)) {
            ++lineNumber;
            const size_t hash = line.find('#');
            if (hash != std::string::npos)
                line.erase(hash);
            std::istringstream fields(line);
            std::vector<std::string> f;
            for (std::string field; fields >> field;)
                f.push_back(field);
            if (f.empty())
                continue;
            if (f.size() < 2 || f.size() > 4 || (f.size() == 4 && f[3] != "compress"))
                throw Error{"expected: <resource path> <file> [<locale> [compress]]"};
            const std::string file = f[1][0] == '/' ? f[1] : base + f[1];
            addEntry(root, f[0], file, f.size() > 2 ? f[2] : std::string(), f.size() == 4);
        }
        lineNumber = 0;
        blobs = build(root);
    } catch (const Error &e) {
        std::cerr << listFile;
        if (lineNumber)
            std::cerr << ':' << lineNumber;
        std::cerr << ": Error: " << e.text << '\n';
        return 1;
    }

    std::ostringstream out;
    if (binary) {
        std::string header = "zres";
        put32(header, 1);
        const uint treeOffset = 20;
        const uint payloadOffset = treeOffset + uint(blobs.tree.size());
        const uint nameOffset = payloadOffset + uint(blobs.payload.size());
        put32(header, treeOffset);
        put32(header, payloadOffset);
        put32(header, nameOffset);
        out << header << blobs.tree << blobs.payload << blobs.names;
    } else {
        out << "// Resource collection '" << name << "', written by zorcc from " << listFile
            << ". Do not edit.\n\n#include \"corelib/io/zresource.h\"\n\n";
        writeArray(out, "zo_resource_tree", blobs.tree);
        writeArray(out, "zo_resource_names", blobs.names);
        writeArray(out, "zo_resource_payload", blobs.payload);
        out << "int zoInitResources_" << name << "()\n{\n"
            << "    zRegisterResourceData(1, zo_resource_tree, zo_resource_names, zo_resource_payload);\n"
            << "    return 1;\n}\n\n"
            << "int zoCleanupResources_" << name << "()\n{\n"
            << "    zUnregisterResourceData(1, zo_resource_tree, zo_resource_names, zo_resource_payload);\n"
            << "    return 1;\n}\n\n"
            << "namespace {\n// Registers the collection while the binary that holds it is loaded.\n"
            << "struct ZoResourceInitializer_" << name << " {\n"
            << "    ZoResourceInitializer_" << name << "() { zoInitResources_" << name << "(); }\n"
            << "    ~ZoResourceInitializer_" << name << "() { zoCleanupResources_" << name << "(); }\n"
            << "} zo_resource_initializer_" << name << ";\n}\n";
    }

    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::cerr << "zorcc: cannot write '" << output << "'\n";
        std::remove(output.c_str());
        return 1;
    }
    if (!depfile.empty()) {
        std::ofstream dep(depfile, std::ios::trunc);
        dep << escapeDep(output) << ":";
        dep << " \\\n  " << escapeDep(listFile);
        for (const std::string &in : blobs.inputs)
            dep << " \\\n  " << escapeDep(in);
        dep << '\n';
    }
    return 0;
}
