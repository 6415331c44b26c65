// INI settings text: cutting into lines and sections, parsing keys and values, and the
// text forms of values, on untrusted bytes.
//
// Input: a byte choosing the value codec (none, UTF-8, Latin-1), then the file.
// Checked: every line the reader finds lies inside the data and holds its "="; what the
// writer puts out parses without error; and writing what was read back is a fixed point
// after one round (the first round may merge sections differing in case and lose what
// the codec cannot carry). Values read from "@Variant(" forms are skipped for the fixed
// point: a stream may read a value its writer puts out differently.

#include "fuzz_common.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/io/zbuffer.h"
#include "corelib/io/zsettings_ini_p.h"

#include <cstdint>

using namespace ZSettingsIni;

namespace {

bool readAll(const ZByteArray &file, ZParsedSettingsMap &map, const ZTextCodec *codec)
{
    ZUnparsedSettingsMap sections;
    bool ok = splitIniSections(file, sections);
    for (auto it = sections.constBegin(); it != sections.constEnd(); ++it)
        ok = parseIniSection(it.key(), it.value(), map, codec) && ok;
    return ok;
}

ZByteArray writeAll(const ZParsedSettingsMap &map, const ZTextCodec *codec)
{
    ZByteArray out;
    ZBuffer buffer(&out);
    FUZZ_CHECK(buffer.open(ZIODevice::WriteOnly));
    FUZZ_CHECK(writeIniText(buffer, map, codec));
    buffer.close();
    return out;
}

bool isTextForm(const ZVariant &v, bool allowList)
{
    switch (v.userType()) {
    case ZMetaType::UnknownType:
    case ZMetaType::ZString:
    case ZMetaType::ZByteArray:
    case ZMetaType::ZRect:
    case ZMetaType::ZSize:
    case ZMetaType::ZPoint:
        return true;
    case ZMetaType::ZStringList:
        return allowList;
    case ZMetaType::ZVariantList:
        if (!allowList)
            return false;
        for (const ZVariant &e : v.toList()) {
            if (!isTextForm(e, false))
                return false;
        }
        return true;
    default:
        return false;
    }
}

void checkLines(const ZByteArray &data)
{
    int pos = 0, start, len, eq;
    for (;;) {
        const int before = pos;
        const bool found = nextIniLine(data, pos, start, len, eq);
        FUZZ_CHECK(start >= before && len >= 0 && start + len == pos && pos <= data.size());
        if (!found)
            break;
        FUZZ_CHECK(eq == -1 || (eq >= start && eq < pos && data.at(eq) == '='));
    }
    FUZZ_CHECK(pos == data.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (fuzzSilenceMessages(), true);
    (void)silenced;

    FuzzInput input(data, size);
    const uint8_t choice = input.byte();
    const ZTextCodec *codec = nullptr;
    if (choice % 3 == 1)
        codec = ZTextCodec::codecForName("UTF-8");
    else if (choice % 3 == 2)
        codec = ZTextCodec::codecForName("ISO-8859-1");
    const ZByteArray file = input.rest();

    checkLines(file);

    // Values and text forms of a slice, as a line's value.
    {
        const int from = file.isEmpty() ? 0 : (choice * 7) % (file.size() + 1);
        ZString text;
        ZStringList list;
        if (unescapeIniValue(file, from, file.size(), text, list, codec))
            textsToVariant(list);
        else
            textToVariant(text);
        ZString key;
        unescapeIniKey(file, from, file.size(), key);
    }

    ZParsedSettingsMap first;
    readAll(file, first, codec);
    if (!codec) {
        ZParsedSettingsMap other;
        readAll(file, other, ZTextCodec::codecForName("UTF-8"));
    }

    const ZByteArray once = writeAll(first, codec);
    ZParsedSettingsMap second;
    FUZZ_CHECK(readAll(once, second, codec));

    for (auto it = second.constBegin(); it != second.constEnd(); ++it) {
        if (!isTextForm(it.value(), true))
            return 0;
    }
    const ZByteArray twice = writeAll(second, codec);
    ZParsedSettingsMap third;
    FUZZ_CHECK(readAll(twice, third, codec));
    FUZZ_CHECK(writeAll(third, codec) == twice);
    return 0;
}
