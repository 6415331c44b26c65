#ifndef ZHELPENTITIES_P_H
#define ZHELPENTITIES_P_H

#include "corelib/text/zstring.h"
#include "help/zhelpglobal.h"

class ZByteArray;

// Named character references of HTML 4.01 plus the six help pages use; sorted by the names'
// bytes (generated from data/html401-entities/).
struct ZHelpNamedEntity
{
    const char *name;
    ushort code;
};

extern Z_HELP_EXPORT const ZHelpNamedEntity zHelpNamedEntities[];
extern Z_HELP_EXPORT const int zHelpNamedEntityCount;

namespace ZHelpHtml {

// The character a name refers to, or the null character; case-sensitive.
Z_HELP_EXPORT ZChar lookupNamedEntity(const ZString &name);

// The text of one character reference starting after its '&' at pos, with pos left on the
// ';' that ends it; on failure a single blank with pos unchanged.
Z_HELP_EXPORT ZString readEntityReference(const ZString &text, int &pos);

// Stand-in for loading a title as rich text and taking its plain form: references are
// resolved, markup is dropped, white space runs become one blank.
Z_HELP_EXPORT ZString plainTextOfHtml(const ZString &html);

// The document's bytes in the character set it declares; a set no codec knows reads as
// UTF-8 with replacement characters.
Z_HELP_EXPORT ZString decodeDocument(const ZByteArray &data);

// A '<' followed by a letter, '/' or '!'.
Z_HELP_EXPORT bool mightBeRichText(const ZString &text);

} // namespace ZHelpHtml

#endif // ZHELPENTITIES_P_H
