#ifndef ZNEARFIELDTAGTYPE3_P_H
#define ZNEARFIELDTAGTYPE3_P_H
// NFC Forum Type 3 tag (system code, services, Check and Update). No transport here: every
// request gives an invalid id.
#include "nfc/znearfieldtarget.h"
#include "corelib/tools/zmap.h"

class Z_NFC_EXPORT ZNearFieldTagType3 : public ZNearFieldTarget
{
    Z_OBJECT

public:
    explicit ZNearFieldTagType3(ZObject *parent = nullptr);
    ~ZNearFieldTagType3() override;

    Type type() const override { return NfcTagType3; }

    zuint16 systemCode();
    ZList<zuint16> services();
    int serviceMemorySize(zuint16 serviceCode);

    virtual RequestId readService(zuint16 serviceCode);
    virtual RequestId writeService(zuint16 serviceCode, const ZByteArray &data);
    virtual RequestId check(const ZMap<zuint16, ZList<zuint16>> &serviceBlockList);
    virtual RequestId update(const ZMap<zuint16, ZList<zuint16>> &serviceBlockList, const ZByteArray &data);

protected:
    bool handleResponse(const ZNearFieldTarget::RequestId &id, const ZByteArray &response) override;

private:
    Z_DISABLE_COPY(ZNearFieldTagType3)
};

#endif // ZNEARFIELDTAGTYPE3_P_H
