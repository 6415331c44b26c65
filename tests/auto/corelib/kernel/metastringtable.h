#ifndef METASTRINGTABLE_H
#define METASTRINGTABLE_H

#include "corelib/kernel/zmetaobject.h"
#include "corelib/text/zbytearray.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

// A string table laid out as generated ones are: headers, then the characters.
class StringTable
{
public:
    StringTable(std::initializer_list<const char *> strings)
    {
        const size_t n = strings.size();
        size_t chars = 0;
        for (const char *s : strings)
            chars += std::strlen(s) + 1;
        const size_t bytes = n * sizeof(ZByteArrayData) + chars;
        storage.reset(new std::max_align_t[bytes / sizeof(std::max_align_t) + 1]);
        char *base = reinterpret_cast<char *>(storage.get());
        char *text = base + n * sizeof(ZByteArrayData);
        size_t i = 0;
        for (const char *s : strings) {
            const int len = int(std::strlen(s));
            char *header = base + i * sizeof(ZByteArrayData);
            new (header) ZByteArrayData Z_META_STRING_HEADER(len, zptrdiff(text - header));
            std::memcpy(text, s, size_t(len) + 1);
            text += len + 1;
            ++i;
        }
        headers = reinterpret_cast<const ZByteArrayData *>(base);
    }
    const ZByteArrayData *headers;

private:
    std::unique_ptr<std::max_align_t[]> storage;
};

#endif // METASTRINGTABLE_H
