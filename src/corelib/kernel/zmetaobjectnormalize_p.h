#ifndef ZMETAOBJECTNORMALIZE_P_H
#define ZMETAOBJECTNORMALIZE_P_H

// The canonical spelling of types and signatures. Header-only and free of any other
// framework header, because the meta-object code generator must write exactly the
// spelling that the library's look-ups compare against.
//
// Out is the result buffer: append(const char *, int), append(char), prepend(const char *,
// int), remove(int pos, int n), data(), size() and construction from (const char *, int).

#include <cstdlib>
#include <cstring>

namespace ZMetaObjectNormalize {

inline bool isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

inline bool isSpace(char c) { return c == ' ' || c == '\t'; }

// True when [t, e) starts with the zero-terminated word.
inline bool startsWith(const char *t, const char *e, const char *word)
{
    const size_t n = std::strlen(word);
    return t <= e && size_t(e - t) >= n && std::memcmp(t, word, n) == 0;
}

// Scratch copy of the input with its whitespace removed; on the stack for short inputs.
class Scratch
{
public:
    explicit Scratch(const char *s)
    {
        const size_t len = std::strlen(s);
        buf = len < sizeof(stackBuf) ? stackBuf : static_cast<char *>(std::malloc(len + 1));
        char *d = buf;
        char last = 0;
        while (*s && isSpace(*s))
            ++s;
        while (*s) {
            while (*s && !isSpace(*s))
                last = *d++ = *s++;
            while (*s && isSpace(*s))
                ++s;
            // One space survives only where it separates two words, or "<" from "::".
            if (*s && ((isWordChar(*s) && isWordChar(last)) || (*s == ':' && last == '<')))
                last = *d++ = ' ';
        }
        *d = 0;
        length = int(d - buf);
    }
    ~Scratch()
    {
        if (buf != stackBuf)
            std::free(buf);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    const char *data() const { return buf; }
    int size() const { return length; }

private:
    char stackBuf[256];
    char *buf;
    int length;
};

template <typename Out>
Out normalizeTypeInternal(const char *t, const char *e, bool adjustConst)
{
    Out result;
    const int len = int(e - t);

    // A trailing const moves to the front: "ZString const&" reads as "const ZString&".
    Out constbuf;
    for (int i = 1; i < len; ++i) {
        if (t[i] == '&' || t[i] == '*' || t[i] == '<')
            break;
        if (t[i] == 'c' && i + 5 <= len && std::memcmp(t + i + 1, "onst", 4) == 0
            && (i + 5 == len || !isWordChar(t[i + 5])) && !isWordChar(t[i - 1])) {
            constbuf = Out(t, len);
            if (isSpace(t[i - 1]))
                constbuf.remove(i - 1, 6);
            else
                constbuf.remove(i, 5);
            constbuf.prepend("const ", 6);
            t = constbuf.data();
            e = constbuf.data() + constbuf.size();
            break;
        }
    }

    // A const value or const reference at the top level is passed as a plain value.
    if (adjustConst && e - t > 6 && std::memcmp(t, "const ", 6) == 0) {
        if (*(e - 1) == '&') {
            t += 6;
            --e;
        } else if (isWordChar(*(e - 1)) || *(e - 1) == '>') {
            t += 6;
        }
    }

    if (startsWith(t, e, "const ")) {
        t += 6;
        result.append("const ", 6);
    }

    if (startsWith(t, e, "unsigned") && (e - t == 8 || !isWordChar(t[8]))) {
        if (startsWith(t + 8, e, " int")) {
            result.append("uint", 4);
            t += 12;
        } else if (startsWith(t + 8, e, " long")) {
            if (!startsWith(t + 13, e, " int") && !startsWith(t + 13, e, " long")) {
                result.append("ulong", 5);
                t += 13;
            }
        } else if (!startsWith(t + 8, e, " short") && !startsWith(t + 8, e, " char")) {
            result.append("uint", 4);
            t += 8;
        }
    } else {
        static const char *const prefixes[] = { "struct ", "class ", "enum " };
        for (const char *prefix : prefixes) {
            if (startsWith(t, e, prefix)) {
                t += std::strlen(prefix);
                break;
            }
        }
    }

    bool star = false;
    while (t != e) {
        char c = *t++;
        star = star || c == '*';
        result.append(c);
        if (c == '<') {
            // Each template argument is normalised on its own, keeping its const.
            const char *tt = t;
            int templdepth = 1;
            int scopeDepth = 0;
            while (t != e) {
                c = *t++;
                if (c == '{' || c == '(' || c == '[')
                    ++scopeDepth;
                if (c == '}' || c == ')' || c == ']')
                    --scopeDepth;
                if (scopeDepth == 0) {
                    if (c == '<')
                        ++templdepth;
                    if (c == '>')
                        --templdepth;
                    if (templdepth == 0 || (templdepth == 1 && c == ',')) {
                        const Out arg = normalizeTypeInternal<Out>(tt, t - 1, false);
                        result.append(arg.data(), arg.size());
                        result.append(c);
                        if (templdepth == 0) {
                            // e may end a template argument of an outer call: the
                            // character there is still inside the zero-terminated text.
                            if (*t == '>')
                                result.append(' ');
                            break;
                        }
                        tt = t;
                    }
                }
            }
        }

        if (!isWordChar(c) && startsWith(t, e, "const") && (e - t == 5 || !isWordChar(t[5]))) {
            t += 5;
            while (t != e && isSpace(*t))
                ++t;
            if (adjustConst && t != e && *t == '&') {
                ++t;
            } else if (adjustConst && !star) {
            } else if (!star) {
                result.prepend("const ", 6);
            } else {
                result.append("const", 5);
            }
        }
    }
    return result;
}

// Normalises the argument at d (up to "," or ")" at template depth 0) into result and
// returns where it stopped. The template depth carries across arguments of one call.
template <typename Out>
const char *normalizeArgument(const char *d, Out &result, int &templdepth)
{
    const char *t = d;
    while (*d && (templdepth || (*d != ',' && *d != ')'))) {
        if (*d == '<')
            ++templdepth;
        if (*d == '>')
            --templdepth;
        ++d;
    }
    // "f(void)" means "f()".
    if (!(d - t == 4 && std::memcmp(t, "void", 4) == 0 && *d == ')')) {
        const Out arg = normalizeTypeInternal<Out>(t, d, true);
        result.append(arg.data(), arg.size());
    }
    return d;
}

template <typename Out>
Out normalizedType(const char *type)
{
    Out result;
    if (!type || !*type)
        return result;
    const Scratch stripped(type);
    int templdepth = 0;
    normalizeArgument(stripped.data(), result, templdepth);
    return result;
}

template <typename Out>
Out normalizedSignature(const char *signature)
{
    Out result;
    if (!signature || !*signature)
        return result;
    const Scratch stripped(signature);
    result.reserve(stripped.size());
    const char *d = stripped.data();
    int argdepth = 0;
    int templdepth = 0;
    while (*d) {
        if (argdepth == 1) {
            d = normalizeArgument(d, result, templdepth);
            if (!*d)
                break;
        }
        if (*d == '(')
            ++argdepth;
        if (*d == ')')
            --argdepth;
        result.append(*d++);
    }
    return result;
}

} // namespace ZMetaObjectNormalize

#endif // ZMETAOBJECTNORMALIZE_P_H
