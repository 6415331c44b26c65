#ifndef ZMOC_PARSER_H
#define ZMOC_PARSER_H

// Reads a C++ header far enough to find the classes and namespaces marked for the
// meta-object system and what their markers declare. Not a C++ front end: declarations
// outside marked scopes are skipped by balancing brackets.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zmoc {

struct Error : std::runtime_error
{
    Error(int l, const std::string &message) : std::runtime_error(message), line(l) {}
    int line;
};

struct Token
{
    enum Kind { Identifier, Number, String, Char, Punct };
    Kind kind;
    std::string text;
    int line;
};

std::vector<Token> tokenize(const std::string &source);

struct ArgumentDef
{
    std::string type;    // normalised
    std::string rawType; // as written, for member-function pointer types
    std::string name;
    bool hasDefault = false;
};

struct FunctionDef
{
    enum Kind { Method, Signal, Slot, Constructor };
    Kind kind = Method;
    int access = 2; // 0 private, 1 protected, 2 public
    std::string name;
    std::string returnType;    // normalised; empty for constructors
    std::string rawReturnType; // as written
    std::vector<ArgumentDef> arguments;
    int argc = 0; // arguments used by this entry (fewer than arguments.size() when cloned)
    bool cloned = false;
    bool isConst = false;
    bool privateSignal = false; // a trailing ZPrivateSignal tag, not part of the signature
    int revision = 0;
    int line = 0;
};

struct PropertyDef
{
    std::string name, type, read, write, reset, notify, member;
    std::string designable = "true", scriptable = "true", stored = "true", editable = "true",
                user = "false";
    bool constant = false, final = false;
    int revision = 0;
    int notifyIndex = -1; // own method index of the notify signal
    bool isEnum = false;
    int line = 0;
};

struct EnumDef
{
    std::string name;    // enumerator name in the tables (the flags name for Z_FLAGS)
    std::string cppName; // the C++ enumeration that holds the keys
    std::vector<std::string> keys;
    bool isFlag = false;
    bool isScoped = false; // enum class: keys are qualified by the enumeration
};

struct ClassDef
{
    enum Kind { Object, Gadget, Namespace };
    Kind kind = Gadget;
    bool marked = false;
    std::string qualifiedName; // "Outer::Inner", no leading "::"
    std::string simpleName;
    std::string superClass;    // as written, may be empty
    std::vector<std::string> otherPublicBases; // later public bases, answered by zo_metacast
    int line = 0;

    std::vector<FunctionDef> methods; // signals, then slots, then invokable methods; clones expanded
    std::vector<FunctionDef> constructors;
    std::vector<PropertyDef> properties;
    std::vector<EnumDef> enums;
    std::vector<std::pair<std::string, std::string>> classInfos;
    // Z_PLUGIN_METADATA(IID "..." [FILE "..."]): the interface and the metadata file.
    bool isPlugin = false;
    std::string pluginIID, pluginFile;
    int pluginLine = 0;

    int signalCount = 0;

    // Parsing state: every enumeration of the scope, the flag aliases and the markers
    // waiting for their enumerations.
    std::map<std::string, EnumDef> declaredEnums;
    std::map<std::string, std::string> flagAliases;
    std::vector<std::pair<std::string, bool>> enumMarkers; // name, isFlag
    std::vector<std::pair<std::string, int>> enumMarkerLines;
};

// Marked classes and namespaces of the header, in order of appearance. Throws Error.
std::vector<ClassDef> parse(const std::string &source);

} // namespace zmoc

#endif // ZMOC_PARSER_H
