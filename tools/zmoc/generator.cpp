#include "generator.h"

#include "corelib/kernel/zmetatypelist.h"

#include <map>
#include <sstream>

namespace zmoc {

namespace {

// Built-in type names map to the registry's enumerators, from the one type table.
struct BuiltinName { const char *name; const char *enumerator; int id; };
#define ZMOC_BUILTIN(Enumerator, Id, Name, CppType, Flags, Kind) { Name, #Enumerator, Id },
const BuiltinName builtins[] = { Z_FOR_EACH_BUILTIN_METATYPE(ZMOC_BUILTIN) };
#undef ZMOC_BUILTIN
struct AliasName { const char *name; int id; };
#define ZMOC_ALIAS(Name, Id) { Name, Id },
const AliasName aliases[] = { Z_FOR_EACH_METATYPE_ALIAS(ZMOC_ALIAS) };
#undef ZMOC_ALIAS

const char *builtinEnumerator(const std::string &type)
{
    int id = 0;
    for (const AliasName &a : aliases) {
        if (type == a.name)
            id = a.id;
    }
    for (const BuiltinName &b : builtins) {
        if (id ? b.id == id : type == b.name)
            return b.enumerator;
    }
    return nullptr;
}

// Method flags and property flags of the tables.
enum : unsigned {
    AccessPublic = 0x02,
    MethodSignal = 0x04,
    MethodSlot = 0x08,
    MethodConstructor = 0x0c,
    MethodCloned = 0x20,
    MethodRevisioned = 0x80,

    Readable = 0x1,
    Writable = 0x2,
    Resettable = 0x4,
    EnumOrFlag = 0x8,
    StdCppSet = 0x100,
    Constant = 0x400,
    Final = 0x800,
    Designable = 0x1000,
    ResolveDesignable = 0x2000,
    Scriptable = 0x4000,
    ResolveScriptable = 0x8000,
    Stored = 0x10000,
    ResolveStored = 0x20000,
    Editable = 0x40000,
    ResolveEditable = 0x80000,
    User = 0x100000,
    ResolveUser = 0x200000,
    Notify = 0x400000,
    Revisioned = 0x800000
};

std::string hex(unsigned v)
{
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}

// The characters of a string literal: printable ASCII as is, the rest in octal (never
// more than three digits, so a following digit cannot join the escape).
std::string escaped(const std::string &s)
{
    std::string r;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\' && c != '?') {
            r += c;
        } else {
            const char digits[] = { '\\', char('0' + (u >> 6)), char('0' + ((u >> 3) & 7)),
                                    char('0' + (u & 7)), 0 };
            r += digits;
        }
    }
    return r;
}

std::string cIdentifier(const std::string &qualified)
{
    std::string id;
    for (char c : qualified)
        id += c == ':' ? '_' : c;
    return id;
}

// The value type behind a normalised type, usable as a pointer target.
std::string storageType(const std::string &type)
{
    if (!type.empty() && type.back() == '&')
        return type.substr(0, type.size() - 1);
    return type;
}

unsigned boolAttribute(const std::string &value, unsigned on, unsigned resolve)
{
    if (value == "true")
        return on;
    if (value == "false")
        return 0;
    return resolve;
}

class ClassGenerator
{
public:
    ClassGenerator(const ClassDef &c, std::ostream &o) : cdef(c), out(o), cid(cIdentifier(c.qualifiedName)) {}

    void run()
    {
        buildTables();
        writeTables();
        writeRecord();
        if (cdef.kind != ClassDef::Namespace)
            writeStaticMetacall();
        if (cdef.kind == ClassDef::Object)
            writeObjectMembers();
    }

private:
    const ClassDef &cdef;
    std::ostream &out;
    const std::string cid;

    std::vector<std::string> strings;
    std::map<std::string, int> stringIndex;
    std::vector<std::string> data; // expressions, one per integer
    std::vector<std::string> comments; // a comment before position i, or empty
    std::vector<bool> rowStarts;       // position i begins an entry
    bool pendingRow = true;

    void row() { pendingRow = true; }

    int str(const std::string &s)
    {
        const auto it = stringIndex.find(s);
        if (it != stringIndex.end())
            return it->second;
        const int i = int(strings.size());
        strings.push_back(s);
        stringIndex[s] = i;
        return i;
    }

    std::string typeWord(const std::string &type)
    {
        if (const char *e = builtinEnumerator(type))
            return std::string("ZMetaType::") + e;
        return "0x80000000u | " + std::to_string(str(type));
    }

    void put(const std::string &v, const char *comment = nullptr)
    {
        comments.push_back(comment ? comment : "");
        rowStarts.push_back(pendingRow || comment);
        pendingRow = false;
        data.push_back(v);
    }
    void put(int v, const char *comment = nullptr) { put(std::to_string(v), comment); }

    static unsigned methodFlags(const FunctionDef &f)
    {
        unsigned flags = 0;
        switch (f.kind) {
        case FunctionDef::Signal: flags = AccessPublic | MethodSignal; break;
        case FunctionDef::Slot: flags = unsigned(f.access) | MethodSlot; break;
        case FunctionDef::Method: flags = unsigned(f.access); break;
        case FunctionDef::Constructor: flags = unsigned(f.access) | MethodConstructor; break;
        }
        if (f.cloned)
            flags |= MethodCloned;
        if (f.revision)
            flags |= MethodRevisioned;
        return flags;
    }

    unsigned propertyFlags(const PropertyDef &p) const
    {
        unsigned f = 0;
        if (!p.read.empty() || !p.member.empty())
            f |= Readable;
        if (!p.write.empty() || (!p.member.empty() && !p.constant))
            f |= Writable;
        if (!p.reset.empty())
            f |= Resettable;
        if (p.isEnum)
            f |= EnumOrFlag;
        if (!p.write.empty() && !p.name.empty()) {
            std::string setter = "set" + p.name;
            setter[3] = char(std::toupper(static_cast<unsigned char>(setter[3])));
            if (p.write == setter)
                f |= StdCppSet;
        }
        if (p.constant)
            f |= Constant;
        if (p.final)
            f |= Final;
        f |= boolAttribute(p.designable, Designable, ResolveDesignable);
        f |= boolAttribute(p.scriptable, Scriptable, ResolveScriptable);
        f |= boolAttribute(p.stored, Stored, ResolveStored);
        // Editable is always left to be resolved.
        f |= ResolveEditable;
        f |= boolAttribute(p.user, User, ResolveUser);
        if (p.notifyIndex >= 0)
            f |= Notify;
        if (p.revision)
            f |= Revisioned;
        return f;
    }

    void buildTables()
    {
        str(cdef.qualifiedName);
        const int methodCount = int(cdef.methods.size());
        const int constructorCount = int(cdef.constructors.size());
        const int propertyCount = int(cdef.properties.size());
        const int enumCount = int(cdef.enums.size());
        const int classInfoCount = int(cdef.classInfos.size());

        bool methodRevisions = false;
        for (const FunctionDef &f : cdef.methods)
            methodRevisions = methodRevisions || f.revision;
        bool notifies = false, propertyRevisions = false;
        for (const PropertyDef &p : cdef.properties) {
            notifies = notifies || p.notifyIndex >= 0;
            propertyRevisions = propertyRevisions || p.revision;
        }

        int pos = 14;
        const int classInfoData = classInfoCount ? pos : 0;
        pos += 2 * classInfoCount;
        const int methodData = methodCount ? pos : 0;
        pos += 5 * methodCount + (methodRevisions ? methodCount : 0);
        std::vector<int> parameterPos;
        for (const FunctionDef &f : cdef.methods) {
            parameterPos.push_back(pos);
            pos += 1 + 2 * f.argc;
        }
        for (const FunctionDef &f : cdef.constructors) {
            parameterPos.push_back(pos);
            pos += 1 + 2 * f.argc;
        }
        const int propertyData = propertyCount ? pos : 0;
        pos += 3 * propertyCount + (notifies ? propertyCount : 0)
               + (propertyRevisions ? propertyCount : 0);
        const int enumeratorData = enumCount ? pos : 0;
        pos += 4 * enumCount;
        std::vector<int> keyPos;
        for (const EnumDef &e : cdef.enums) {
            keyPos.push_back(pos);
            pos += 2 * int(e.keys.size());
        }
        const int constructorData = constructorCount ? pos : 0;

        put(7, "header: revision, class name, class info, methods, properties, enumerators, "
               "constructors, flags, signal count");
        const int header[] = { 0, classInfoCount, classInfoData, methodCount, methodData,
                               propertyCount, propertyData, enumCount, enumeratorData,
                               constructorCount, constructorData, 0, cdef.signalCount };
        for (int v : header)
            put(v);

        for (size_t i = 0; i < cdef.classInfos.size(); ++i) {
            row();
            put(str(cdef.classInfos[i].first), i ? nullptr : "classinfo: key, value");
            put(str(cdef.classInfos[i].second));
        }

        const int empty = str("");
        for (size_t i = 0; i < cdef.methods.size(); ++i) {
            const FunctionDef &f = cdef.methods[i];
            row();
            put(str(f.name), i ? nullptr : "methods: name, argc, parameters, tag, flags");
            put(f.argc);
            put(parameterPos[i]);
            put(empty);
            put(hex(methodFlags(f)));
        }
        if (methodRevisions) {
            for (size_t i = 0; i < cdef.methods.size(); ++i)
                put(cdef.methods[i].revision, i ? nullptr : "method revisions");
        }

        bool first = true;
        auto parameters = [&](const FunctionDef &f) {
            row();
            put(f.kind == FunctionDef::Constructor ? "0x80000000u | " + std::to_string(empty)
                                                   : typeWord(f.returnType),
                first ? "parameters: return type, types, names" : nullptr);
            first = false;
            for (int a = 0; a < f.argc; ++a)
                put(typeWord(f.arguments[size_t(a)].type));
            for (int a = 0; a < f.argc; ++a)
                put(str(f.arguments[size_t(a)].name));
        };
        for (const FunctionDef &f : cdef.methods)
            parameters(f);
        for (const FunctionDef &f : cdef.constructors)
            parameters(f);

        for (size_t i = 0; i < cdef.properties.size(); ++i) {
            const PropertyDef &p = cdef.properties[i];
            row();
            put(str(p.name), i ? nullptr : "properties: name, type, flags");
            put(typeWord(p.type));
            put(hex(propertyFlags(p)));
        }
        if (notifies) {
            for (size_t i = 0; i < cdef.properties.size(); ++i)
                put(std::max(cdef.properties[i].notifyIndex, 0), i ? nullptr : "notify signals");
        }
        if (propertyRevisions) {
            for (size_t i = 0; i < cdef.properties.size(); ++i)
                put(cdef.properties[i].revision, i ? nullptr : "property revisions");
        }

        for (size_t i = 0; i < cdef.enums.size(); ++i) {
            const EnumDef &e = cdef.enums[i];
            row();
            put(str(e.name), i ? nullptr : "enums: name, flags, count, data");
            put(e.isFlag ? 1 : 0);
            put(int(e.keys.size()));
            put(keyPos[i]);
        }
        for (size_t i = 0; i < cdef.enums.size(); ++i) {
            const EnumDef &e = cdef.enums[i];
            const std::string scope = cdef.qualifiedName + "::" + (e.isScoped ? e.cppName + "::" : "");
            for (size_t k = 0; k < e.keys.size(); ++k) {
                row();
                put(str(e.keys[k]), k ? nullptr : "enum data: key, value");
                put("uint(" + scope + e.keys[k] + ")");
            }
        }

        for (size_t i = 0; i < cdef.constructors.size(); ++i) {
            const FunctionDef &f = cdef.constructors[i];
            row();
            put(str(f.name), i ? nullptr : "constructors: name, argc, parameters, tag, flags");
            put(f.argc);
            put(parameterPos[cdef.methods.size() + i]);
            put(empty);
            put(hex(methodFlags(f)));
        }
        put(0, "end of data");
    }

    void writeTables()
    {
        out << "\n// " << cdef.qualifiedName << "\n\n";
        out << "namespace {\n\n";
        size_t chars = 0;
        for (const std::string &s : strings)
            chars += s.size() + 1;
        out << "struct zo_meta_stringdata_" << cid << "_t {\n"
            << "    ZByteArrayData data[" << strings.size() << "];\n"
            << "    char stringdata[" << chars << "];\n"
            << "};\n";
        out << "#define ZO_META_LITERAL(idx, ofs, len) Z_META_STRING_HEADER(len, \\\n"
            << "    zptrdiff(offsetof(zo_meta_stringdata_" << cid << "_t, stringdata) + ofs \\\n"
            << "        - idx * sizeof(ZByteArrayData)))\n";
        out << "const zo_meta_stringdata_" << cid << "_t zo_meta_stringdata_" << cid << " = {\n    {\n";
        size_t offset = 0;
        for (size_t i = 0; i < strings.size(); ++i) {
            out << "        ZO_META_LITERAL(" << i << ", " << offset << ", " << strings[i].size() << ")"
                << (i + 1 < strings.size() ? "," : "") << " // \"" << escaped(strings[i]) << "\"\n";
            offset += strings[i].size() + 1;
        }
        out << "    },\n";
        // Each string ends with a zero; the last one's is the literal's own.
        for (size_t i = 0; i < strings.size(); ++i)
            out << "    \"" << escaped(strings[i]) << (i + 1 < strings.size() ? "\\0" : "") << "\"\n";
        out << "};\n#undef ZO_META_LITERAL\n\n";

        out << "const uint zo_meta_data_" << cid << "[] = {\n";
        for (size_t i = 0; i < data.size(); ++i) {
            if (rowStarts[i] && i)
                out << "\n";
            if (!comments[i].empty())
                out << "    // " << comments[i] << "\n";
            out << (rowStarts[i] ? "    " : " ") << data[i] << ",";
        }
        out << "\n};\n\n} // namespace\n\n";
    }

    std::string superRecord() const
    {
        if (cdef.superClass.empty())
            return "nullptr";
        return "&" + cdef.superClass + "::staticMetaObject";
    }

    void writeRecord()
    {
        out << "const ZMetaObject " << cdef.qualifiedName << "::staticMetaObject = { {\n"
            << "    " << superRecord() << ",\n"
            << "    zo_meta_stringdata_" << cid << ".data,\n"
            << "    zo_meta_data_" << cid << ",\n"
            << "    " << (cdef.kind == ClassDef::Namespace ? "nullptr" : cdef.qualifiedName + "::zo_static_metacall")
            << ",\n"
            << "    nullptr,\n"
            << "    nullptr\n"
            << "} };\n\n";
    }

    static std::string argumentList(const FunctionDef &f)
    {
        std::string args;
        for (int a = 0; a < f.argc; ++a) {
            if (a)
                args += ", ";
            args += "*reinterpret_cast<" + storageType(f.arguments[size_t(a)].type) + " *>(_a["
                    + std::to_string(a + 1) + "])";
        }
        if (f.privateSignal)
            args += f.argc ? ", ZPrivateSignal()" : "ZPrivateSignal()";
        return args;
    }

    std::string self() const
    {
        return cdef.kind == ClassDef::Object
                   ? "static_cast<" + cdef.qualifiedName + " *>(_o)"
                   : "reinterpret_cast<" + cdef.qualifiedName + " *>(_o)";
    }

    void writeStaticMetacall()
    {
        const std::string &cls = cdef.qualifiedName;
        out << "void " << cls << "::zo_static_metacall(ZObject *_o, ZMetaObject::Call _c, int _id, void **_a)\n{\n";
        bool any = false;
        auto branch = [&](const char *call) {
            out << (any ? "    } else if (_c == ZMetaObject::" : "    if (_c == ZMetaObject::") << call << ") {\n";
            any = true;
        };

        if (!cdef.constructors.empty()) {
            branch("CallCreateInstance");
            out << "        switch (_id) {\n";
            for (size_t i = 0; i < cdef.constructors.size(); ++i) {
                const FunctionDef &f = cdef.constructors[i];
                out << "        case " << i << ": {\n"
                    << "            " << cls << " *_r = new " << cls << "(" << argumentList(f) << ");\n"
                    << "            if (_a[0])\n"
                    << "                *reinterpret_cast<"
                    << (cdef.kind == ClassDef::Object ? "ZObject" : "void") << " **>(_a[0]) = _r;\n"
                    << "        } break;\n";
            }
            out << "        default: break;\n        }\n";
        }

        if (!cdef.methods.empty()) {
            branch("CallInvoke");
            out << "        " << cls << " *_t = " << self() << ";\n"
                << "        (void)_t;\n"
                << "        switch (_id) {\n";
            for (size_t i = 0; i < cdef.methods.size(); ++i) {
                const FunctionDef &f = cdef.methods[i];
                const std::string call = "_t->" + f.name + "(" + argumentList(f) + ")";
                if (f.returnType == "void") {
                    out << "        case " << i << ": " << call << "; break;\n";
                } else {
                    const std::string r = storageType(f.returnType);
                    out << "        case " << i << ": {\n"
                        << "            " << r << " _r = " << call << ";\n"
                        << "            if (_a[0])\n"
                        << "                *reinterpret_cast<" << r << " *>(_a[0]) = std::move(_r);\n"
                        << "        } break;\n";
                }
            }
            out << "        default: break;\n        }\n";
            branch("CallRegisterArgumentType");
            out << "        *reinterpret_cast<int *>(_a[0]) = -1;\n";
        }

        if (cdef.signalCount) {
            branch("CallSignalIndex");
            out << "        int *result = reinterpret_cast<int *>(_a[0]);\n";
            for (int i = 0; i < cdef.signalCount; ++i) {
                const FunctionDef &f = cdef.methods[size_t(i)];
                if (f.cloned)
                    continue;
                std::string params;
                for (size_t a = 0; a < f.arguments.size(); ++a)
                    params += (a ? ", " : "") + f.arguments[a].rawType;
                if (f.privateSignal)
                    params += f.arguments.empty() ? "ZPrivateSignal" : ", ZPrivateSignal";
                out << "        {\n"
                    << "            typedef " << f.rawReturnType << " (" << cls << "::*_f)(" << params << ")"
                    << (f.isConst ? " const" : "") << ";\n"
                    << "            if (*reinterpret_cast<_f *>(_a[1]) == static_cast<_f>(&" << cls
                    << "::" << f.name << ")) {\n"
                    << "                *result = " << i << ";\n"
                    << "                return;\n"
                    << "            }\n"
                    << "        }\n";
            }
        }

        if (!cdef.properties.empty()) {
            writePropertyBranch(branch, "CallReadProperty", [&](const PropertyDef &p) -> std::string {
                const std::string t = "*reinterpret_cast<" + p.type + " *>(_v)";
                return t + " = _t->" + (p.read.empty() ? p.member : p.read + "()") + ";";
            });
            writePropertyBranch(branch, "CallWriteProperty", [&](const PropertyDef &p) -> std::string {
                const std::string v = "*reinterpret_cast<" + p.type + " *>(_v)";
                if (!p.write.empty())
                    return "_t->" + p.write + "(" + v + ");";
                if (p.member.empty() || p.constant)
                    return std::string();
                std::string s = "if (_t->" + p.member + " != " + v + ") { _t->" + p.member + " = " + v + ";";
                if (!p.notify.empty() && cdef.kind == ClassDef::Object)
                    s += " _t->" + p.notify + "();";
                return s + " }";
            });
            writePropertyBranch(branch, "CallResetProperty", [&](const PropertyDef &p) -> std::string {
                return p.reset.empty() ? std::string() : "_t->" + p.reset + "();";
            });
            struct Query { const char *call; std::string PropertyDef::*attr; };
            const Query queries[] = { { "CallQueryDesignable", &PropertyDef::designable },
                                      { "CallQueryScriptable", &PropertyDef::scriptable },
                                      { "CallQueryStored", &PropertyDef::stored },
                                      { "CallQueryEditable", &PropertyDef::editable },
                                      { "CallQueryUser", &PropertyDef::user } };
            for (const Query &q : queries) {
                writePropertyBranch(branch, q.call, [&](const PropertyDef &p) -> std::string {
                    const std::string &v = p.*(q.attr);
                    if (v == "true" || v == "false")
                        return std::string();
                    return "*reinterpret_cast<bool *>(_a[0]) = _t->" + v + "();";
                });
            }
            branch("CallRegisterPropertyType");
            out << "        *reinterpret_cast<int *>(_a[0]) = -1;\n";
        }
        if (any)
            out << "    }\n";
        out << "    (void)_o;\n    (void)_c;\n    (void)_id;\n    (void)_a;\n}\n\n";
    }

    template <typename Branch, typename Statement>
    void writePropertyBranch(Branch &branch, const char *call, Statement statement)
    {
        std::vector<std::pair<size_t, std::string>> cases;
        for (size_t i = 0; i < cdef.properties.size(); ++i) {
            const std::string s = statement(cdef.properties[i]);
            if (!s.empty())
                cases.push_back({ i, s });
        }
        if (cases.empty())
            return;
        branch(call);
        out << "        " << cdef.qualifiedName << " *_t = " << self() << ";\n"
            << "        void *_v = _a[0];\n"
            << "        (void)_v;\n"
            << "        switch (_id) {\n";
        for (const auto &c : cases)
            out << "        case " << c.first << ": " << c.second << " break;\n";
        out << "        default: break;\n        }\n";
    }

    void writeObjectMembers()
    {
        const std::string &cls = cdef.qualifiedName;
        const std::string super = cdef.superClass;
        const size_t methods = cdef.methods.size();
        const size_t properties = cdef.properties.size();

        out << "const ZMetaObject *" << cls << "::metaObject() const\n{\n"
            << "    return ZObject::d_ptr->dynamicMeta ? ZObject::d_ptr->dynamicMetaObject() : &staticMetaObject;\n"
            << "}\n\n";

        out << "void *" << cls << "::zo_metacast(const char *_clname)\n{\n"
            << "    if (!_clname)\n        return nullptr;\n"
            << "    if (!std::strcmp(_clname, zo_meta_stringdata_" << cid << ".stringdata))\n"
            << "        return static_cast<void *>(this);\n";
        for (const std::string &base : cdef.otherPublicBases)
            out << "    if (!std::strcmp(_clname, \"" << base << "\"))\n"
                << "        return static_cast<" << base << " *>(this);\n";
        if (super.empty())
            out << "    return nullptr;\n}\n\n";
        else
            out << "    return " << super << "::zo_metacast(_clname);\n}\n\n";

        out << "int " << cls << "::zo_metacall(ZMetaObject::Call _c, int _id, void **_a)\n{\n";
        if (!super.empty())
            out << "    _id = " << super << "::zo_metacall(_c, _id, _a);\n"
                << "    if (_id < 0)\n        return _id;\n";
        out << "    if (_c == ZMetaObject::CallInvoke || _c == ZMetaObject::CallRegisterArgumentType) {\n"
            << "        if (_id < " << methods << ")\n"
            << "            zo_static_metacall(this, _c, _id, _a);\n"
            << "        _id -= " << methods << ";\n"
            << "    } else if (_c == ZMetaObject::CallReadProperty || _c == ZMetaObject::CallWriteProperty\n"
            << "               || _c == ZMetaObject::CallResetProperty || _c == ZMetaObject::CallRegisterPropertyType\n"
            << "               || (_c >= ZMetaObject::CallQueryDesignable && _c <= ZMetaObject::CallQueryUser)) {\n"
            << "        if (_id < " << properties << ")\n"
            << "            zo_static_metacall(this, _c, _id, _a);\n"
            << "        _id -= " << properties << ";\n"
            << "    }\n"
            << "    return _id;\n}\n\n";

        for (int i = 0; i < cdef.signalCount; ++i) {
            const FunctionDef &f = cdef.methods[size_t(i)];
            if (f.cloned)
                continue;
            out << "void " << cls << "::" << f.name << "(";
            for (size_t a = 0; a < f.arguments.size(); ++a)
                out << (a ? ", " : "") << f.arguments[a].rawType << " _t" << a + 1;
            if (f.privateSignal)
                out << (f.arguments.empty() ? "ZPrivateSignal" : ", ZPrivateSignal");
            out << ")" << (f.isConst ? " const" : "") << "\n{\n";
            if (f.arguments.empty()) {
                out << "    ZMetaObject::activate(const_cast<" << cls << " *>(this), &staticMetaObject, " << i
                    << ", nullptr);\n}\n\n";
                continue;
            }
            out << "    void *_a[] = { nullptr";
            for (size_t a = 0; a < f.arguments.size(); ++a)
                out << ", const_cast<void *>(reinterpret_cast<const void *>(&_t" << a + 1 << "))";
            out << " };\n"
                << "    ZMetaObject::activate(const_cast<" << cls << " *>(this), &staticMetaObject, " << i
                << ", _a);\n}\n\n";
        }
    }
};

} // namespace

std::string generate(const std::vector<ClassDef> &classes, const std::string &includeName)
{
    std::ostringstream out;
    out << "// Meta-object code written by zmoc from \"" << includeName << "\". Do not edit.\n\n"
        << "#include \"" << includeName << "\"\n"
        << "#include \"corelib/kernel/zmetaobject.h\"\n"
        << "#include \"corelib/kernel/zmetatype.h\"\n\n"
        << "#include <cstddef>\n#include <cstring>\n#include <utility>\n";
    for (const ClassDef &c : classes) {
        ClassGenerator g(c, out);
        g.run();
    }
    return out.str();
}

} // namespace zmoc
