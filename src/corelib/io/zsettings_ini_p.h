#ifndef ZSETTINGS_INI_P_H
#define ZSETTINGS_INI_P_H

// The INI text form of settings: how keys and values become the bytes of a file and
// back, how a file is cut into sections and lines, and how a map of settings is written.
// Everything here is a pure function of its arguments and an optional value codec.

#include "corelib/global/zglobal.h"
#include "corelib/global/zonamespace.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zmap.h"

class ZIODevice;
class ZTextCodec;

// A settings key as maps store it: the text it is ordered by (lower-cased when built
// case-insensitive), plus the key as it was given and where it stood in its file.
// Maps compare the ordering text only, so an insert under an equal key keeps the
// stored spelling and position and replaces the value alone.
class ZSettingsMapKey : public ZString
{
public:
    ZSettingsMapKey() : position(-1) {}
    ZSettingsMapKey(const ZString &key, Zo::CaseSensitivity cs, int pos = -1)
        : ZString(cs == Zo::CaseSensitive ? key : key.toLower()), givenKey(key), position(pos) {}

    ZString givenKey;
    int position; // order of appearance; -1 when not known
};
Z_DECLARE_TYPEINFO(ZSettingsMapKey, Z_RELOCATABLE_TYPE);

// Keys to values (parsed sections).
typedef ZMap<ZSettingsMapKey, ZVariant> ZParsedSettingsMap;
// Section names ("" for the root, otherwise "group/") to the raw bytes of their lines.
typedef ZMap<ZSettingsMapKey, ZByteArray> ZUnparsedSettingsMap;

// The writer's key within a section: file order first, then the key text.
struct ZIniOrderedKey
{
    ZIniOrderedKey() : position(-1) {}
    ZIniOrderedKey(const ZString &k, int pos) : key(k), position(pos) {}

    ZString key;
    int position;
};

inline bool operator<(const ZIniOrderedKey &a, const ZIniOrderedKey &b)
{
    if (a.position != b.position)
        return a.position < b.position;
    return a.key < b.key;
}

// The writer's keys of one section; position is the smallest known position of its keys.
struct ZIniSectionBucket
{
    ZIniSectionBucket() : position(-1) {}

    int position;
    ZMap<ZIniOrderedKey, ZVariant> keyMap;
};

namespace ZSettingsIni {

// Key escapes: "/" <-> "\", [A-Za-z0-9_.-] as is, "%XX" up to 0xFF, "%UXXXX" above.
Z_CORE_EXPORT void escapeIniKey(const ZString &key, ZByteArray &result);
// Appends the key of bytes [from, to); true when it held no upper-case letter.
Z_CORE_EXPORT bool unescapeIniKey(const ZByteArray &bytes, int from, int to, ZString &result);

// Appends the value escaped (and quoted when it must be); codec null means Latin-1 escapes.
Z_CORE_EXPORT void escapeIniValue(const ZString &str, ZByteArray &result, const ZTextCodec *codec);
Z_CORE_EXPORT void escapeIniValueList(const ZStringList &strs, ZByteArray &result, const ZTextCodec *codec);
// Decodes the value of bytes [from, to); true when it is a list (then in listResult).
// Raw blanks ending an unquoted element are trimmed; blanks written as escapes are kept.
Z_CORE_EXPORT bool unescapeIniValue(const ZByteArray &bytes, int from, int to, ZString &stringResult,
                                    ZStringList &listResult, const ZTextCodec *codec);
Z_CORE_EXPORT void chopTrailingBlanks(ZString &str);

// Text forms of values ("@ByteArray(...)", "@Variant(...)", "@Rect(...)", ...).
Z_CORE_EXPORT ZString variantToText(const ZVariant &v);
Z_CORE_EXPORT ZVariant textToVariant(const ZString &s);
Z_CORE_EXPORT ZStringList variantListToTexts(const ZVariantList &l);
Z_CORE_EXPORT ZVariant textsToVariant(const ZStringList &l);
// The space-separated arguments of s after its "(" at index idx, up to the final ")".
Z_CORE_EXPORT ZStringList splitTextFormArguments(const ZString &s, int idx);

// Reads the next logical line from dataPos on; equalsPos is -1 when it holds no "=".
Z_CORE_EXPORT bool nextIniLine(const ZByteArray &data, int &dataPos, int &lineStart, int &lineLen,
                               int &equalsPos);
// Cuts a file into its sections without parsing keys; false when a header lacked "]".
Z_CORE_EXPORT bool splitIniSections(const ZByteArray &data, ZUnparsedSettingsMap &sections);
// Parses one section's lines into map; false when a line was neither key nor comment.
Z_CORE_EXPORT bool parseIniSection(const ZSettingsMapKey &section, const ZByteArray &data,
                                   ZParsedSettingsMap &map, const ZTextCodec *codec);
// Writes map as an INI file; false when any write failed (what was written stays).
Z_CORE_EXPORT bool writeIniText(ZIODevice &device, const ZParsedSettingsMap &map, const ZTextCodec *codec);

} // namespace ZSettingsIni

#endif // ZSETTINGS_INI_P_H
