#ifndef WARNINGCAPTURE_H
#define WARNINGCAPTURE_H

// Collects the warnings logged while it lives, in order.

#include "corelib/global/zlogging.h"
#include "corelib/text/zstring.h"

#include <string>
#include <vector>

class WarningCapture
{
public:
    WarningCapture() : previous(zInstallMessageHandler(&handler)) { messages().clear(); }
    ~WarningCapture() { zInstallMessageHandler(previous); }
    const std::vector<std::string> &all() const { return messages(); }
    void clear() { messages().clear(); }

private:
    static std::vector<std::string> &messages()
    {
        static std::vector<std::string> m;
        return m;
    }
    static void handler(ZoMsgType type, const ZMessageLogContext &, const ZString &message)
    {
        if (type == ZtWarningMsg)
            messages().push_back(message.toStdString());
    }
    ZtMessageHandler previous;
};

#endif // WARNINGCAPTURE_H
