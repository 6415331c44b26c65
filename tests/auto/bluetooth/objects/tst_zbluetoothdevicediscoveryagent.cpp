#include "bluetooth/zbluetoothdevicediscoveryagent.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zvariant.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Agent = ZBluetoothDeviceDiscoveryAgent;

// The signals of an agent in order, as "error(1)", "finished", ...
struct Journal {
    std::vector<std::string> seen;
    explicit Journal(Agent *agent)
    {
        ZObject::connect(agent, &Agent::deviceDiscovered, [this](const ZBluetoothDeviceInfo &) {
            seen.push_back("deviceDiscovered");
        });
        ZObject::connect(agent, &Agent::finished, [this] { seen.push_back("finished"); });
        ZObject::connect(agent, static_cast<void (Agent::*)(Agent::Error)>(&Agent::error),
                         [this](Agent::Error e) { seen.push_back("error(" + std::to_string(int(e)) + ")"); });
        ZObject::connect(agent, &Agent::canceled, [this] { seen.push_back("canceled"); });
    }
};

using Strings = std::vector<std::string>;

} // namespace

TEST(ZBluetoothDeviceDiscoveryAgent, StatesErrorsAndSignals)
{
    struct Case {
        const char *what;
        bool withAddress;
        zuint64 adapter;
        int calls; // start(), stop() alternately
        Strings signals;
        Agent::Error error;
        const char *errorString;
    };
    const Case cases[] = {
        {"new", false, 0, 0, {}, Agent::NoError, ""},
        {"null adapter", true, 0, 0, {}, Agent::NoError, ""},
        {"unknown adapter", true, 0x112233445566ull, 0, {}, Agent::InvalidAdapterError,
         "Invalid Bluetooth adapter address"},
        {"start", false, 0, 1, {"error(1)"}, Agent::DeviceUnavailableError, "No Bluetooth device available"},
        {"start, stop", false, 0, 2, {"error(1)"}, Agent::DeviceUnavailableError,
         "No Bluetooth device available"},
        {"every start fails again", true, 0, 3, {"error(1)", "error(1)"}, Agent::DeviceUnavailableError,
         "No Bluetooth device available"},
        {"unknown adapter refuses start", true, 0x1, 3, {}, Agent::InvalidAdapterError,
         "Invalid Bluetooth adapter address"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Agent> agent(c.withAddress ? new Agent(ZBluetoothAddress(c.adapter)) : new Agent);
        Journal journal(agent.get());
        for (int i = 0; i < c.calls; ++i) {
            if (i % 2 == 0) {
                const size_t before = journal.seen.size();
                agent->start();
                // Reported before start() returns, never followed by finished.
                if (agent->error() != Agent::InvalidAdapterError) {
                    EXPECT_EQ(journal.seen.size(), before + 1);
                }
            } else {
                agent->stop();
            }
        }
        EXPECT_EQ(journal.seen, c.signals);
        EXPECT_EQ(agent->error(), c.error);
        EXPECT_EQ(agent->errorString().toStdString(), c.errorString);
        EXPECT_FALSE(agent->isActive());
        EXPECT_TRUE(agent->discoveredDevices().isEmpty());
    }
}

TEST(ZBluetoothDeviceDiscoveryAgent, InquiryTypeProperty)
{
    Agent agent;
    EXPECT_EQ(agent.inquiryType(), Agent::GeneralUnlimitedInquiry);
    agent.setInquiryType(Agent::LimitedInquiry);
    EXPECT_EQ(agent.inquiryType(), Agent::LimitedInquiry);

    const ZMetaObject &mo = Agent::staticMetaObject;
    const int index = mo.indexOfProperty("inquiryType");
    ASSERT_GE(index, 0);
    const ZMetaProperty property = mo.property(index);
    EXPECT_STREQ(property.typeName(), "ZBluetoothDeviceDiscoveryAgent::InquiryType");
    EXPECT_TRUE(property.isWritable());
    EXPECT_FALSE(property.hasNotifySignal());
    EXPECT_TRUE(property.write(&agent, ZVariant::fromValue(Agent::GeneralUnlimitedInquiry)));
    EXPECT_EQ(agent.inquiryType(), Agent::GeneralUnlimitedInquiry);

    const Strings expected = {"deviceDiscovered(ZBluetoothDeviceInfo)", "finished()",
                              "error(ZBluetoothDeviceDiscoveryAgent::Error)", "canceled()", "start()",
                              "stop()"};
    Strings seen;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        seen.push_back(mo.method(i).methodSignature().constData());
    EXPECT_EQ(seen, expected);
}
