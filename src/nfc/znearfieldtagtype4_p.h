#ifndef ZNEARFIELDTAGTYPE4_P_H
#define ZNEARFIELDTAGTYPE4_P_H
// NFC Forum Type 4 tag (file selection and binary read and update). No transport here: every
// request gives an invalid id.
#include "nfc/znearfieldtarget.h"

class Z_NFC_EXPORT ZNearFieldTagType4 : public ZNearFieldTarget
{
    Z_OBJECT

public:
    explicit ZNearFieldTagType4(ZObject *parent = nullptr);
    ~ZNearFieldTagType4() override;

    Type type() const override { return NfcTagType4; }

    zuint8 version();

    virtual RequestId selectByName(const ZByteArray &name);
    virtual RequestId selectByFileId(zuint16 fileId);
    virtual RequestId readBinary(zuint16 length = 0, zuint16 startOffset = 0);
    virtual RequestId updateBinary(const ZByteArray &data, zuint16 startOffset = 0);

protected:
    bool handleResponse(const ZNearFieldTarget::RequestId &id, const ZByteArray &response) override;

private:
    Z_DISABLE_COPY(ZNearFieldTagType4)
};

#endif // ZNEARFIELDTAGTYPE4_P_H
