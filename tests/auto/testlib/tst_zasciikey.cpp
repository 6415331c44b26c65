#include "testlib/ztestcase.h"

#include <gtest/gtest.h>

namespace {

// The key of every Latin-1 character, written out from the mapping table rather than computed
// the way the library does.
unsigned int expectedKey(unsigned int c)
{
    switch (c) {
    case 0x08: return Zo::Key_Backspace;
    case 0x09: return Zo::Key_Tab;
    case 0x0b: return Zo::Key_Backtab;
    case 0x0d: return Zo::Key_Return;
    case 0x13: return Zo::Key_Up;
    case 0x15: return Zo::Key_Down;
    case 0x1b: return Zo::Key_Escape;
    case 0xe5: return 0xc5;
    case 0xe6: return 0xc6;
    case 0xf8: return 0xd8;
    case 0xf7: case 0xff: return c;
    }
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if ((c >= 0x20 && c <= 0x60) || (c >= 0x7b && c <= 0x7e) || (c >= 0xa0 && c <= 0xdf))
        return c;
    return 0;
}

TEST(ZAsciiKey, EveryCharacter)
{
    int withKey = 0;
    for (unsigned int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const unsigned int key = ZTest::asciiToKey(static_cast<char>(c));
        EXPECT_EQ(key, expectedKey(c));
        withKey += key != 0;
        // Every key a character gives reads back as that character, or as its lower-case form.
        if (key && c >= 0x20) {
            const unsigned char back = static_cast<unsigned char>(ZTest::keyToAscii(static_cast<Zo::Key>(key)));
            const bool upperLetter = (c >= 'A' && c <= 'Z') || c == 0xc5 || c == 0xc6 || c == 0xd8;
            EXPECT_EQ(back, upperLetter ? c + 32 : c);
        }
    }
    // 7 controls, 0x20-0x60, 26 letters, 4 symbols, 0xa0-0xdf, three letters and two more.
    EXPECT_EQ(withKey, 7 + 65 + 26 + 4 + 64 + 3 + 2);
}

TEST(ZAsciiKey, KeysToCharacters)
{
    struct Case { unsigned int key; unsigned char ascii; };
    const Case cases[] = {
        { Zo::Key_Space, ' ' }, { Zo::Key_At, '@' }, { Zo::Key_A, 'a' }, { Zo::Key_Z, 'z' },
        { Zo::Key_QuoteLeft, '`' }, { Zo::Key_AsciiTilde, '~' }, { 0x61, 0 }, { 0x7a, 0 }, { 0x7f, 0 },
        { 0x1f, 0 }, { 0x9f, 0 }, { Zo::Key_nobreakspace, 0xa0 }, { Zo::Key_Aring, 0xe5 },
        { Zo::Key_AE, 0xe6 }, { Zo::Key_Ooblique, 0xf8 }, { Zo::Key_ssharp, 0xdf }, { 0xe0, 0 },
        { 0xf6, 0 }, { Zo::Key_division, 0xf7 }, { 0xf8, 0 }, { Zo::Key_ydiaeresis, 0xff },
        { Zo::Key_Escape, 0x1b }, { Zo::Key_Tab, 0x09 }, { Zo::Key_Backtab, 0x0b },
        { Zo::Key_Backspace, 0x08 }, { Zo::Key_Return, 0x0d }, { Zo::Key_Enter, 0x0d },
        { Zo::Key_Up, 0 }, { Zo::Key_Down, 0 }, { Zo::Key_Clear, 0 }, { Zo::Key_PageDown, 0 },
        { Zo::Key_ScrollLock, 0 }, { Zo::Key_F1, 0 }, { Zo::Key_Help, 0 }, { Zo::Key_Direction_R, 0 },
        { Zo::Key_Refresh, 0 }, { Zo::Key_TrebleDown, 0 }, { Zo::Key_MediaRecord, 0 },
        { Zo::Key_OpenUrl, 0 }, { Zo::Key_LaunchMail, 0 }, { Zo::Key_LaunchF, 0 }, { 0x100, 0 },
        { Zo::Key_unknown, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(static_cast<unsigned char>(ZTest::keyToAscii(static_cast<Zo::Key>(c.key))), c.ascii);
    }
}

TEST(ZAsciiKey, KeyBlocksKeepTheirValues)
{
    // Later input code relies on these codes; a renumbering would break stored shortcuts.
    EXPECT_EQ(unsigned(Zo::Key_Escape), 0x01000000u);
    EXPECT_EQ(unsigned(Zo::Key_Clear), 0x0100000bu);
    EXPECT_EQ(unsigned(Zo::Key_Home), 0x01000010u);
    EXPECT_EQ(unsigned(Zo::Key_Shift), 0x01000020u);
    EXPECT_EQ(unsigned(Zo::Key_F1), 0x01000030u);
    EXPECT_EQ(unsigned(Zo::Key_F35), 0x01000052u);
    EXPECT_EQ(unsigned(Zo::Key_Back), 0x01000061u);
    EXPECT_EQ(unsigned(Zo::Key_VolumeDown), 0x01000070u);
    EXPECT_EQ(unsigned(Zo::Key_MediaPlay), 0x01000080u);
    EXPECT_EQ(unsigned(Zo::Key_HomePage), 0x01000090u);
    EXPECT_EQ(unsigned(Zo::Key_LaunchF), 0x010000b1u);
}

} // namespace
