#ifndef ZTRANSLATOR_P_H
#define ZTRANSLATOR_P_H

#include "corelib/kernel/zobject_p.h"
#include "corelib/kernel/ztranslator.h"
#include "corelib/tools/zlist.h"

class ZResource;

class Z_CORE_EXPORT ZTranslatorPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZTranslator)

public:
    ZTranslatorPrivate() : ZObjectPrivate(ZO_VERSION) {}
    // Frees neither the catalogue nor the sub-translators: the translator clears first.
    ~ZTranslatorPrivate() override;

    // Catalogue bytes read from a file (owned, resource null) or a resource's bytes.
    uchar *catalogueData = nullptr;
    zuint32 catalogueLength = 0;
    ZResource *resource = nullptr;
    ZList<ZTranslator *> subTranslators;
    const uchar *messageBlock = nullptr;
    const uchar *hashBlock = nullptr;
    const uchar *contextBlock = nullptr;
    const uchar *pluralRuleBlock = nullptr;
    zuint32 messageBlockLength = 0;
    zuint32 hashBlockLength = 0;
    zuint32 contextBlockLength = 0;
    zuint32 pluralRuleBlockLength = 0;

    bool loadFile(const ZString &path, const ZString &directory);
    bool parse(const uchar *data, zuint32 length, const ZString &directory);
    void clear();
    ZString lookup(const char *context, const char *sourceText, const char *comment, int n) const;
};

// Support routines of the catalogue search and the loader.
namespace ZTranslatorSupport {
// One allocation of the exact length; no separators.
Z_CORE_EXPORT ZString joinTexts(const ZString &a, const ZString &b, const ZString &c, const ZString &d,
                                const ZString &e = ZString());
inline uchar readByte(const uchar *p) { return *p; }
// Deletes every non-null entry in order, then empties the list.
Z_CORE_EXPORT void deleteAll(ZList<ZTranslator *> &translators);
// The plural form the rules give the count n (n >= 0); rules must have passed validRules.
Z_CORE_EXPORT int pluralForm(const uchar *rules, zuint32 length, int n);
Z_CORE_EXPORT bool validRules(const uchar *rules, zuint32 length);
// ELF hash of the two texts, one after the other; never 0.
Z_CORE_EXPORT uint elfHash(const char *first, const char *second);
} // namespace ZTranslatorSupport

#endif // ZTRANSLATOR_P_H
