#ifndef ZHOSTINFO_TESTCLASSES_H
#define ZHOSTINFO_TESTCLASSES_H

#include "corelib/kernel/zobject.h"
#include "network/kernel/zhostinfo.h"

#include <thread>
#include <vector>

// Collects the answers delivered to its slot, noting whether any arrived on another thread.
class HostInfoReceiver : public ZObject
{
    Z_OBJECT
public:
    std::vector<ZHostInfo> results;
    std::thread::id owner = std::this_thread::get_id();
    bool calledOnOtherThread = false;

    // The answer with that look-up id, or null.
    const ZHostInfo *answerFor(int id) const
    {
        for (const ZHostInfo &info : results) {
            if (info.lookupId() == id)
                return &info;
        }
        return nullptr;
    }

public Z_SLOTS:
    void resultsReady(const ZHostInfo &info)
    {
        if (std::this_thread::get_id() != owner)
            calledOnOtherThread = true;
        results.push_back(info);
    }
};

#endif // ZHOSTINFO_TESTCLASSES_H
