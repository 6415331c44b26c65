#ifndef ZNEARFIELDTAGTYPE2_P_H
#define ZNEARFIELDTAGTYPE2_P_H
// NFC Forum Type 2 tag: READ, WRITE and the two-packet SECTOR SELECT. No NDEF access.
#include "nfc/znearfieldtarget.h"

class ZNearFieldTagType2Private;
class ZTimerEvent;

class Z_NFC_EXPORT ZNearFieldTagType2 : public ZNearFieldTarget
{
    Z_OBJECT
    Z_DECLARE_PRIVATE_D(d_type2, ZNearFieldTagType2)

public:
    explicit ZNearFieldTagType2(ZObject *parent = nullptr);
    ~ZNearFieldTagType2() override;

    Type type() const override { return NfcTagType2; }

    bool hasNdefMessage() override;
    RequestId readNdefMessages() override;
    RequestId writeNdefMessages(const ZList<ZNdefMessage> &messages) override;

    // Select sector 0 if needed, then read block 0: 0 when an answer does not come in 5000 ms.
    zuint8 version();
    int memorySize();

    virtual RequestId readBlock(zuint8 blockAddress);
    virtual RequestId writeBlock(zuint8 blockAddress, const ZByteArray &data);
    virtual RequestId selectSector(zuint8 sector);

protected:
    bool handleResponse(const ZNearFieldTarget::RequestId &id, const ZByteArray &response) override;
    void timerEvent(ZTimerEvent *event) override;

private:
    Z_DISABLE_COPY(ZNearFieldTagType2)
    ZNearFieldTagType2Private *d_type2;
};

#endif // ZNEARFIELDTAGTYPE2_P_H
