// Characters and key codes: printable Latin-1 keys share their code, letters map to the key of the
// upper-case letter, and a few control characters stand for editing and cursor keys.
#include "testlib/ztestcase.h"

namespace ZTest {

Zo::Key asciiToKey(char ascii)
{
    const unsigned int c = static_cast<unsigned char>(ascii);
    switch (c) {
    case 0x08: return Zo::Key_Backspace;
    case 0x09: return Zo::Key_Tab;
    case 0x0b: return Zo::Key_Backtab;
    case 0x0d: return Zo::Key_Return;
    case 0x13: return Zo::Key_Up;
    case 0x15: return Zo::Key_Down;
    case 0x1b: return Zo::Key_Escape;
    case 0xe5: return Zo::Key_Aring;
    case 0xe6: return Zo::Key_AE;
    case 0xf8: return Zo::Key_Ooblique;
    case 0xf7:
    case 0xff:
        return static_cast<Zo::Key>(c);
    default:
        break;
    }
    if ((c >= 0x20 && c <= 0x60) || (c >= 0x7b && c <= 0x7e) || (c >= 0xa0 && c <= 0xdf))
        return static_cast<Zo::Key>(c);
    if (c >= 0x61 && c <= 0x7a)
        return static_cast<Zo::Key>(c - 0x20);
    // No key produces this character; callers get 0 rather than an assertion.
    return static_cast<Zo::Key>(0);
}

char keyToAscii(Zo::Key key)
{
    const unsigned int k = static_cast<unsigned int>(key);
    if ((k >= 0x20 && k <= 0x40) || (k >= 0x5b && k <= 0x60) || (k >= 0x7b && k <= 0x7e) || k == 0xf7
        || k == 0xff)
        return static_cast<char>(k);
    if (k >= 0x41 && k <= 0x5a)
        return static_cast<char>(k + 0x20);
    if (k >= 0xa0 && k <= 0xdf) {
        if (k == 0xc5 || k == 0xc6 || k == 0xd8)
            return static_cast<char>(k + 0x20);
        return static_cast<char>(k);
    }
    switch (key) {
    case Zo::Key_Escape: return 0x1b;
    case Zo::Key_Tab: return 0x09;
    case Zo::Key_Backtab: return 0x0b;
    case Zo::Key_Backspace: return 0x08;
    case Zo::Key_Return:
    case Zo::Key_Enter:
        return 0x0d;
    default:
        // Function, cursor, modifier and media keys type no character.
        return 0;
    }
}

} // namespace ZTest
