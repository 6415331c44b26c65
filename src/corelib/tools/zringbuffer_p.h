#ifndef ZRINGBUFFER_P_H
#define ZRINGBUFFER_P_H

// A FIFO of bytes kept in a list of blocks, used as a device's write buffer.
//
// 1. Content runs from `head` in the first block to `tail` in block `tailBuffer`; the
//    blocks in between are full (their size is their content).
// 2. Bytes are appended with reserve() and consumed from the front with free(); the
//    front block is drained through readPointer()/nextDataBlockSize().

#include "corelib/text/zbytearray.h"
#include "corelib/tools/zlist.h"

class Z_CORE_EXPORT ZRingBuffer
{
public:
    explicit ZRingBuffer(int growth = 4096);

    int size() const { return bufferSize; }
    bool isEmpty() const { return tailBuffer == 0 && tail == 0; }

    // Writable room for n more bytes at the end, already counted as content.
    char *reserve(int bytes);
    // Bytes from the head to the end of the first block's content.
    int nextDataBlockSize() const { return (tailBuffer == 0 ? tail : buffers.first().size()) - head; }
    // The head byte; null when empty.
    const char *readPointer() const { return bufferSize == 0 ? nullptr : buffers.first().constData() + head; }
    // The contiguous run at pos bytes past the head; null with length 0 beyond the end.
    const char *readPointerAtPosition(zint64 pos, zint64 &length) const;
    // Consumes bytes from the front.
    void free(int bytes);
    void clear();

private:
    ZList<ZByteArray> buffers;
    int head = 0;
    int tail = 0;
    int tailBuffer = 0;
    int basicBlockSize;
    int bufferSize = 0;
};

#endif // ZRINGBUFFER_P_H
