#include "network/access/zhttpmultipart.h"
#include "network/access/zhttpmultipart_p.h"

#include "corelib/global/zlogging.h"

#include <sys/random.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

// ---- ZHttpPartPrivate ----

void ZHttpPartPrivate::buildHeaderBlock()
{
    if (headerBlockBuilt)
        return;
    for (const RawHeaderPair &header : rawPairs) {
        headerBlock += header.first;
        headerBlock += ": ";
        headerBlock += header.second;
        headerBlock += "\r\n";
    }
    headerBlock += "\r\n";
    headerBlockBuilt = true;
}

zint64 ZHttpPartPrivate::totalSize()
{
    buildHeaderBlock();
    return headerBlock.size() + (bodyDevice ? bodyDevice->size() : zint64(body.size()));
}

zint64 ZHttpPartPrivate::readInto(char *data, zint64 maxSize)
{
    buildHeaderBlock();
    const zint64 headerSize = headerBlock.size();
    zint64 n = 0;
    if (readPosition < headerSize) {
        n = std::min(headerSize - readPosition, maxSize);
        std::memcpy(data, headerBlock.constData() + readPosition, size_t(n));
        readPosition += n;
    }
    if (n < maxSize) {
        if (bodyDevice) {
            // A device that grew after the size was taken must not spill into the next line.
            const zint64 left = headerSize + bodyDevice->size() - readPosition;
            const zint64 want = std::min(maxSize - n, left);
            if (want > 0) {
                const zint64 got = bodyDevice->read(data + n, want);
                if (got == -1)
                    return -1;
                n += got;
                readPosition += got;
            }
        } else {
            const zint64 offset = readPosition - headerSize;
            const zint64 count = std::min(zint64(body.size()) - offset, maxSize - n);
            if (count > 0) {
                std::memcpy(data + n, body.constData() + offset, size_t(count));
                n += count;
                readPosition += count;
            }
        }
    }
    return n;
}

bool ZHttpPartPrivate::rewind()
{
    bool ok = true;
    if (bodyDevice)
        ok = bodyDevice->reset();
    readPosition = 0;
    return ok;
}

// ---- ZHttpPart ----

ZHttpPart::ZHttpPart() : d(new ZHttpPartPrivate) {}
ZHttpPart::ZHttpPart(const ZHttpPart &other) = default;
ZHttpPart::~ZHttpPart() = default;
ZHttpPart &ZHttpPart::operator=(const ZHttpPart &other) = default;

bool ZHttpPart::operator==(const ZHttpPart &other) const
{
    return d == other.d
        || (d->rawPairs == other.d->rawPairs && d->body == other.d->body
            && d->bodyDevice == other.d->bodyDevice && d->readPosition == other.d->readPosition);
}

static bool headersFitOnLines(const ZNetworkHeadersPrivate::RawHeadersList &headers)
{
    for (const ZNetworkHeadersPrivate::RawHeaderPair &header : headers) {
        if (!ZNetworkHeadersPrivate::isValidHeaderValue(header.first)
            || !ZNetworkHeadersPrivate::isValidHeaderValue(header.second))
            return false;
    }
    return true;
}

void ZHttpPart::setHeader(ZNetworkRequest::KnownHeaders header, const ZVariant &value)
{
    // Tried on a copy first: the cooked value's raw form is only known once formatted.
    ZNetworkHeadersPrivate trial(*d);
    trial.setCookedHeader(header, value);
    if (!headersFitOnLines(trial.rawPairs)) {
        zWarning("ZHttpPart::setHeader: CR, LF or NUL in a header value refused");
        return;
    }
    d.detach();
    static_cast<ZNetworkHeadersPrivate &>(*d) = trial;
}

void ZHttpPart::setRawHeader(const ZByteArray &headerName, const ZByteArray &headerValue)
{
    if (!ZNetworkHeadersPrivate::isValidHeaderValue(headerName)
        || !ZNetworkHeadersPrivate::isValidHeaderValue(headerValue)) {
        zWarning("ZHttpPart::setRawHeader: CR, LF or NUL in a header name or value refused");
        return;
    }
    d.detach();
    d->setRawHeader(headerName, headerValue);
}

void ZHttpPart::setBody(const ZByteArray &body)
{
    d.detach();
    d->body = body;
    d->readPosition = 0;
}

void ZHttpPart::setBodyDevice(ZIODevice *device)
{
    d.detach();
    d->bodyDevice = device;
    d->readPosition = 0;
}

// ---- ZHttpMultiPartPrivate ----

static void fillRandom(unsigned char *buffer, size_t size)
{
    while (size > 0) {
        const ssize_t n = getrandom(buffer, size, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        buffer += n;
        size -= size_t(n);
    }
    if (size == 0)
        return;
    // Kernels without getrandom still have the device.
    if (FILE *f = std::fopen("/dev/urandom", "rb")) {
        const size_t n = std::fread(buffer, 1, size, f);
        std::fclose(f);
        if (n == size)
            return;
    }
    zFatal("ZHttpMultiPart: no source of random bytes");
}

ZByteArray ZHttpMultiPartPrivate::generateBoundary()
{
    unsigned char random[24];
    fillRandom(random, sizeof(random));
    ZByteArray result("boundary_.oOo._");
    result += ZByteArray(reinterpret_cast<const char *>(random), int(sizeof(random))).toBase64();
    return result.left(70);
}

ZHttpMultiPartPrivate::ZHttpMultiPartPrivate()
    : boundary(generateBoundary()), ioDevice(new ZHttpMultiPartIODevice(this))
{
}

ZHttpMultiPartPrivate::~ZHttpMultiPartPrivate()
{
    delete ioDevice;
}

// ---- ZHttpMultiPart ----

ZHttpMultiPart::ZHttpMultiPart(ZObject *parent) : ZObject(*new ZHttpMultiPartPrivate, parent) {}

ZHttpMultiPart::ZHttpMultiPart(ContentType contentType, ZObject *parent)
    : ZObject(*new ZHttpMultiPartPrivate, parent)
{
    d_func()->contentType = contentType;
}

ZHttpMultiPart::~ZHttpMultiPart() = default;

void ZHttpMultiPart::append(const ZHttpPart &httpPart)
{
    Z_D(ZHttpMultiPart);
    // The offsets of the parts already sent could not describe a new one.
    if (d->ioDevice->readingBegan()) {
        zWarning("ZHttpMultiPart::append: the body is being read; part not appended");
        return;
    }
    d->partList.append(httpPart);
    d->ioDevice->invalidateSize();
}

void ZHttpMultiPart::setContentType(ContentType contentType)
{
    d_func()->contentType = contentType;
}

ZByteArray ZHttpMultiPart::boundary() const
{
    return d_func()->boundary;
}

void ZHttpMultiPart::setBoundary(const ZByteArray &boundary)
{
    d_func()->boundary = boundary;
}

// ---- ZHttpMultiPartIODevice ----

ZHttpMultiPartIODevice::~ZHttpMultiPartIODevice() = default;

ZHttpPartPrivate *ZHttpMultiPartIODevice::part(int index)
{
    // Detached first, so reading never moves an outside copy's position.
    ZExplicitlySharedDataPointer<ZHttpPartPrivate> &d = owner->partList[index].d;
    d.detach();
    return d.data();
}

bool ZHttpMultiPartIODevice::isSequential() const
{
    for (const ZHttpPart &p : owner->partList) {
        if (p.d->bodyDevice && p.d->bodyDevice->isSequential())
            return true;
    }
    return false;
}

void ZHttpMultiPartIODevice::close()
{
    position = 0;
    partStarts.clear();
    computedSize = -1;
    ZIODevice::close();
}

zint64 ZHttpMultiPartIODevice::size() const
{
    if (computedSize < 0) {
        ZHttpMultiPartIODevice *self = const_cast<ZHttpMultiPartIODevice *>(this);
        const zint64 boundarySize = owner->boundary.size();
        zint64 total = 0;
        partStarts.clear();
        for (int i = 0; i < owner->partList.size(); ++i) {
            partStarts.append(total);
            total += boundarySize + 4 + self->part(i)->totalSize() + 2;
        }
        computedSize = total + boundarySize + 6;
    }
    return computedSize;
}

bool ZHttpMultiPartIODevice::atEnd() const
{
    return position == size();
}

zint64 ZHttpMultiPartIODevice::bytesAvailable() const
{
    return size() - position;
}

bool ZHttpMultiPartIODevice::reset()
{
    for (int i = 0; i < owner->partList.size(); ++i) {
        if (!part(i)->rewind())
            return false;
    }
    position = 0;
    // Drops what the base class read ahead, so the next read starts again at 0.
    if (isOpen() && !isSequential())
        ZIODevice::seek(0);
    return true;
}

zint64 ZHttpMultiPartIODevice::readData(char *data, zint64 maxSize)
{
    size();
    const ZByteArray &boundary = owner->boundary;
    const zint64 boundarySize = boundary.size();
    const int partCount = owner->partList.size();
    zint64 n = 0;
    int index = 0;

    while (index < partCount
           && position >= partStarts.at(index) + part(index)->totalSize() + boundarySize + 6)
        ++index;

    ZByteArray opening("--");
    opening += boundary;
    opening += "\r\n";
    const zint64 openingSize = opening.size();
    while (n < maxSize && index < partCount) {
        ZHttpPartPrivate *current = part(index);
        const zint64 partSize = current->totalSize();
        zint64 k = position - partStarts.at(index);
        if (k < openingSize) {
            const zint64 count = std::min(openingSize - k, maxSize - n);
            std::memcpy(data + n, opening.constData() + k, size_t(count));
            n += count;
            position += count;
            k += count;
        }
        if (n < maxSize && k >= openingSize && k < openingSize + partSize) {
            const zint64 got = current->readInto(data + n, maxSize - n);
            if (got == -1)
                return -1;
            n += got;
            position += got;
            k += got;
            // A body that stops short of its size: hand over what there is, never spin.
            if (got == 0 && n < maxSize)
                return n;
        }
        if (n < maxSize && k >= openingSize + partSize) {
            // The CRLF may go out in two reads when only one byte of room is left.
            const zint64 offset = k - (openingSize + partSize);
            const zint64 count = std::min(2 - offset, maxSize - n);
            std::memcpy(data + n, &"\r\n"[offset], size_t(count));
            n += count;
            position += count;
            if (offset + count == 2)
                ++index;
        }
    }

    if (n < maxSize && index == partCount) {
        ZByteArray closing("--");
        closing += boundary;
        closing += "--\r\n";
        const zint64 closingSize = closing.size();
        const zint64 j = position + closingSize - size();
        const zint64 count = std::min(closingSize - j, maxSize - n);
        if (count > 0) {
            std::memcpy(data + n, closing.constData() + j, size_t(count));
            n += count;
            position += count;
            // Readers that buffer a sequential body wait for this, as from a pipe; a size
            // alone does not end their wait.
            if (position == size() && isSequential())
                readChannelFinished();
        }
    }
    return n;
}
