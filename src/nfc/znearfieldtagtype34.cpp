#include "nfc/znearfieldtagtype3_p.h"
#include "nfc/znearfieldtagtype4_p.h"

ZNearFieldTagType3::ZNearFieldTagType3(ZObject *parent) : ZNearFieldTarget(parent) {}

ZNearFieldTagType3::~ZNearFieldTagType3() = default;

zuint16 ZNearFieldTagType3::systemCode()
{
    return 0;
}

ZList<zuint16> ZNearFieldTagType3::services()
{
    return ZList<zuint16>();
}

int ZNearFieldTagType3::serviceMemorySize(zuint16 serviceCode)
{
    Z_UNUSED(serviceCode);
    return 0;
}

ZNearFieldTarget::RequestId ZNearFieldTagType3::readService(zuint16 serviceCode)
{
    Z_UNUSED(serviceCode);
    return RequestId();
}

ZNearFieldTarget::RequestId ZNearFieldTagType3::writeService(zuint16 serviceCode, const ZByteArray &data)
{
    Z_UNUSED(serviceCode);
    Z_UNUSED(data);
    return RequestId();
}

ZNearFieldTarget::RequestId ZNearFieldTagType3::check(const ZMap<zuint16, ZList<zuint16>> &serviceBlockList)
{
    Z_UNUSED(serviceBlockList);
    return RequestId();
}

ZNearFieldTarget::RequestId ZNearFieldTagType3::update(const ZMap<zuint16, ZList<zuint16>> &serviceBlockList,
                                                      const ZByteArray &data)
{
    Z_UNUSED(serviceBlockList);
    Z_UNUSED(data);
    return RequestId();
}

bool ZNearFieldTagType3::handleResponse(const ZNearFieldTarget::RequestId &id, const ZByteArray &response)
{
    return ZNearFieldTarget::handleResponse(id, response);
}

ZNearFieldTagType4::ZNearFieldTagType4(ZObject *parent) : ZNearFieldTarget(parent) {}

ZNearFieldTagType4::~ZNearFieldTagType4() = default;

zuint8 ZNearFieldTagType4::version()
{
    return 0;
}

ZNearFieldTarget::RequestId ZNearFieldTagType4::selectByName(const ZByteArray &name)
{
    Z_UNUSED(name);
    return RequestId();
}

ZNearFieldTarget::RequestId ZNearFieldTagType4::selectByFileId(zuint16 fileId)
{
    Z_UNUSED(fileId);
    return RequestId();
}

ZNearFieldTarget::RequestId ZNearFieldTagType4::readBinary(zuint16 length, zuint16 startOffset)
{
    Z_UNUSED(length);
    Z_UNUSED(startOffset);
    return RequestId();
}

ZNearFieldTarget::RequestId ZNearFieldTagType4::updateBinary(const ZByteArray &data, zuint16 startOffset)
{
    Z_UNUSED(data);
    Z_UNUSED(startOffset);
    return RequestId();
}

bool ZNearFieldTagType4::handleResponse(const ZNearFieldTarget::RequestId &id, const ZByteArray &response)
{
    return ZNearFieldTarget::handleResponse(id, response);
}
