#include "testlib/zabstracttestlogger_p.h"

#include "corelib/text/zbytearray.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

ZAbstractTestLogger::ZAbstractTestLogger(const char *filename)
{
    if (!filename) {
        stream = stdout;
        return;
    }
    // "e": the report file is not inherited by processes the test starts.
    stream = std::fopen(filename, "we");
    if (!stream) {
        std::fprintf(stderr, "Unable to open file for logging: %s\n", filename);
        std::exit(1);
    }
}

ZAbstractTestLogger::~ZAbstractTestLogger()
{
    if (stream && stream != stdout)
        std::fclose(stream);
    stream = nullptr;
}

void ZAbstractTestLogger::startLogging() {}

void ZAbstractTestLogger::stopLogging() {}

bool ZAbstractTestLogger::isLoggingToStdout() const
{
    return stream == stdout;
}

void ZAbstractTestLogger::writeText(const char *text)
{
    const size_t n = std::strlen(text);
    char small[512];
    char *copy = n < sizeof small ? small : static_cast<char *>(std::malloc(n + 1));
    if (!copy)
        return;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        copy[i] = ((c < 32 && c != '\n' && c != '\t') || c == 127) ? '?' : static_cast<char>(c);
    }
    copy[n] = '\0';
    std::fputs(copy, stream);
    std::fflush(stream);
    if (copy != small)
        std::free(copy);
}

ZTestTextBuffer::~ZTestTextBuffer()
{
    if (buf != inlineBuf)
        std::free(buf);
}

bool ZTestTextBuffer::resize(int newCapacity)
{
    char *block = buf == inlineBuf ? static_cast<char *>(std::malloc(size_t(newCapacity)))
                                   : static_cast<char *>(std::realloc(buf, size_t(newCapacity)));
    if (!block)
        return false;
    if (buf == inlineBuf)
        std::memcpy(block, inlineBuf, sizeof inlineBuf);
    buf = block;
    cap = newCapacity;
    return true;
}

namespace ZTest {

int formatInto(ZTestTextBuffer &buffer, const char *format, ...)
{
    static const int maxCapacity = 2 * 1024 * 1024;
    for (;;) {
        va_list ap;
        va_start(ap, format);
        const int res = zvsnprintf(buffer.data(), size_t(buffer.capacity()), format, ap);
        va_end(ap);
        buffer.data()[buffer.capacity() - 1] = '\0';
        if (res >= 0 && res < buffer.capacity())
            return res;
        const int newCapacity = buffer.capacity() * 2;
        if (newCapacity > maxCapacity || !buffer.resize(newCapacity))
            return res;
    }
}

} // namespace ZTest
