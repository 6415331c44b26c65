// Reading a translation catalogue (.zmt). All numbers are big-endian.
//  1. 16 bytes of magic, then sections: tag (1), length (4), content. The walk stops at a
//     tag or length of 0; a section longer than the rest invalidates the catalogue.
//  2. Hash index (0x42): 8-byte entries (hash, offset into the message area), sorted.
//  3. Message area (0x69): records of tagged fields ending with tag 1.
//  4. Context table (0x2f): size T, T slot values, then a pool of chains of
//     length-prefixed context texts, each chain ending at a length byte of 0.
//  5. Plural rules (0x88): byte code of terms joined by 0xfd (and), 0xfe (or); 0xff
//     separates rules. Validated once at load time.
//  6. Dependencies (0x96): data-stream strings naming catalogues loaded as sub-translators.
// The format does not promise that offsets, lengths and chains stay inside their section;
// every read here is bounded by the section that holds it, and damage makes the record or
// context count as absent.

#include "corelib/kernel/ztranslator.h"
#include "corelib/kernel/ztranslator_p.h"

#include "corelib/io/zresource.h"

#include <string.h>

using namespace ZTranslatorSupport;

namespace {

const uchar magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                         0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};

enum Tag { Contexts = 0x2f, Hashes = 0x42, Messages = 0x69, NumerusRules = 0x88, Dependencies = 0x96 };
enum FieldTag { End = 1, Translation = 3, Obsolete1 = 5, SourceText = 6, Context = 7, Comment = 8 };
enum RuleBits {
    OperatorMask = 0x07, Equal = 1, Less = 2, LessOrEqual = 3, Between = 4,
    Not = 0x08, Mod10 = 0x10, Mod100 = 0x20, Divide1000 = 0x40, Invalid = 0x80,
    And = 0xfd, Or = 0xfe, NewRule = 0xff
};

inline zuint32 read16(const uchar *p) { return (zuint32(p[0]) << 8) | p[1]; }
inline zuint32 read32(const uchar *p)
{ return (zuint32(p[0]) << 24) | (zuint32(p[1]) << 16) | (zuint32(p[2]) << 8) | p[3]; }

// A stored text matches a NUL-terminated one; a stored terminating NUL is ignored.
bool matchText(const uchar *stored, zuint32 length, const char *requested)
{
    if (length > 0 && stored[length - 1] == 0)
        --length;
    return strlen(requested) == length && memcmp(stored, requested, length) == 0;
}

ZString decodeUtf16(const uchar *p, zuint32 length)
{
    ZString result;
    result.resize(int(length / 2));
    ZChar *out = result.data();
    for (zuint32 i = 0; i < length / 2; ++i)
        out[i] = ZChar(ushort(read16(p + 2 * i)));
    return result;
}

// One message record; a null string when it is unusable or has no such plural form.
ZString readMessage(const uchar *record, const uchar *end, const char *context, const char *sourceText,
                    const char *comment, int form)
{
    const uchar *translation = nullptr;
    zuint32 translationLength = 0;
    int currentForm = 0;
    const uchar *p = record;
    for (;;) {
        const uchar tag = p < end ? *p++ : 0;
        switch (tag) {
        case End:
            if (!translation)
                return ZString();
            return decodeUtf16(translation, translationLength);
        case Obsolete1:
            if (end - p < 4)
                return ZString();
            p += 4;
            break;
        case Translation:
        case SourceText:
        case Context:
        case Comment: {
            if (end - p < 4)
                return ZString();
            const zuint32 length = read32(p);
            p += 4;
            if (length > zuint32(end - p))
                return ZString();
            if (tag == Translation) {
                if (length % 2)
                    return ZString();
                if (currentForm++ == form) {
                    translation = p;
                    translationLength = length;
                }
            } else if (tag == SourceText) {
                if (!matchText(p, length, sourceText))
                    return ZString();
            } else if (tag == Context) {
                if (!matchText(p, length, context))
                    return ZString();
            } else if (length > 0 && p[0] != 0 && !matchText(p, length, comment)) {
                return ZString();
            } else if (length == 0 && comment[0] != 0) {
                // An empty stored comment matches only the empty disambiguation.
                return ZString();
            }
            p += length;
            break;
        }
        default:
            return ZString();
        }
    }
}

} // namespace

// ---- support routines ----

ZString ZTranslatorSupport::joinTexts(const ZString &a, const ZString &b, const ZString &c,
                                      const ZString &d, const ZString &e)
{
    ZString result;
    result.resize(a.size() + b.size() + c.size() + d.size() + e.size());
    ZChar *out = result.data();
    for (const ZString *s : {&a, &b, &c, &d, &e}) {
        if (s->size()) {
            memcpy(static_cast<void *>(out), s->constData(), size_t(s->size()) * sizeof(ZChar));
            out += s->size();
        }
    }
    return result;
}

void ZTranslatorSupport::deleteAll(ZList<ZTranslator *> &translators)
{
    for (ZTranslator *t : std::as_const(translators))
        delete t;
    ZList<ZTranslator *> empty;
    translators.swap(empty);
}

uint ZTranslatorSupport::elfHash(const char *first, const char *second)
{
    uint h = 0;
    for (const char *text : {first, second}) {
        for (const uchar *p = reinterpret_cast<const uchar *>(text); *p; ++p) {
            h = (h << 4) + *p;
            const uint g = h & 0xf0000000u;
            if (g)
                h ^= g >> 24;
            h &= ~g;
        }
    }
    return h ? h : 1;
}

bool ZTranslatorSupport::validRules(const uchar *rules, zuint32 length)
{
    zuint32 i = 0;
    while (length > 0) {
        const uchar op = rules[i++];
        if ((op & Invalid) || (op & OperatorMask) == 0 || (op & OperatorMask) > Between)
            return false;
        const zuint32 operands = (op & OperatorMask) == Between ? 2 : 1;
        if (length - i < operands)
            return false;
        i += operands;
        if (i == length)
            return true;
        const uchar joiner = rules[i++];
        if ((joiner != And && joiner != Or && joiner != NewRule) || i == length)
            return false;
    }
    return true;
}

int ZTranslatorSupport::pluralForm(const uchar *rules, zuint32 length, int n)
{
    int form = 0;
    zuint32 i = 0;
    if (length == 0)
        return 0;
    for (;;) {
        bool ruleTrue = false;
        bool groupTrue = true;
        for (;;) {
            const uchar op = rules[i++];
            int left = n;
            if (op & Mod10)
                left = n % 10;
            else if (op & Mod100)
                left = n % 100;
            else if (op & Divide1000)
                while (left >= 1000)
                    left /= 1000;
            bool term;
            const int operand = rules[i++];
            switch (op & OperatorMask) {
            case Equal: term = left == operand; break;
            case Less: term = left < operand; break;
            case LessOrEqual: term = left <= operand; break;
            default: {
                const int high = rules[i++];
                term = left >= operand && left <= high;
                break;
            }
            }
            if (op & Not)
                term = !term;
            groupTrue = groupTrue && term;
            if (i == length || rules[i] == NewRule)
                break;
            if (rules[i++] == Or) {
                ruleTrue = ruleTrue || groupTrue;
                groupTrue = true;
            }
        }
        ruleTrue = ruleTrue || groupTrue;
        if (ruleTrue)
            return form;
        ++form;
        if (i == length)
            return form;
        ++i; // the rule separator
    }
}

// ---- loading ----

bool ZTranslatorPrivate::parse(const uchar *data, zuint32 length, const ZString &directory)
{
    bool ok = true;
    ZStringList dependencies;
    zuint32 pos = 16;
    while (length - pos > 4) {
        const uchar tag = data[pos];
        const zuint32 blockLength = read32(data + pos + 1);
        pos += 5;
        if (!tag || !blockLength)
            break;
        if (blockLength > length - pos) {
            ok = false;
            break;
        }
        const uchar *block = data + pos;
        switch (tag) {
        case Contexts: contextBlock = block; contextBlockLength = blockLength; break;
        case Hashes: hashBlock = block; hashBlockLength = blockLength; break;
        case Messages: messageBlock = block; messageBlockLength = blockLength; break;
        case NumerusRules: pluralRuleBlock = block; pluralRuleBlockLength = blockLength; break;
        case Dependencies: {
            zuint32 p = 0;
            while (ok && p < blockLength) {
                if (blockLength - p < 4) {
                    ok = false;
                    break;
                }
                const zuint32 n = read32(block + p);
                p += 4;
                if (n == 0xffffffffu) {
                    dependencies.append(ZString());
                    continue;
                }
                if (n % 2 || n > blockLength - p) {
                    ok = false;
                    break;
                }
                dependencies.append(decodeUtf16(block + p, n));
                p += n;
            }
            break;
        }
        default:
            break;
        }
        pos += blockLength;
    }

    if (ok && dependencies.isEmpty() && (!hashBlock || !messageBlock))
        ok = false;
    if (ok && !validRules(pluralRuleBlock, pluralRuleBlockLength))
        ok = false;
    if (ok) {
        subTranslators.reserve(dependencies.size());
        for (const ZString &dependency : std::as_const(dependencies)) {
            ZTranslator *translator = new ZTranslator;
            subTranslators.append(translator);
            if (!translator->load(dependency, directory)) {
                ok = false;
                break;
            }
        }
        if (!ok)
            deleteAll(subTranslators);
    }
    if (!ok) {
        messageBlock = hashBlock = contextBlock = pluralRuleBlock = nullptr;
        messageBlockLength = hashBlockLength = contextBlockLength = pluralRuleBlockLength = 0;
    }
    return ok;
}

bool ZTranslator::load(const uchar *data, int len, const ZString &directory)
{
    Z_D(ZTranslator);
    d->clear();
    if (!data || len < 16 || memcmp(data, magic, 16) != 0)
        return false;
    return d->parse(data, zuint32(len), directory);
}

// ---- look-up ----

ZString ZTranslatorPrivate::lookup(const char *context, const char *sourceText, const char *comment,
                                   int n) const
{
    if (!context)
        context = "";
    if (!sourceText)
        sourceText = "";
    if (!comment)
        comment = "";

    if (hashBlockLength) {
        if (contextBlockLength) {
            // A damaged table (no size, slots or chains outside it) knows no context.
            if (contextBlockLength < 2)
                return ZString();
            const zuint32 tableSize = read16(contextBlock);
            if (tableSize == 0 || contextBlockLength - 2 < 2 * tableSize)
                return ZString();
            const zuint32 slot = elfHash(context, "") % tableSize;
            const zuint32 slotValue = read16(contextBlock + 2 + 2 * slot);
            if (slotValue == 0)
                return ZString();
            const uchar *pool = contextBlock + 2 + 2 * tableSize;
            const uchar *end = contextBlock + contextBlockLength;
            if (2 * slotValue >= zuint32(end - pool))
                return ZString();
            const uchar *c = pool + 2 * slotValue;
            for (;;) {
                if (c >= end)
                    return ZString();
                const zuint32 length = *c++;
                if (length == 0 || length > zuint32(end - c))
                    return ZString();
                if (matchText(c, length, context))
                    break;
                c += length;
            }
        }

        const zuint32 entries = hashBlockLength / 8;
        if (entries) {
            const int form = n >= 0 ? pluralForm(pluralRuleBlock, pluralRuleBlockLength, n) : 0;
            const uchar *messageEnd = messageBlock + messageBlockLength;
            for (int pass = 0; pass < 2; ++pass) {
                const uint h = elfHash(sourceText, comment);
                zint64 low = 0, high = zint64(entries) - 1, found = -1;
                while (low <= high) {
                    const zint64 middle = low + (high - low) / 2;
                    const uint mh = read32(hashBlock + 8 * middle);
                    if (mh == h) {
                        found = middle;
                        break;
                    }
                    if (mh < h)
                        low = middle + 1;
                    else
                        high = middle - 1;
                }
                if (found >= 0) {
                    while (found > 0 && read32(hashBlock + 8 * (found - 1)) == h)
                        --found;
                    for (; found < zint64(entries) && read32(hashBlock + 8 * found) == h; ++found) {
                        const zuint32 offset = read32(hashBlock + 8 * found + 4);
                        if (offset >= messageBlockLength)
                            continue;
                        const ZString tn = readMessage(messageBlock + offset, messageEnd, context,
                                                       sourceText, comment, form);
                        if (!tn.isNull())
                            return tn;
                    }
                }
                if (!*comment)
                    break;
                comment = "";
            }
        }
    }

    // A shared copy: the walk visits the entries as they were when it began.
    const ZList<ZTranslator *> subs = subTranslators;
    for (ZTranslator *t : subs) {
        const ZString tn = t->translate(context, sourceText, comment, n);
        if (!tn.isNull())
            return tn;
    }
    return ZString();
}
