#include "parser.h"

#include "corelib/kernel/zmetaobjectnormalize_p.h"

#include <cctype>
#include <cstring>

namespace zmoc {

namespace {

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct StringOut
{
    std::string s;
    StringOut() {}
    StringOut(const char *p, int n) : s(p, size_t(n)) {}
    void append(const char *p, int n) { s.append(p, size_t(n)); }
    void append(char c) { s.push_back(c); }
    void prepend(const char *p, int n) { s.insert(0, p, size_t(n)); }
    void remove(int pos, int n) { s.erase(size_t(pos), size_t(n)); }
    void reserve(int n) { s.reserve(size_t(n)); }
    const char *data() const { return s.c_str(); }
    int size() const { return int(s.size()); }
};

std::string normalizedType(const std::string &type)
{
    return ZMetaObjectNormalize::normalizedType<StringOut>(type.c_str()).s;
}

std::string join(const std::vector<Token> &tokens, size_t from, size_t to)
{
    std::string result;
    for (size_t i = from; i < to; ++i) {
        if (i != from)
            result += ' ';
        result += tokens[i].text;
    }
    return result;
}

} // namespace

std::vector<Token> tokenize(const std::string &src)
{
    std::vector<Token> tokens;
    const size_t n = src.size();
    size_t i = 0;
    int line = 1;
    bool lineStart = true;
    while (i < n) {
        const char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            i += 2;
            while (i < n && !(src[i] == '*' && i + 1 < n && src[i + 1] == '/')) {
                if (src[i] == '\n')
                    ++line;
                ++i;
            }
            i = i < n ? i + 2 : n;
            continue;
        }
        if (c == '#' && lineStart) {
            // Preprocessor lines, with their continuations, are not declarations.
            while (i < n && src[i] != '\n') {
                if (src[i] == '\\' && i + 1 < n && src[i + 1] == '\n') {
                    ++line;
                    ++i;
                } else if (src[i] == '/' && i + 1 < n && src[i + 1] == '*') {
                    i += 2;
                    while (i < n && !(src[i] == '*' && i + 1 < n && src[i + 1] == '/')) {
                        if (src[i] == '\n')
                            ++line;
                        ++i;
                    }
                    if (i < n)
                        ++i;
                }
                ++i;
            }
            continue;
        }
        lineStart = false;
        const size_t start = i;
        if (isIdentStart(c)) {
            while (i < n && isIdentChar(src[i]))
                ++i;
            tokens.push_back({ Token::Identifier, src.substr(start, i - start), line });
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            while (i < n && (isIdentChar(src[i]) || src[i] == '.' || src[i] == '\''))
                ++i;
            tokens.push_back({ Token::Number, src.substr(start, i - start), line });
        } else if (c == '"' || c == '\'') {
            const int startLine = line;
            ++i;
            while (i < n && src[i] != c && src[i] != '\n') {
                if (src[i] == '\\' && i + 1 < n)
                    ++i;
                ++i;
            }
            if (i >= n || src[i] != c)
                throw Error(startLine, "Unterminated literal");
            ++i;
            tokens.push_back({ c == '"' ? Token::String : Token::Char, src.substr(start, i - start),
                               startLine });
        } else if (c == ':' && i + 1 < n && src[i + 1] == ':') {
            i += 2;
            tokens.push_back({ Token::Punct, "::", line });
        } else {
            ++i;
            tokens.push_back({ Token::Punct, std::string(1, c), line });
        }
    }
    return tokens;
}

namespace {

class Parser
{
public:
    explicit Parser(std::vector<Token> t) : tokens(std::move(t)) {}

    std::vector<ClassDef> run()
    {
        parseScope(std::string(), nullptr);
        if (index < tokens.size())
            throw Error(tokens[index].line, "Unbalanced '}'");
        return classes;
    }

private:
    std::vector<Token> tokens;
    size_t index = 0;
    std::vector<ClassDef> classes;

    bool atEnd() const { return index >= tokens.size(); }
    int line() const
    {
        if (tokens.empty())
            return 1;
        return tokens[index < tokens.size() ? index : tokens.size() - 1].line;
    }
    bool test(const char *text) const { return !atEnd() && tokens[index].text == text; }
    bool accept(const char *text)
    {
        if (!test(text))
            return false;
        ++index;
        return true;
    }
    const Token &next()
    {
        if (atEnd())
            throw Error(line(), "Unexpected end of file");
        return tokens[index++];
    }
    void expect(const char *text)
    {
        if (!accept(text))
            throw Error(line(), std::string("Parse error: expected '") + text + "'");
    }
    std::string identifier()
    {
        const Token &t = next();
        if (t.kind != Token::Identifier)
            throw Error(t.line, "Parse error: expected an identifier at '" + t.text + "'");
        return t.text;
    }

    // Skips a bracketed group whose opening bracket was just consumed.
    void skipGroup(const char *open, const char *close)
    {
        int depth = 1;
        const int startLine = line();
        while (depth) {
            if (atEnd())
                throw Error(startLine, std::string("Unbalanced '") + open + "'");
            const Token &t = tokens[index++];
            if (t.kind != Token::Punct)
                continue;
            if (t.text == open)
                ++depth;
            else if (t.text == close)
                --depth;
        }
    }

    // Skips to the end of the current declaration: a ";" or a closing brace group at
    // depth 0, whichever comes first; stops before a "}" that closes the scope.
    void skipDeclaration()
    {
        while (!atEnd()) {
            const Token &t = tokens[index];
            if (t.text == ";") {
                ++index;
                return;
            }
            if (t.text == "}")
                return;
            ++index;
            if (t.text == "{") {
                skipGroup("{", "}");
                accept(";");
                return;
            }
            if (t.text == "(")
                skipGroup("(", ")");
        }
    }

    // The tokens inside "(...)" after a marker; index ends after ")".
    std::vector<Token> markerArguments()
    {
        expect("(");
        const size_t begin = index;
        skipGroup("(", ")");
        return std::vector<Token>(tokens.begin() + long(begin), tokens.begin() + long(index - 1));
    }

    void parseScope(const std::string &scope, ClassDef *ns)
    {
        while (!atEnd()) {
            const Token &t = tokens[index];
            if (t.text == "}")
                return;
            ++index;
            if (t.kind == Token::Punct) {
                if (t.text == "{")
                    skipGroup("{", "}");
                else if (t.text == "(")
                    skipGroup("(", ")");
                continue;
            }
            if (t.kind != Token::Identifier)
                continue;
            if (t.text == "namespace") {
                parseNamespace(scope);
            } else if (t.text == "extern" && !atEnd() && tokens[index].kind == Token::String) {
                ++index;
                if (accept("{")) {
                    parseScope(scope, ns);
                    expect("}");
                }
            } else if (t.text == "class" || t.text == "struct") {
                parseClassHead(scope, t.text == "struct", t.line);
            } else if (t.text == "enum") {
                EnumDef e;
                if (parseEnum(&e) && ns)
                    ns->declaredEnums[e.name] = e;
            } else if (t.text == "template") {
                if (accept("<"))
                    skipAngles();
                skipDeclaration();
            } else if (t.text == "Z_NAMESPACE") {
                if (!ns)
                    throw Error(t.line, "Z_NAMESPACE outside a namespace");
                ns->marked = true;
                ns->line = t.line;
            } else if (t.text == "Z_OBJECT" || t.text == "Z_GADGET") {
                throw Error(t.line, t.text + " outside a class declaration");
            } else if (ns && parseScopeMarker(t, ns)) {
            } else if (t.text == "Z_SIGNALS" || t.text == "Z_SLOTS" || t.text == "Z_INVOKABLE"
                       || t.text == "Z_PROPERTY") {
                throw Error(t.line, t.text + " outside a class declaration");
            }
        }
    }

    void skipAngles()
    {
        int depth = 1;
        while (depth && !atEnd()) {
            const Token &t = next();
            if (t.text == "<")
                ++depth;
            else if (t.text == ">")
                --depth;
            else if (t.text == "(")
                skipGroup("(", ")");
        }
    }

    void parseNamespace(const std::string &scope)
    {
        std::string name;
        while (!atEnd() && (tokens[index].kind == Token::Identifier || test("::"))) {
            if (test("::"))
                name += "::";
            else if (tokens[index].text != "inline")
                name += tokens[index].text;
            ++index;
        }
        if (!accept("{")) {
            skipDeclaration(); // alias
            return;
        }
        ClassDef ns;
        ns.kind = ClassDef::Namespace;
        ns.simpleName = name;
        ns.qualifiedName = name.empty() ? scope : (scope.empty() ? name : scope + "::" + name);
        const size_t slot = classes.size();
        parseScope(ns.qualifiedName, &ns);
        expect("}");
        if (ns.marked) {
            if (name.empty())
                throw Error(ns.line, "Z_NAMESPACE in an anonymous namespace");
            finishEnums(&ns);
            classes.insert(classes.begin() + long(slot), std::move(ns));
        }
    }

    // Z_ENUM, Z_FLAGS, Z_CLASSINFO and Z_DECLARE_FLAGS, in a class or a namespace.
    bool parseScopeMarker(const Token &t, ClassDef *def)
    {
        if (t.text == "Z_ENUM" || t.text == "Z_FLAGS") {
            const std::vector<Token> args = markerArguments();
            for (const Token &a : args) {
                if (a.kind == Token::Identifier) {
                    def->enumMarkers.push_back({ a.text, t.text == "Z_FLAGS" });
                    def->enumMarkerLines.push_back({ a.text, t.line });
                } else if (a.text != "," && a.text != "::") {
                    throw Error(t.line, "Parse error in " + t.text);
                }
            }
            return true;
        }
        if (t.text == "Z_CLASSINFO") {
            const std::vector<Token> args = markerArguments();
            if (args.size() != 3 || args[0].kind != Token::String || args[1].text != ","
                || args[2].kind != Token::String)
                throw Error(t.line, "Z_CLASSINFO takes two string literals");
            def->classInfos.push_back({ unquote(args[0]), unquote(args[2]) });
            return true;
        }
        if (t.text == "Z_PLUGIN_METADATA") {
            const std::vector<Token> args = markerArguments();
            if (def->kind == ClassDef::Namespace)
                throw Error(t.line, "Z_PLUGIN_METADATA outside a class");
            size_t i = 0;
            while (i < args.size()) {
                if (i + 1 >= args.size() || args[i].kind != Token::Identifier
                    || args[i + 1].kind != Token::String
                    || (args[i].text != "IID" && args[i].text != "FILE"))
                    throw Error(t.line, "Z_PLUGIN_METADATA takes IID \"...\" and FILE \"...\"");
                (args[i].text == "IID" ? def->pluginIID : def->pluginFile) = unquote(args[i + 1]);
                i += 2;
            }
            if (def->pluginIID.empty())
                throw Error(t.line, "Z_PLUGIN_METADATA without an IID");
            def->isPlugin = true;
            def->pluginLine = t.line;
            return true;
        }
        if (t.text == "Z_DECLARE_FLAGS") {
            const std::vector<Token> args = markerArguments();
            if (args.size() != 3 || args[1].text != ",")
                throw Error(t.line, "Parse error in Z_DECLARE_FLAGS");
            def->flagAliases[args[0].text] = args[2].text;
            accept(";");
            return true;
        }
        return false;
    }

    // The characters a string literal stands for.
    static std::string unquote(const Token &t)
    {
        const std::string &s = t.text;
        std::string r;
        for (size_t i = 1; i + 1 < s.size(); ++i) {
            if (s[i] != '\\') {
                r += s[i];
                continue;
            }
            const char e = s[++i];
            static const char simple[] = "n\nt\tr\ra\ab\bf\fv\v\\\\\"\"''??";
            const char *m = nullptr;
            for (const char *p = simple; *p; p += 2) {
                if (*p == e) {
                    m = p;
                    break;
                }
            }
            if (m) {
                r += m[1];
            } else if (e >= '0' && e <= '7') {
                int v = 0;
                for (int n = 0; n < 3 && i + 1 < s.size() && s[i] >= '0' && s[i] <= '7'; ++n)
                    v = v * 8 + (s[i++] - '0');
                --i;
                r += char(v);
            } else if (e == 'x') {
                int v = 0;
                while (i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
                    const char h = s[++i];
                    v = (v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (h | 0x20) - 'a' + 10)) & 0xff;
                }
                r += char(v);
            } else {
                throw Error(t.line, "Unsupported escape in a string literal");
            }
        }
        return r;
    }

    // After "enum": fills e and returns true for a definition with a body.
    bool parseEnum(EnumDef *e)
    {
        if (accept("class") || accept("struct"))
            e->isScoped = true;
        if (atEnd() || tokens[index].kind != Token::Identifier) {
            skipDeclaration();
            return false;
        }
        e->name = identifier();
        e->cppName = e->name;
        if (accept(":")) {
            while (!atEnd() && !test("{") && !test(";"))
                ++index;
        }
        if (!accept("{")) {
            skipDeclaration();
            return false;
        }
        bool expectKey = true;
        while (!accept("}")) {
            const Token &k = next();
            if (k.text == ",") {
                expectKey = true;
                continue;
            }
            if (expectKey && k.kind == Token::Identifier) {
                e->keys.push_back(k.text);
                expectKey = false;
                continue;
            }
            if (k.text == "(")
                skipGroup("(", ")");
            else if (k.text == "{")
                skipGroup("{", "}");
            else if (expectKey)
                throw Error(k.line, "Parse error in enumeration " + e->name + " at '" + k.text + "'");
        }
        accept(";");
        return true;
    }

    void parseClassHead(const std::string &scope, bool isStruct, int headLine)
    {
        // class [export macros] Name [final] [: bases] { ... };
        std::string name;
        while (!atEnd() && tokens[index].kind == Token::Identifier) {
            if (tokens[index].text != "final")
                name = tokens[index].text;
            ++index;
        }
        if (name.empty() || !(test(":") || test("{"))) {
            skipDeclaration(); // forward declaration, elaborated type, specialisation
            return;
        }
        ClassDef def;
        def.simpleName = name;
        def.qualifiedName = scope.empty() ? name : scope + "::" + name;
        def.line = headLine;
        if (accept(":")) {
            bool first = true;
            while (!test("{")) {
                if (atEnd())
                    throw Error(headLine, "Unterminated class declaration " + name);
                const size_t begin = index;
                int depth = 0;
                while (!atEnd() && !((test(",") || test("{")) && depth == 0)) {
                    if (test("<"))
                        ++depth;
                    else if (test(">"))
                        --depth;
                    ++index;
                }
                size_t from = begin;
                bool isPublic = isStruct;
                while (from < index && (tokens[from].text == "public" || tokens[from].text == "protected"
                                        || tokens[from].text == "private" || tokens[from].text == "virtual")) {
                    if (tokens[from].text != "virtual")
                        isPublic = tokens[from].text == "public";
                    ++from;
                }
                if (first)
                    def.superClass = join(tokens, from, index);
                else if (isPublic)
                    def.otherPublicBases.push_back(join(tokens, from, index));
                first = false;
                accept(",");
            }
        }
        expect("{");
        parseClassBody(&def, isStruct);
        if (atEnd())
            throw Error(headLine, "Unterminated class declaration " + def.qualifiedName);
        expect("}");
        accept(";");
        if (def.marked) {
            finishClass(&def);
            classes.push_back(std::move(def));
        } else if (def.signalCount || !def.methods.empty() || !def.properties.empty()) {
            throw Error(def.line, "Class declaration " + def.qualifiedName
                                      + " lacks Z_OBJECT or Z_GADGET");
        }
    }

    void parseClassBody(ClassDef *def, bool isStruct)
    {
        int access = isStruct ? 2 : 0;
        enum Section { None, Signals, Slots } section = None;
        bool invokable = false;
        int revision = 0;
        std::vector<FunctionDef> signalList, slotList, methodList;

        while (!atEnd() && !test("}")) {
            const Token &t = tokens[index];
            const std::string &text = t.text;
            if (text == "public" || text == "protected" || text == "private") {
                ++index;
                access = text == "public" ? 2 : text == "protected" ? 1 : 0;
                section = accept("Z_SLOTS") ? Slots : None;
                expect(":");
                continue;
            }
            if (text == "Z_SIGNALS") {
                ++index;
                expect(":");
                section = Signals;
                access = 2;
                continue;
            }
            if (text == "Z_SLOTS") {
                ++index;
                expect(":");
                section = Slots;
                continue;
            }
            if (text == "Z_OBJECT" || text == "Z_GADGET") {
                ++index;
                if (def->marked)
                    throw Error(t.line, "Duplicate " + text + " in " + def->qualifiedName);
                def->marked = true;
                def->kind = text == "Z_OBJECT" ? ClassDef::Object : ClassDef::Gadget;
                accept(";");
                // The markers switch to private.
                access = 0;
                section = None;
                continue;
            }
            if (text == "Z_PROPERTY") {
                ++index;
                parseProperty(def, markerArguments(), t.line);
                accept(";");
                continue;
            }
            if (text == "Z_INVOKABLE") {
                ++index;
                invokable = true;
                continue;
            }
            // Declaration macros that end without a semicolon.
            if (text == "Z_DECLARE_PRIVATE" || text == "Z_DECLARE_PUBLIC" || text == "Z_DISABLE_COPY") {
                ++index;
                markerArguments();
                accept(";");
                continue;
            }
            if (text == "Z_REVISION") {
                ++index;
                const std::vector<Token> args = markerArguments();
                if (args.size() != 1 || args[0].kind != Token::Number)
                    throw Error(t.line, "Z_REVISION takes one number");
                revision = std::atoi(args[0].text.c_str());
                if (revision <= 0)
                    throw Error(t.line, "Z_REVISION must be a positive number");
                continue;
            }
            if (text == "Z_NAMESPACE")
                throw Error(t.line, "Z_NAMESPACE inside a class");
            ++index;
            if (parseScopeMarker(t, def))
                continue;
            if (text == "enum") {
                EnumDef e;
                if (parseEnum(&e))
                    def->declaredEnums[e.name] = e;
                continue;
            }
            if (text == "class" || text == "struct") {
                parseClassHead(def->qualifiedName, text == "struct", t.line);
                continue;
            }
            if (text == "friend" || text == "using" || text == "typedef" || text == "static_assert"
                || text == "union") {
                skipDeclaration();
                continue;
            }
            if (text == "template") {
                if (accept("<"))
                    skipAngles();
                skipDeclaration();
                continue;
            }
            if (text == ";") {
                invokable = false;
                revision = 0;
                continue;
            }
            --index;
            // A member declaration: up to ";" or the end of a body.
            const size_t begin = index;
            size_t end = index;
            bool hasParens = false;
            while (true) {
                if (atEnd())
                    throw Error(t.line, "Unterminated declaration in " + def->qualifiedName);
                const Token &d = tokens[index];
                if (d.text == "}")
                    break;
                ++index;
                if (d.text == ";") {
                    end = index - 1;
                    break;
                }
                if (d.text == "(") {
                    hasParens = true;
                    skipGroup("(", ")");
                } else if (d.text == "{") {
                    end = index - 1;
                    skipGroup("{", "}");
                    accept(";");
                    break;
                }
                end = index;
            }
            if ((section != None || invokable) && hasParens) {
                FunctionDef f = parseFunction(def, begin, end);
                f.access = access;
                f.revision = revision;
                if (f.kind == FunctionDef::Constructor) {
                    if (!invokable)
                        throw Error(f.line, "Constructor " + f.name + " must be marked Z_INVOKABLE");
                    def->constructors.push_back(f);
                } else if (invokable) {
                    f.kind = FunctionDef::Method;
                    methodList.push_back(f);
                } else if (section == Signals) {
                    f.kind = FunctionDef::Signal;
                    if (f.returnType != "void")
                        throw Error(f.line, "Signal " + f.name + " must return void");
                    signalList.push_back(f);
                } else {
                    f.kind = FunctionDef::Slot;
                    slotList.push_back(f);
                }
            }
            invokable = false;
            revision = 0;
        }

        if (!signalList.empty() && def->kind != ClassDef::Object)
            throw Error(signalList.front().line,
                        "Signals need Z_OBJECT: " + def->qualifiedName + " has none");
        addWithClones(&def->methods, signalList);
        def->signalCount = int(def->methods.size());
        addWithClones(&def->methods, slotList);
        addWithClones(&def->methods, methodList);
        std::vector<FunctionDef> constructors;
        constructors.swap(def->constructors);
        addWithClones(&def->constructors, constructors);
    }

    // Each trailing default argument gives one more entry without it.
    static void addWithClones(std::vector<FunctionDef> *out, const std::vector<FunctionDef> &in)
    {
        for (const FunctionDef &f : in) {
            FunctionDef full = f;
            full.argc = int(f.arguments.size());
            out->push_back(full);
            for (int n = full.argc; n > 0 && f.arguments[size_t(n - 1)].hasDefault; --n) {
                FunctionDef clone = full;
                clone.argc = n - 1;
                clone.cloned = true;
                out->push_back(clone);
            }
        }
    }

    static bool isTypeKeyword(const std::string &s)
    {
        static const char *const words[] = { "int", "char", "long", "short", "unsigned", "signed",
                                             "double", "float", "bool", "void", "const", "volatile",
                                             "struct", "class", "enum", "typename", "auto", "wchar_t" };
        for (const char *w : words) {
            if (s == w)
                return true;
        }
        return false;
    }

    FunctionDef parseFunction(const ClassDef *def, size_t begin, size_t end)
    {
        FunctionDef f;
        f.line = tokens[begin].line;
        static const char *const specifiers[] = { "virtual", "static", "inline", "explicit",
                                                  "constexpr", "Z_INVOKABLE" };
        std::vector<Token> head;
        size_t i = begin;
        for (; i < end; ++i) {
            const Token &t = tokens[i];
            bool skip = false;
            for (const char *s : specifiers)
                skip = skip || t.text == s;
            if (t.text == "(")
                break;
            if (!skip)
                head.push_back(t);
        }
        if (i >= end || head.empty() || head.back().kind != Token::Identifier)
            throw Error(f.line, "Parse error in a method declaration");
        for (const Token &t : head) {
            if (t.text == "operator" || t.text == "~")
                throw Error(f.line, "Operators and destructors cannot be meta-methods");
        }
        f.name = head.back().text;
        head.pop_back();
        if (head.empty()) {
            if (f.name != def->simpleName)
                throw Error(f.line, "Method " + f.name + " lacks a return type");
            f.kind = FunctionDef::Constructor;
        } else {
            f.rawReturnType = join(head, 0, head.size());
            f.returnType = normalizedType(f.rawReturnType);
        }

        // Parameters between the parentheses.
        const size_t open = i;
        size_t close = open + 1;
        int depth = 1;
        for (; close < end; ++close) {
            const std::string &s = tokens[close].text;
            if (s == "(")
                ++depth;
            else if (s == ")" && --depth == 0)
                break;
        }
        if (close >= end)
            throw Error(f.line, "Parse error in the parameters of " + f.name);
        size_t argBegin = open + 1;
        int nesting = 0;
        for (size_t k = open + 1; k <= close; ++k) {
            const std::string &s = tokens[k].text;
            if (k < close && (s == "(" || s == "<" || s == "[" || s == "{")) {
                ++nesting;
            } else if (k < close && (s == ")" || s == ">" || s == "]" || s == "}")) {
                --nesting;
            } else if (k == close || (s == "," && nesting == 0)) {
                if (k == argBegin) {
                    if (k != close || !f.arguments.empty())
                        throw Error(f.line, "Empty parameter in " + f.name);
                    break;
                }
                f.arguments.push_back(parseArgument(argBegin, k, f));
                argBegin = k + 1;
            }
        }
        if (f.arguments.size() == 1 && f.arguments[0].type == "void" && f.arguments[0].name.empty())
            f.arguments.clear();
        if (!f.arguments.empty() && f.arguments.back().type == "ZPrivateSignal") {
            f.arguments.pop_back();
            f.privateSignal = true;
        }
        for (size_t k = 0; k < f.arguments.size(); ++k) {
            if (f.arguments[k].type.empty() || f.arguments[k].type == "void")
                throw Error(f.line, "Invalid parameter type in " + f.name);
        }
        for (size_t k = close + 1; k < end; ++k) {
            if (tokens[k].text == "const")
                f.isConst = true;
        }
        f.argc = int(f.arguments.size());
        return f;
    }

    ArgumentDef parseArgument(size_t begin, size_t end, const FunctionDef &f)
    {
        ArgumentDef a;
        for (size_t k = begin; k < end; ++k) {
            if (tokens[k].text == "=") {
                a.hasDefault = true;
                end = k;
                break;
            }
        }
        if (begin == end)
            throw Error(f.line, "Parse error in the parameters of " + f.name);
        const Token &last = tokens[end - 1];
        if (end - begin > 1 && last.kind == Token::Identifier && !isTypeKeyword(last.text)
            && tokens[end - 2].text != "::") {
            bool onlyQualifiers = true;
            for (size_t k = begin; k < end - 1; ++k) {
                const std::string &s = tokens[k].text;
                onlyQualifiers = onlyQualifiers
                                 && (s == "const" || s == "volatile" || s == "struct"
                                     || s == "class" || s == "enum" || s == "typename");
            }
            if (!onlyQualifiers) {
                a.name = last.text;
                --end;
            }
        }
        a.rawType = join(tokens, begin, end);
        a.type = normalizedType(a.rawType);
        return a;
    }

    void parseProperty(ClassDef *def, const std::vector<Token> &args, int propLine)
    {
        static const char *const keywords[] = { "READ", "WRITE", "RESET", "NOTIFY", "REVISION",
                                                "DESIGNABLE", "SCRIPTABLE", "STORED", "EDITABLE",
                                                "USER", "CONSTANT", "FINAL", "MEMBER" };
        auto isKeyword = [](const std::string &s) {
            for (const char *k : keywords) {
                if (s == k)
                    return true;
            }
            return false;
        };
        size_t k = 0;
        while (k < args.size() && !isKeyword(args[k].text))
            ++k;
        if (k < 2 || args[k - 1].kind != Token::Identifier)
            throw Error(propLine, "Parse error in Z_PROPERTY: expected a type and a name");
        PropertyDef p;
        p.line = propLine;
        p.name = args[k - 1].text;
        p.type = normalizedType(join(args, 0, k - 1));
        while (k < args.size()) {
            const std::string key = args[k++].text;
            if (!isKeyword(key))
                throw Error(propLine, "Unknown attribute '" + key + "' in Z_PROPERTY " + p.name);
            if (key == "CONSTANT") {
                p.constant = true;
                continue;
            }
            if (key == "FINAL") {
                p.final = true;
                continue;
            }
            if (k >= args.size() || isKeyword(args[k].text))
                throw Error(propLine, key + " of Z_PROPERTY " + p.name + " needs a value");
            const Token &value = args[k++];
            if (key == "REVISION") {
                p.revision = std::atoi(value.text.c_str());
                if (value.kind != Token::Number || p.revision <= 0)
                    throw Error(propLine, "REVISION of Z_PROPERTY " + p.name + " must be a positive number");
                continue;
            }
            if (value.kind != Token::Identifier)
                throw Error(propLine, key + " of Z_PROPERTY " + p.name + " must be a name");
            std::string *target = key == "READ" ? &p.read : key == "WRITE" ? &p.write
                                : key == "RESET" ? &p.reset : key == "NOTIFY" ? &p.notify
                                : key == "MEMBER" ? &p.member : key == "DESIGNABLE" ? &p.designable
                                : key == "SCRIPTABLE" ? &p.scriptable : key == "STORED" ? &p.stored
                                : key == "EDITABLE" ? &p.editable : &p.user;
            *target = value.text;
        }
        if (p.read.empty() && p.member.empty())
            throw Error(propLine, "Z_PROPERTY " + p.name + " has neither READ nor MEMBER");
        if (p.constant && (!p.write.empty() || !p.notify.empty()))
            throw Error(propLine, "CONSTANT Z_PROPERTY " + p.name + " cannot have WRITE or NOTIFY");
        def->properties.push_back(p);
    }

    void finishEnums(ClassDef *def)
    {
        for (size_t i = 0; i < def->enumMarkers.size(); ++i) {
            const std::string &name = def->enumMarkers[i].first;
            const bool isFlag = def->enumMarkers[i].second;
            std::string cpp = name;
            if (isFlag && def->flagAliases.count(name))
                cpp = def->flagAliases[name];
            const auto it = def->declaredEnums.find(cpp);
            if (it == def->declaredEnums.end())
                throw Error(def->enumMarkerLines[i].second,
                            "Enumeration " + name + " is not declared in " + def->qualifiedName);
            EnumDef e = it->second;
            e.name = name;
            e.isFlag = isFlag;
            def->enums.push_back(e);
        }
    }

    // "Scope::Name" and nothing else: no template, pointer or reference.
    static bool isScopedName(const std::string &type)
    {
        const size_t sep = type.find("::");
        if (sep == 0 || sep == std::string::npos || type.find("::", sep + 2) != std::string::npos
            || sep + 2 == type.size())
            return false;
        for (size_t i = 0; i < type.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(type[i]);
            if (i == sep || i == sep + 1)
                continue;
            if (!std::isalnum(c) && c != '_')
                return false;
        }
        return !std::isdigit(static_cast<unsigned char>(type[0]))
            && !std::isdigit(static_cast<unsigned char>(type[sep + 2]));
    }

    void finishClass(ClassDef *def)
    {
        finishEnums(def);
        for (PropertyDef &p : def->properties) {
            if (!p.notify.empty()) {
                for (int m = 0; m < def->signalCount; ++m) {
                    if (def->methods[size_t(m)].name == p.notify && !def->methods[size_t(m)].cloned) {
                        p.notifyIndex = m;
                        break;
                    }
                }
                if (p.notifyIndex < 0)
                    throw Error(p.line, "NOTIFY signal '" + p.notify + "' of Z_PROPERTY " + p.name
                                            + " is not a signal of " + def->qualifiedName);
            }
            for (const EnumDef &e : def->enums) {
                if (p.type == e.name || p.type == def->qualifiedName + "::" + e.name)
                    p.isEnum = true;
            }
            // An enum of another class (a base class's, say) is only known by name here; the
            // meta-object finds its enumerator at run time and treats the property as plain if
            // the scope has none.
            if (!p.isEnum && isScopedName(p.type))
                p.isEnum = true;
        }
        if (def->kind == ClassDef::Object && def->superClass.empty()
            && def->qualifiedName != "ZObject")
            throw Error(def->line, "Z_OBJECT class " + def->qualifiedName + " has no base class");
    }
};

} // namespace

std::vector<ClassDef> parse(const std::string &source)
{
    Parser parser(tokenize(source));
    return parser.run();
}

} // namespace zmoc
