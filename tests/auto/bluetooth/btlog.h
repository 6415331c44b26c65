#ifndef ZO_TESTS_BTLOG_H
#define ZO_TESTS_BTLOG_H

// Test helpers of the Bluetooth tests: every message logged while a MessageLog lives (type,
// category, text), and an ordered journal of signal emissions that connections append to.

#include "corelib/global/zlogging.h"
#include "corelib/text/zstring.h"

#include <string>
#include <vector>

namespace ZoBtTest {

struct Message {
    ZoMsgType type;
    std::string category;
    std::string text;
};

class MessageLog
{
public:
    MessageLog() : outer(current), previous(zInstallMessageHandler(handler)) { current = this; }
    ~MessageLog()
    {
        zInstallMessageHandler(previous);
        current = outer;
    }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    std::vector<std::string> texts(ZoMsgType type) const
    {
        std::vector<std::string> out;
        for (const Message &m : messages)
            if (m.type == type)
                out.push_back(m.text);
        return out;
    }

    std::vector<Message> messages;

private:
    static void handler(ZoMsgType type, const ZMessageLogContext &context, const ZString &text)
    {
        if (MessageLog *log = current)
            log->messages.push_back({type, context.category ? context.category : "", text.toStdString()});
    }

    static inline MessageLog *current = nullptr;
    MessageLog *outer;
    ZtMessageHandler previous;
};

// Signals seen, in order, as short texts such as "error(1)".
using Journal = std::vector<std::string>;

} // namespace ZoBtTest

#endif // ZO_TESTS_BTLOG_H
