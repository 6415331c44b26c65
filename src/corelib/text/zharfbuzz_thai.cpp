#include "corelib/text/zharfbuzz_p.h"

#include "corelib/text/zunicodetools_p.h"
#include "corelib/tools/zvarlengtharray.h"

#include <mutex>

// Thai has no spaces between words: words, line breaks and character cells come from
// the system's libthai, loaded on first use. Without it the plain passes stand.

namespace {

struct ThaiCell
{
    unsigned char base;
    unsigned char hilo;
    unsigned char top;
};

typedef int (*ThBrk)(const unsigned char *s, int *pos, size_t posSize);
typedef size_t (*ThNextCell)(const unsigned char *s, size_t length, ThaiCell *cell,
                             int decomposeAm);
typedef void (*ThRenderCell)();

struct ThaiLibrary
{
    ThBrk brk = nullptr;
    ThNextCell nextCell = nullptr;
    bool usable = false;
};

const ThaiLibrary &thaiLibrary()
{
    static ThaiLibrary library;
    static std::once_flag once;
    std::call_once(once, [] {
        library.brk = reinterpret_cast<ThBrk>(HB_Library_Resolve("thai", 0, "th_brk"));
        library.nextCell = reinterpret_cast<ThNextCell>(
            HB_Library_Resolve("thai", 0, "th_next_cell"));
        // The renderers are not used here, but a library without them is not the one
        // the rest of the engine expects.
        bool renderers = true;
        for (const char *name : { "th_render_cell_tis", "th_render_cell_win",
                                  "th_render_cell_mac" }) {
            renderers = renderers && HB_Library_Resolve("thai", 0, name);
        }
        library.usable = library.brk && library.nextCell && renderers;
    });
    return library;
}

// U+0E01..U+0E5B is TIS-620 0xA1..0xFB.
inline bool isThai(ushort u)
{
    return u >= 0x0e01 && u <= 0x0e5b;
}

void tailorThaiSequence(const ThaiLibrary &thai, const ushort *text, int from, int to,
                        ZCharAttributes *attributes)
{
    const int n = to - from;
    ZVarLengthArray<unsigned char, 256> tis(n + 1);
    for (int i = 0; i < n; ++i)
        tis[i] = static_cast<unsigned char>(text[from + i] - 0x0e00 + 0xa0);
    tis[n] = 0;

    ZVarLengthArray<int, 128> breaks(n);
    const int breakCount = thai.brk(tis.data(), breaks.data(), size_t(n));
    ZVarLengthArray<bool, 256> isBreak(n + 1);
    for (int i = 0; i <= n; ++i)
        isBreak[i] = false;
    for (int i = 0; i < breakCount; ++i) {
        if (breaks[i] > 0 && breaks[i] < n)
            isBreak[breaks[i]] = true;
    }
    attributes[from].wordStart = true;
    attributes[to].wordEnd = true;
    for (int i = 1; i < n; ++i) {
        ZCharAttributes &a = attributes[from + i];
        a.wordBreak = a.lineBreak = a.wordStart = a.wordEnd = isBreak[i];
    }

    for (int i = 1; i < n; ++i)
        attributes[from + i].graphemeBoundary = false;
    for (int i = 0; i < n;) {
        ThaiCell cell;
        const size_t used = thai.nextCell(tis.data() + i, size_t(n - i), &cell, 0);
        if (used == 0)
            break;
        i += int(used);
        attributes[from + i].graphemeBoundary = true;
    }
}

void tailorThaiRun(const ThaiLibrary &thai, const ushort *text, int from, int to,
                   ZCharAttributes *attributes)
{
    for (int i = from; i < to;) {
        if (!isThai(text[i])) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < to && isThai(text[j]))
            ++j;
        tailorThaiSequence(thai, text, i, j, attributes);
        i = j;
    }
}

} // namespace

void zHBTailorAttributes(const ushort *text, int length, const ZUnicodeTools::ShaperRun *runs,
                         int runCount, ZCharAttributes *attributes)
{
    for (int r = 0; r < runCount; ++r) {
        const ZUnicodeTools::ShaperRun &run = runs[r];
        if (run.script != HB_Script_Thai)
            continue;
        const ThaiLibrary &thai = thaiLibrary();
        if (!thai.usable)
            return;
        const int to = run.position + run.length < length ? run.position + run.length : length;
        tailorThaiRun(thai, text, run.position, to, attributes);
    }
}
