#include "corelib/tools/zringbuffer_p.h"

#include <algorithm>

ZRingBuffer::ZRingBuffer(int growth) : basicBlockSize(growth)
{
    buffers.append(ZByteArray());
}

char *ZRingBuffer::reserve(int bytes)
{
    if (bufferSize == 0) {
        buffers.first().resize(std::max(basicBlockSize, bytes));
        bufferSize = bytes;
        head = 0;
        tail = bytes;
        return buffers.first().data();
    }

    bufferSize += bytes;
    ZByteArray &block = buffers[tailBuffer];
    // Room left in the tail block, or a young block cheap enough to grow in place.
    if (tail + bytes <= block.size() || tail < block.size() / 2) {
        if (tail + bytes > block.size())
            block.resize(tail + bytes);
        char *writePtr = block.data() + tail;
        tail += bytes;
        return writePtr;
    }

    block.resize(tail);
    buffers.append(ZByteArray());
    ++tailBuffer;
    ZByteArray &fresh = buffers[tailBuffer];
    fresh.resize(std::max(basicBlockSize, bytes));
    tail = bytes;
    return fresh.data();
}

void ZRingBuffer::free(int bytes)
{
    bufferSize = std::max(bufferSize - bytes, 0);
    for (;;) {
        const int blockSize = nextDataBlockSize();
        if (bytes >= blockSize) {
            if (tailBuffer == 0) {
                if (buffers.first().size() != basicBlockSize)
                    buffers.first().resize(basicBlockSize);
                head = tail = 0;
                bufferSize = 0;
                break;
            }
            bytes -= blockSize;
            buffers.removeFirst();
            --tailBuffer;
            head = 0;
        } else {
            head += bytes;
            if (tailBuffer == 0 && head == tail)
                head = tail = 0;
            break;
        }
    }
    if (isEmpty())
        clear();
}

void ZRingBuffer::clear()
{
    while (buffers.size() > 1)
        buffers.removeLast();
    buffers.first().clear();
    head = tail = tailBuffer = bufferSize = 0;
}

const char *ZRingBuffer::readPointerAtPosition(zint64 pos, zint64 &length) const
{
    if (bufferSize == 0 || pos >= bufferSize || pos < 0) {
        length = 0;
        return nullptr;
    }
    const int firstUnread = nextDataBlockSize();
    if (pos < firstUnread) {
        length = firstUnread - pos;
        return buffers.first().constData() + head + pos;
    }
    if (tailBuffer == 0) {
        length = 0;
        return nullptr;
    }
    pos -= firstUnread;
    for (int i = 1; i < tailBuffer; ++i) {
        const ZByteArray &block = buffers.at(i);
        if (pos < block.size()) {
            length = block.size() - pos;
            return block.constData() + pos;
        }
        pos -= block.size();
    }
    length = tail - pos;
    return buffers.at(tailBuffer).constData() + pos;
}
