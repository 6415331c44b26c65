#ifndef ZNEARFIELDTAGTYPE1_P_H
#define ZNEARFIELDTAGTYPE1_P_H
// NFC Forum Type 1 tag: its command frames, their decoded answers, and NDEF read and write
// through the TLV area. A back-end supplies the transport (sendCommand, handleResponse, uid).
#include "nfc/znearfieldtarget.h"

class ZNearFieldTagType1Private;

class Z_NFC_EXPORT ZNearFieldTagType1 : public ZNearFieldTarget
{
    Z_OBJECT
    Z_DECLARE_PRIVATE_D(d_type1, ZNearFieldTagType1)

public:
    enum WriteMode {
        WriteErase,
        WriteNoErase
    };

    explicit ZNearFieldTagType1(ZObject *parent = nullptr);
    ~ZNearFieldTagType1() override;

    Type type() const override { return NfcTagType1; }

    bool hasNdefMessage() override;
    RequestId readNdefMessages() override;
    RequestId writeNdefMessages(const ZList<ZNdefMessage> &messages) override;

    // Both wait up to 5000 ms for the answer; 0 when none comes.
    zuint8 version();
    virtual int memorySize();

    virtual RequestId readIdentification();
    virtual RequestId readAll();
    virtual RequestId readByte(zuint8 address);
    virtual RequestId writeByte(zuint8 address, zuint8 data, WriteMode mode = WriteErase);
    virtual RequestId readSegment(zuint8 segmentAddress);
    virtual RequestId readBlock(zuint8 blockAddress);
    virtual RequestId writeBlock(zuint8 blockAddress, const ZByteArray &data, WriteMode mode = WriteErase);

protected:
    bool handleResponse(const ZNearFieldTarget::RequestId &id, const ZByteArray &response) override;

private:
    Z_DISABLE_COPY(ZNearFieldTagType1)
    ZNearFieldTagType1Private *d_type1;
};

#endif // ZNEARFIELDTAGTYPE1_P_H
