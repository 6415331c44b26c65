#include "bluetooth/zbluetoothservicediscoveryagent.h"
#include "corelib/kernel/zmetaobject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Agent = ZBluetoothServiceDiscoveryAgent;
using Strings = std::vector<std::string>;

struct Journal {
    Strings seen;
    explicit Journal(Agent *agent)
    {
        ZObject::connect(agent, &Agent::serviceDiscovered, [this](const ZBluetoothServiceInfo &) {
            seen.push_back("serviceDiscovered");
        });
        ZObject::connect(agent, &Agent::finished, [this] { seen.push_back("finished"); });
        ZObject::connect(agent, &Agent::canceled, [this] { seen.push_back("canceled"); });
        ZObject::connect(agent, static_cast<void (Agent::*)(Agent::Error)>(&Agent::error),
                         [this](Agent::Error e) { seen.push_back("error(" + std::to_string(int(e)) + ")"); });
    }
};

int deviceAgents(const ZObject *agent)
{
    return int(agent->findChildren<ZBluetoothDeviceDiscoveryAgent *>().size());
}

} // namespace

TEST(ZBluetoothServiceDiscoveryAgent, NewAgent)
{
    Agent agent;
    EXPECT_FALSE(agent.isActive());
    EXPECT_EQ(agent.error(), Agent::NoError);
    EXPECT_TRUE(agent.errorString().isNull());
    EXPECT_TRUE(agent.discoveredServices().isEmpty());
    EXPECT_TRUE(agent.uuidFilter().isEmpty());
    EXPECT_TRUE(agent.remoteAddress().isNull());
    EXPECT_EQ(deviceAgents(&agent), 0);
}

TEST(ZBluetoothServiceDiscoveryAgent, DevicePhaseFailsInsideStart)
{
    Agent agent;
    Journal journal(&agent);
    // The journal's view while the signals arrive: the agent is already idle.
    bool activeDuringError = true;
    ZObject::connect(&agent, static_cast<void (Agent::*)(Agent::Error)>(&Agent::error),
                     [&](Agent::Error) { activeDuringError = agent.isActive(); });
    agent.start();
    EXPECT_EQ(journal.seen, (Strings{"error(1)", "finished"}));
    EXPECT_FALSE(activeDuringError);
    EXPECT_EQ(agent.error(), Agent::DeviceUnavailableError);
    EXPECT_EQ(agent.errorString().toStdString(), "No Bluetooth device available");
    EXPECT_FALSE(agent.isActive());
    EXPECT_EQ(deviceAgents(&agent), 0) << "the device agent is deleted during its own start()";

    // A second run builds a new device agent and fails the same way.
    agent.start(Agent::CompleteDiscovery);
    EXPECT_EQ(journal.seen, (Strings{"error(1)", "finished", "error(1)", "finished"}));
    EXPECT_EQ(deviceAgents(&agent), 0);
}

TEST(ZBluetoothServiceDiscoveryAgent, RemoteAddressSkipsTheDevicePhase)
{
    Agent agent;
    Journal journal(&agent);
    agent.setUuidFilter(ZList<ZBluetoothUuid>{ZBluetoothUuid(zuint16(1)), ZBluetoothUuid(zuint16(2))});
    agent.setUuidFilter(ZBluetoothUuid(ZBluetoothUuid::SerialPort));
    EXPECT_EQ(agent.uuidFilter(), ZList<ZBluetoothUuid>{ZBluetoothUuid(ZBluetoothUuid::SerialPort)});

    EXPECT_TRUE(agent.setRemoteAddress(ZBluetoothAddress(0xAABBCCDDEEFFull)));
    EXPECT_EQ(agent.remoteAddress().toUInt64(), 0xAABBCCDDEEFFull);
    agent.start();
    EXPECT_TRUE(agent.isActive());
    EXPECT_TRUE(journal.seen.empty());
    EXPECT_EQ(deviceAgents(&agent), 0);

    // Refused while looking up.
    EXPECT_FALSE(agent.setRemoteAddress(ZBluetoothAddress(0x1)));
    EXPECT_EQ(agent.remoteAddress().toUInt64(), 0xAABBCCDDEEFFull);
    agent.clear();
    EXPECT_EQ(agent.uuidFilter().size(), 1);
    agent.start();
    EXPECT_TRUE(journal.seen.empty());

    agent.stop();
    EXPECT_FALSE(agent.isActive());
    EXPECT_TRUE(journal.seen.empty());
    EXPECT_EQ(agent.error(), Agent::NoError);

    // Idle again: the filter can be cleared and the address changed.
    agent.clear();
    EXPECT_TRUE(agent.uuidFilter().isEmpty());
    EXPECT_TRUE(agent.setRemoteAddress(ZBluetoothAddress()));
    EXPECT_TRUE(agent.remoteAddress().isNull());
}

TEST(ZBluetoothServiceDiscoveryAgent, ServicePhaseAsksOneDeviceAfterTheOther)
{
    // A second start after stop() asks the remote device afresh: the list was emptied, so
    // one report of the finished look-up ends the run.
    Agent agent;
    Journal journal(&agent);
    agent.setRemoteAddress(ZBluetoothAddress(0x10));
    agent.start();
    agent.stop();
    agent.start();
    ASSERT_TRUE(agent.isActive());
    ASSERT_TRUE(ZMetaObject::invokeMethod(&agent, "_z_serviceDiscoveryFinished"));
    EXPECT_FALSE(agent.isActive());
    EXPECT_EQ(journal.seen, Strings{"finished"});
}

TEST(ZBluetoothServiceDiscoveryAgent, NullRemoteAddressIsAcceptedButNotKept)
{
    Agent agent;
    EXPECT_TRUE(agent.setRemoteAddress(ZBluetoothAddress()));
    EXPECT_TRUE(agent.remoteAddress().isNull());
    Journal journal(&agent);
    agent.start();
    EXPECT_EQ(journal.seen, (Strings{"error(1)", "finished"}));
}

TEST(ZBluetoothServiceDiscoveryAgent, UnknownAdapterRefusesEverything)
{
    Agent agent(ZBluetoothAddress(0x0102030405ull));
    Journal journal(&agent);
    EXPECT_EQ(agent.error(), Agent::InvalidAdapterError);
    EXPECT_EQ(agent.errorString().toStdString(), "Invalid Bluetooth adapter address");
    agent.start();
    agent.stop();
    EXPECT_FALSE(agent.isActive());
    EXPECT_TRUE(journal.seen.empty());
    EXPECT_EQ(agent.error(), Agent::InvalidAdapterError);

    Agent nullAdapter{ZBluetoothAddress()};
    EXPECT_EQ(nullAdapter.error(), Agent::NoError);
}

TEST(ZBluetoothServiceDiscoveryAgent, DeviceReportsKeepOneEntryPerAddressLatestFirst)
{
    Agent agent;
    const ZBluetoothDeviceInfo a(ZBluetoothAddress(0xA), ZString::fromLatin1("first"), 0);
    const ZBluetoothDeviceInfo b(ZBluetoothAddress(0xB), ZString(), 0);
    const ZBluetoothDeviceInfo a2(ZBluetoothAddress(0xA), ZString::fromLatin1("second"), 0);
    for (const ZBluetoothDeviceInfo &info : {a, b, a2})
        ASSERT_TRUE(ZMetaObject::invokeMethod(&agent, "_z_deviceDiscovered", Z_ARG(ZBluetoothDeviceInfo, info)));

    // The list is what the service phase asks, front first: stepping it shows the order.
    Journal journal(&agent);
    agent.setRemoteAddress(ZBluetoothAddress(0xC));
    agent.start(); // appends C behind A(second), B
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(agent.isActive());
        ASSERT_TRUE(ZMetaObject::invokeMethod(&agent, "_z_serviceDiscoveryFinished"));
    }
    EXPECT_FALSE(agent.isActive());
    EXPECT_EQ(journal.seen, Strings{"finished"});
}

TEST(ZBluetoothServiceDiscoveryAgent, MetaObjectOrder)
{
    const ZMetaObject &mo = Agent::staticMetaObject;
    const Strings expected = {
        "serviceDiscovered(ZBluetoothServiceInfo)",
        "finished()",
        "canceled()",
        "error(ZBluetoothServiceDiscoveryAgent::Error)",
        "start(ZBluetoothServiceDiscoveryAgent::DiscoveryMode)",
        "start()",
        "stop()",
        "clear()",
        "_z_deviceDiscovered(ZBluetoothDeviceInfo)",
        "_z_deviceDiscoveryFinished()",
        "_z_deviceDiscoveryError(ZBluetoothDeviceDiscoveryAgent::Error)",
        "_z_serviceDiscoveryFinished()",
    };
    Strings seen;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        seen.push_back(mo.method(i).methodSignature().constData());
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(int(Agent::DeviceUnavailableError), int(ZBluetoothDeviceDiscoveryAgent::DeviceUnavailableError));
    EXPECT_EQ(int(Agent::InvalidAdapterError), int(ZBluetoothDeviceDiscoveryAgent::InvalidAdapterError));
}
