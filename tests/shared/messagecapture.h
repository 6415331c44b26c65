#ifndef ZO_TESTS_MESSAGECAPTURE_H
#define ZO_TESTS_MESSAGECAPTURE_H

// Records the warnings logged through the message handler while alive, then puts the
// previous handler back. Other message types are dropped.

#include "corelib/global/zlogging.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZoTest {

class WarningCapture
{
public:
    // With fromFile, every warning must name that file in its context.
    explicit WarningCapture(const char *fromFile = nullptr)
        : file(fromFile), outer(current), previous(zInstallMessageHandler(handler))
    {
        current = this;
    }
    ~WarningCapture()
    {
        zInstallMessageHandler(previous);
        current = outer;
    }
    WarningCapture(const WarningCapture &) = delete;
    WarningCapture &operator=(const WarningCapture &) = delete;

    // The last warning's text, empty if there was none.
    std::string last() const { return seen.empty() ? std::string() : seen.back(); }

    // Each warning as "file: text".
    std::vector<std::string> located() const
    {
        std::vector<std::string> lines;
        for (size_t i = 0; i < seen.size(); ++i)
            lines.push_back(files[i] + ": " + seen[i]);
        return lines;
    }

    std::vector<std::string> seen;  // texts, oldest first
    std::vector<std::string> files; // the file each one names

private:
    static void handler(ZoMsgType type, const ZMessageLogContext &context, const ZString &text)
    {
        WarningCapture *c = current;
        if (!c || type != ZtWarningMsg)
            return;
        c->seen.push_back(text.toStdString());
        c->files.push_back(context.file ? context.file : "");
        if (c->file) {
            EXPECT_STREQ(context.file, c->file);
        }
    }

    static inline WarningCapture *current = nullptr;
    const char *file;
    WarningCapture *outer;
    ZtMessageHandler previous;
};

} // namespace ZoTest

#endif
