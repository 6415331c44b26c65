#ifndef ZJPUNICODE_P_H
#define ZJPUNICODE_P_H

#include "corelib/global/zglobal.h"

// Generated tables. The JIS grids are indexed by (row - 0x21) * 94 + (cell - 0x21); the
// reverse tables are split by the high byte of the character, null for empty rows.
extern const ushort zJisX0208ToUnicode[94 * 94];
extern const ushort zJisX0212ToUnicode[94 * 94];
extern const ushort *const zUnicodeToJisX0208[256];
extern const ushort *const zUnicodeToJisX0212[256];
extern const ushort zCp932IbmToUnicode[567];     // Shift_JIS 0xFA40-0xFCFC, 189 per lead
extern const ushort zCp932NecToUnicode[93];      // Shift_JIS 0x8740-0x879C
extern const ushort zCp932NecIbmToUnicode[378];  // Shift_JIS 0xED40-0xEEFC, 189 per lead

// Maps between Unicode and the Japanese character sets. The variants differ only in the
// few disputed characters (yen sign, overline, backslash, tilde, dashes); every mapping
// returns 0 for a code with no counterpart.
class Z_CORE_EXPORT ZJpUnicodeConv
{
public:
    enum Rules {
        Default = 0,
        Unicode = 1,
        Unicode_JISX0201 = 1,
        Unicode_ASCII = 2,
        JISX0221_JISX0201 = 3,
        JISX0221_ASCII = 4,
        Sun_JDK117 = 5,
        Microsoft_CP932 = 6,
        NEC_VDC = 0x0100,
        UDC = 0x0200,
        IBM_VDC = 0x0400
    };

    // With rule 0 the rule is read from UNICODEMAP_JP when that is set.
    static ZJpUnicodeConv *create(int rule = Default);
    virtual ~ZJpUnicodeConv() {}

    int rule() const { return rule_; }

    virtual uint fromAsciiCode(uint h, uint l) const;
    virtual uint fromJisX0201Latin(uint h, uint l) const;
    virtual uint fromJisX0208(uint h, uint l) const;
    virtual uint fromJisX0212(uint h, uint l) const;
    virtual uint toAsciiCode(uint h, uint l) const;
    virtual uint toJisX0201Latin(uint h, uint l) const;
    virtual uint toJisX0208(uint h, uint l) const;
    virtual uint toJisX0212(uint h, uint l) const;

    uint fromJisX0201(uint h, uint l) const;
    uint fromJisX0201Kana(uint h, uint l) const;
    uint toJisX0201(uint h, uint l) const;
    uint toJisX0201Kana(uint h, uint l) const;
    uint fromSjis(uint a, uint b) const;
    uint toSjis(uint h, uint l) const;
    // The Shift_JIS code of a JIS X 0208 code (row << 8 | cell), 0 outside the rows.
    static uint jisX0208ToSjis(uint jis);
    uint fromCp932Ibm(uint a, uint b) const;
    uint fromCp932Nec(uint a, uint b) const;
    uint toCp932Ibm(uint h, uint l) const;
    uint toCp932Nec(uint h, uint l) const;

    // The single-argument forms split a code into its high and low byte.
    uint fromAsciiCode(uint c) const { return fromAsciiCode(c >> 8, c & 0xff); }
    uint fromJisX0201(uint c) const { return fromJisX0201(c >> 8, c & 0xff); }
    uint fromJisX0208(uint c) const { return fromJisX0208(c >> 8, c & 0xff); }
    uint fromJisX0212(uint c) const { return fromJisX0212(c >> 8, c & 0xff); }
    uint toJisX0201(uint u) const { return toJisX0201(u >> 8, u & 0xff); }
    uint toJisX0208(uint u) const { return toJisX0208(u >> 8, u & 0xff); }
    uint toJisX0212(uint u) const { return toJisX0212(u >> 8, u & 0xff); }
    uint fromSjis(uint c) const { return fromSjis(c >> 8, c & 0xff); }
    uint toSjis(uint u) const { return toSjis(u >> 8, u & 0xff); }
    uint toCp932Ibm(uint u) const { return toCp932Ibm(u >> 8, u & 0xff); }
    uint toCp932Nec(uint u) const { return toCp932Nec(u >> 8, u & 0xff); }

protected:
    explicit ZJpUnicodeConv(int r) : rule_(r) {}

private:
    Z_DISABLE_COPY(ZJpUnicodeConv)
    int rule_;
};

#endif // ZJPUNICODE_P_H
