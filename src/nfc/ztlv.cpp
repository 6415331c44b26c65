#include "nfc/ztlv_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zvariant.h"
#include "nfc/znearfieldtagtype1_p.h"

namespace {

// Identifier, reserved byte and capability container; reserved block 0x0D and lock block
// 0x0E; block 0x0F. The TLV area runs from byte 12 and goes on at 128 after byte 103.
void addType1Ranges(ZMap<int, int> &ranges)
{
    ranges.insert(0, 12);
    ranges.insert(104, 16);
    ranges.insert(120, 8);
}

std::pair<int, int> parseControlTlv(const ZByteArray &tlvData, bool lockBits)
{
    if (tlvData.size() < 3)
        return std::make_pair(0, 0);
    const zuint8 position = zuint8(tlvData.at(0));
    const int pageAddr = position >> 4;
    const int byteOffset = position & 0x0F;
    int size = zuint8(tlvData.at(1));
    if (size == 0)
        size = 256;
    const int pageSizeExp = zuint8(tlvData.at(2)) & 0x0F;
    if (pageSizeExp == 0)
        return std::make_pair(0, 0);
    const int pageSize = 1 << pageSizeExp;
    const int address = pageAddr * pageSize + byteOffset;
    return std::make_pair(address, lockBits ? size / 8 : size);
}

// A page-size exponent of 0 gives (0, 0), which would wipe the Type 1 range at address 0.
void addControlRange(ZMap<int, int> &ranges, const std::pair<int, int> &range)
{
    if (range.first == 0 && range.second == 0)
        return;
    ranges.insert(range.first, range.second);
}

bool isType1(ZNearFieldTarget *target)
{
    return target && zobject_cast<ZNearFieldTagType1 *>(target) != nullptr;
}

} // namespace

std::pair<int, int> parseLockControlTlv(const ZByteArray &tlvData)
{
    return parseControlTlv(tlvData, true);
}

std::pair<int, int> parseMemoryControlTlv(const ZByteArray &tlvData)
{
    return parseControlTlv(tlvData, false);
}

ZTlvReader::ZTlvReader(ZNearFieldTarget *target) : m_target(target), m_index(-1)
{
    if (isType1(target))
        addType1Ranges(m_reservedMemory);
}

ZTlvReader::ZTlvReader(const ZByteArray &data) : m_target(nullptr), m_rawData(data), m_index(-1) {}

void ZTlvReader::addReservedMemory(int offset, int length)
{
    m_reservedMemory.insert(offset, length);
}

int ZTlvReader::reservedMemorySize() const
{
    int total = 0;
    for (auto it = m_reservedMemory.cbegin(); it != m_reservedMemory.cend(); ++it)
        total += it.value();
    return total;
}

ZNearFieldTarget::RequestId ZTlvReader::requestId() const
{
    return m_requestId;
}

bool ZTlvReader::atEnd() const
{
    if (m_index == -1 || m_requestId.isValid())
        return false;
    if (m_index == m_tlvData.size())
        return true;
    return m_index < m_tlvData.size() && (tag() == 0xFE);
}

bool ZTlvReader::readNext()
{
    if (atEnd())
        return false;

    if (m_index == -1) {
        m_index = 0;
    } else if (m_requestId.isValid()) {
        // repeating the step that waited
    } else if (tag() == 0x00 || tag() == 0xFE) {
        ++m_index;
    } else {
        const int l = length();
        m_index += l < 255 ? l + 2 : l + 4;
    }

    if (!readMoreData(m_index))
        return false;
    if (length() == -1)
        return false;
    const int l = length();
    const int start = l < 255 ? m_index + 2 : m_index + 4;
    if (l > 0 && !readMoreData(start + l - 1))
        return false;

    if (tag() == 0x01)
        addControlRange(m_reservedMemory, parseLockControlTlv(data()));
    else if (tag() == 0x02)
        addControlRange(m_reservedMemory, parseMemoryControlTlv(data()));
    return true;
}

zuint8 ZTlvReader::tag() const
{
    // Past the end of a walk that ran out of data there is no tag byte.
    if (m_index < 0 || m_index >= m_tlvData.size())
        return 0x00;
    return zuint8(m_tlvData.at(m_index));
}

int ZTlvReader::length()
{
    const zuint8 t = tag();
    if (t == 0x00 || t == 0xFE)
        return 0;
    if (!readMoreData(m_index + 1))
        return -1;
    const zuint8 shortLength = zuint8(m_tlvData.at(m_index + 1));
    if (shortLength != 0xFF)
        return shortLength;
    if (!readMoreData(m_index + 3))
        return -1;
    const int l = zuint8(m_tlvData.at(m_index + 2)) * 256 + zuint8(m_tlvData.at(m_index + 3));
    if (l < 0xFF || l == 0xFFFF) {
        zWarning("Invalid 3 byte length");
        return 0;
    }
    return l;
}

ZByteArray ZTlvReader::data()
{
    const int l = length();
    if (l <= 0)
        return ZByteArray();
    const int start = l < 255 ? m_index + 2 : m_index + 4;
    if (!readMoreData(start + l - 1))
        return ZByteArray();
    return m_tlvData.mid(start, l);
}

int ZTlvReader::absoluteOffset(int sparseOffset) const
{
    int absolute = sparseOffset;
    for (auto it = m_reservedMemory.cbegin(); it != m_reservedMemory.cend(); ++it) {
        if (it.key() <= absolute)
            absolute += it.value();
    }
    return absolute;
}

int ZTlvReader::dataLength(int startOffset) const
{
    for (auto it = m_reservedMemory.cbegin(); it != m_reservedMemory.cend(); ++it) {
        if (it.key() > startOffset)
            return it.key() - startOffset;
    }
    return -1;
}

bool ZTlvReader::readMoreData(int sparseOffset)
{
    while (sparseOffset >= m_tlvData.size()) {
        const int absolute = absoluteOffset(m_tlvData.size());
        const int n = dataLength(absolute);

        ZByteArray chunk;
        if (!m_rawData.isEmpty()) {
            chunk = m_rawData.mid(absolute, n);
        } else if (isType1(m_target)) {
            ZNearFieldTagType1 *tag = static_cast<ZNearFieldTagType1 *>(m_target);
            const zuint8 segment = zuint8(absolute / 128);
            if (!m_requestId.isValid()) {
                m_requestId = absolute < 120 ? tag->readAll() : tag->readSegment(segment);
                return false;
            }
            const ZVariant v = m_target->requestResponse(m_requestId);
            if (!v.isValid())
                return false;
            m_requestId = ZNearFieldTarget::RequestId();
            chunk = v.toByteArray();
            if (absolute < 120)
                chunk = chunk.mid(2); // the two header-ROM bytes of the read-all answer
            chunk = chunk.mid(absolute - segment * 128, n);
        }

        if (chunk.isEmpty())
            return false;
        m_tlvData.append(chunk);
    }
    return true;
}

ZTlvWriter::ZTlvWriter(ZNearFieldTarget *target)
    : m_target(target), m_rawData(nullptr), m_index(0), m_tagMemorySize(-1)
{
    if (isType1(target))
        addType1Ranges(m_reservedMemory);
}

ZTlvWriter::ZTlvWriter(ZByteArray *data) : m_target(nullptr), m_rawData(data), m_index(0), m_tagMemorySize(-1) {}

ZTlvWriter::~ZTlvWriter()
{
    if (m_rawData)
        process(true);
}

void ZTlvWriter::addReservedMemory(int offset, int length)
{
    m_reservedMemory.insert(offset, length);
}

void ZTlvWriter::writeTlv(zuint8 tag, const ZByteArray &data)
{
    m_buffer.append(char(tag));
    if (tag != 0x00 && tag != 0xFE) {
        if (data.size() < 255) {
            m_buffer.append(char(data.size()));
        } else {
            m_buffer.append(char(0xFF));
            m_buffer.append(char((data.size() >> 8) & 0xFF));
            m_buffer.append(char(data.size() & 0xFF));
        }
        m_buffer.append(data);
    }
    process();
    if (tag == 0x01)
        addControlRange(m_reservedMemory, parseLockControlTlv(data));
    else if (tag == 0x02)
        addControlRange(m_reservedMemory, parseMemoryControlTlv(data));
}

ZNearFieldTarget::RequestId ZTlvWriter::requestId() const
{
    return m_requestId;
}

int ZTlvWriter::moveToNextAvailable()
{
    for (auto it = m_reservedMemory.cbegin(); it != m_reservedMemory.cend(); ++it) {
        const int address = it.key();
        const int end = address + it.value();
        if (m_index < address)
            return address - m_index;
        if (m_index == address || m_index < end)
            m_index = zMax(m_index, end);
    }
    return m_tagMemorySize - m_index;
}

bool ZTlvWriter::process(bool all)
{
    if (m_requestId.isValid() && m_target && !m_target->requestResponse(m_requestId).isValid())
        return false;

    ZNearFieldTagType1 *tag = isType1(m_target) ? static_cast<ZNearFieldTagType1 *>(m_target) : nullptr;

    if (m_tagMemorySize == -1) {
        if (m_rawData) {
            m_tagMemorySize = m_rawData->size();
        } else if (tag) {
            if (!m_requestId.isValid()) {
                m_requestId = tag->readByte(10);
                return false;
            }
            m_tagMemorySize = 8 * (zuint8(tag->requestResponse(m_requestId).toUInt()) + 1);
            m_requestId = ZNearFieldTarget::RequestId();
        }
    }

    while (!m_buffer.isEmpty()) {
        const int spaceRemaining = moveToNextAvailable();
        if (spaceRemaining < 1)
            return false;
        const int length = zMin(spaceRemaining, int(m_buffer.size()));

        if (m_rawData) {
            m_rawData->replace(m_index, length, m_buffer.constData(), length);
            m_index += length;
            m_buffer = m_buffer.mid(length);
        } else if (tag) {
            int consumed = 0;
            // Static memory: byte by byte.
            while (m_index < 120 && consumed < length) {
                if (m_requestId.isValid()) {
                    const bool ok = tag->requestResponse(m_requestId).toBool();
                    m_requestId = ZNearFieldTarget::RequestId();
                    if (!ok)
                        return false;
                    ++m_index;
                    ++consumed;
                } else {
                    m_requestId = tag->writeByte(zuint8(m_index), zuint8(m_buffer.at(consumed)));
                    m_buffer = m_buffer.mid(consumed);
                    return false;
                }
            }
            // Dynamic memory: whole aligned blocks.
            while (m_index >= 120 && (m_index % 8 == 0) && consumed + 8 < length) {
                if (m_requestId.isValid()) {
                    const bool ok = tag->requestResponse(m_requestId).toBool();
                    m_requestId = ZNearFieldTarget::RequestId();
                    if (!ok)
                        return false;
                    m_index += 8;
                    consumed += 8;
                } else {
                    m_requestId = tag->writeBlock(zuint8(m_index / 8), m_buffer.mid(consumed, 8));
                    m_buffer = m_buffer.mid(consumed);
                    return false;
                }
            }
            // The rest of a block: read it, merge, write it back.
            const int block = m_index / 8;
            const int offset = m_index - block * 8;
            const int fillLength = zMin(8 - offset, spaceRemaining - consumed);
            const int left = int(m_buffer.size()) - consumed;
            if (fillLength > 0 && (all || left >= fillLength) && left > 0) {
                if (!m_requestId.isValid()) {
                    m_requestId = tag->readBlock(zuint8(block));
                    m_buffer = m_buffer.mid(consumed);
                    return false;
                }
                const ZVariant v = tag->requestResponse(m_requestId);
                if (v.userType() == ZVariant::ByteArray) {
                    ZByteArray blockData = v.toByteArray();
                    const int fill = zMin(fillLength, left);
                    if (blockData.size() < offset + fill) {
                        // A short answer cannot be merged; fail rather than write garbage.
                        m_requestId = ZNearFieldTarget::RequestId();
                        return false;
                    }
                    blockData.replace(offset, fill, m_buffer.constData() + consumed, fill);
                    m_requestId = tag->writeBlock(zuint8(block), blockData.left(8));
                    m_buffer = m_buffer.mid(consumed);
                    return false;
                }
                m_requestId = ZNearFieldTarget::RequestId();
                const int fill = zMin(fillLength, left);
                if (!v.toBool())
                    return false;
                m_index += fill;
                consumed += fill;
            }
            m_buffer = m_buffer.mid(consumed);
        } else {
            return false;
        }
    }
    return true;
}
