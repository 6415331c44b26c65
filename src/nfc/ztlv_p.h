#ifndef ZTLV_P_H
#define ZTLV_P_H
// The TLV area of tag memory, seen as one stream with the set-aside ranges cut out. Over a
// target each step that lacks bytes issues a request and returns false; call it again once
// requestId() has completed. Over a byte buffer every step completes at once.
#include "nfc/znearfieldtarget.h"
#include "corelib/tools/zmap.h"

#include <utility>

class Z_NFC_EXPORT ZTlvReader
{
public:
    explicit ZTlvReader(ZNearFieldTarget *target);
    explicit ZTlvReader(const ZByteArray &data);

    void addReservedMemory(int offset, int length);
    // Complete only once atEnd() holds: control TLVs add ranges as the walk finds them.
    int reservedMemorySize() const;
    ZNearFieldTarget::RequestId requestId() const;

    bool atEnd() const;
    bool readNext();

    zuint8 tag() const;
    // -1 while the length bytes have not arrived.
    int length();
    ZByteArray data();

private:
    bool readMoreData(int sparseOffset);
    int absoluteOffset(int sparseOffset) const;
    int dataLength(int startOffset) const;

    ZNearFieldTarget *m_target;
    ZByteArray m_rawData;
    ZNearFieldTarget::RequestId m_requestId;
    ZByteArray m_tlvData;
    int m_index;
    ZMap<int, int> m_reservedMemory;
};

class Z_NFC_EXPORT ZTlvWriter
{
public:
    explicit ZTlvWriter(ZNearFieldTarget *target);
    explicit ZTlvWriter(ZByteArray *data);
    // Over a buffer, flushes what is pending.
    ~ZTlvWriter();

    void addReservedMemory(int offset, int length);
    void writeTlv(zuint8 tag, const ZByteArray &data = ZByteArray());
    // True once every pending byte is stored; false with a valid requestId() means "call again".
    bool process(bool all = false);
    ZNearFieldTarget::RequestId requestId() const;

private:
    int moveToNextAvailable();

    ZNearFieldTarget *m_target;
    ZByteArray *m_rawData;
    int m_index;
    int m_tagMemorySize;
    ZMap<int, int> m_reservedMemory;
    ZByteArray m_buffer;
    ZNearFieldTarget::RequestId m_requestId;
};

// The (byte address, length) that a control TLV's value sets aside.
Z_NFC_EXPORT std::pair<int, int> parseLockControlTlv(const ZByteArray &tlvData);
Z_NFC_EXPORT std::pair<int, int> parseMemoryControlTlv(const ZByteArray &tlvData);

#endif // ZTLV_P_H
