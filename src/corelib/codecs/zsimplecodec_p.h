#ifndef ZSIMPLECODEC_P_H
#define ZSIMPLECODEC_P_H

#include "corelib/codecs/ztextcodec.h"
#include "corelib/thread/zatomic.h"

// One code page of the table-driven single-byte codec. Bytes 0x00 to 0x7F are ASCII and
// not stored; values[] holds the characters of bytes 0x80 to 0xFF, U+FFFD where a byte
// has no character. The rows are generated at build time; their order is the index a
// ZSimpleTextCodec is constructed with.
struct ZSimpleCodecRow
{
    const char *name;
    const char *aliases[7]; // ended by the first null slot
    int mib;
    ushort values[128];
};

enum { ZSimpleCodecRowCount = 30 };
extern const ZSimpleCodecRow zSimpleCodecRows[ZSimpleCodecRowCount];

// A single-byte codec bound to one row of the table. Encoding goes through a reverse table
// (character value -> byte, 0 for none) built on first use and published once with a
// compare-and-swap, so concurrent first uses are safe and exactly one table survives.
class Z_CORE_EXPORT ZSimpleTextCodec : public ZTextCodec
{
public:
    explicit ZSimpleTextCodec(int row);

    ZByteArray name() const override;
    ZList<ZByteArray> aliases() const override;
    int mib() const override;

    // The row a codec is bound to, and whether its reverse table exists yet.
    int row() const { return forwardIndex; }
    bool hasReverseTable() const { return reverseMap.loadAcquire() != nullptr; }

protected:
    ~ZSimpleTextCodec() override;
    ZString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const override;

private:
    const ZByteArray &reverseTable() const;

    int forwardIndex;
    mutable ZAtomicPointer<ZByteArray> reverseMap;
};

#endif // ZSIMPLECODEC_P_H
