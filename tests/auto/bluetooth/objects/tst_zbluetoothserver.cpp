#include "bluetooth/zbluetoothserver.h"
#include "bluetooth/zbluetoothserver_p.h"
#include "bluetooth/zbluetoothsocket.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Server = ZBluetoothServer;
using Sequence = ZBluetoothServiceInfo::Sequence;

// One attribute value as a tree text, from our side...
std::string describe(const ZVariant &value)
{
    const int type = value.userType();
    if (type == zTypeIdOf<ZBluetoothUuid>()) {
        const zuint128 bytes = value.value<ZBluetoothUuid>().toUInt128();
        char hex[33];
        for (int i = 0; i < 16; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", bytes.data[i]);
        return std::string("uuid:") + hex;
    }
    if (type == zTypeIdOf<Sequence>()) {
        std::string s = "seq(";
        for (const ZVariant &v : value.value<Sequence>())
            s += describe(v) + ",";
        return s + ")";
    }
    if (type == ZMetaType::UChar)
        return "u8:" + std::to_string(value.toUInt());
    if (type == ZMetaType::UShort)
        return "u16:" + std::to_string(value.toUInt());
    if (type == ZMetaType::ZString)
        return "str:" + value.toString().toStdString();
    return "type" + std::to_string(type);
}

// ...and from BlueZ's, with every UUID widened to 128 bits.
std::string describe(const sdp_data_t *d)
{
    switch (d->dtd) {
    case SDP_UUID16:
    case SDP_UUID32:
    case SDP_UUID128: {
        uuid_t *wide = sdp_uuid_to_uuid128(&d->val.uuid);
        char hex[33];
        for (int i = 0; i < 16; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", wide->value.uuid128.data[i]);
        bt_free(wide);
        return std::string("uuid:") + hex;
    }
    case SDP_SEQ8:
    case SDP_SEQ16:
    case SDP_SEQ32: {
        std::string s = "seq(";
        for (const sdp_data_t *e = d->val.dataseq; e; e = e->next)
            s += describe(e) + ",";
        return s + ")";
    }
    case SDP_UINT8: return "u8:" + std::to_string(d->val.uint8);
    case SDP_UINT16: return "u16:" + std::to_string(d->val.uint16);
    // Not terminated: the unit size holds the length byte and the text.
    case SDP_TEXT_STR8: return "str:" + std::string(d->val.str, size_t(d->unitSize) - 1);
    default: return "dtd" + std::to_string(d->dtd);
    }
}

// The record a listening server publishes, built through BlueZ's SDP functions.
sdp_record_t *bluezRecord(bool rfcomm, zuint16 port, zuint16 serviceUuid16, const char *name)
{
    sdp_record_t *rec = sdp_record_alloc();
    uuid_t service, serial, browse, l2cap, rfcommUuid;
    sdp_uuid16_create(&service, serviceUuid16);
    sdp_uuid16_create(&serial, SERIAL_PORT_SVCLASS_ID);
    sdp_uuid16_create(&browse, PUBLIC_BROWSE_GROUP);
    sdp_uuid16_create(&l2cap, L2CAP_UUID);
    sdp_uuid16_create(&rfcommUuid, RFCOMM_UUID);

    sdp_attr_add_new(rec, SDP_ATTR_SVCNAME_PRIMARY, SDP_TEXT_STR8, name);
    sdp_attr_add(rec, SDP_ATTR_BROWSE_GRP_LIST, sdp_data_alloc(SDP_UUID16, &browse.value.uuid16));

    sdp_list_t *profile = sdp_list_append(nullptr, &serial);
    sdp_set_uuidseq_attr(rec, SDP_ATTR_PFILE_DESC_LIST, profile);
    sdp_list_t *classes = sdp_list_append(nullptr, &service);
    classes = sdp_list_append(classes, &serial);
    sdp_set_service_classes(rec, classes);
    sdp_attr_add(rec, SDP_ATTR_SERVICE_ID, sdp_data_alloc(SDP_UUID16, &service.value.uuid16));

    // Each protocol is a list of its UUID followed by data elements of its parameters.
    const uint8_t channel = uint8_t(port);
    sdp_list_t *l2capList = sdp_list_append(nullptr, &l2cap);
    sdp_data_t *psm = nullptr;
    sdp_data_t *channelData = nullptr;
    if (!rfcomm)
        l2capList = sdp_list_append(l2capList, psm = sdp_data_alloc(SDP_UINT16, &port));
    sdp_list_t *protocols = sdp_list_append(nullptr, l2capList);
    sdp_list_t *rfcommList = nullptr;
    if (rfcomm) {
        rfcommList = sdp_list_append(nullptr, &rfcommUuid);
        rfcommList = sdp_list_append(rfcommList, channelData = sdp_data_alloc(SDP_UINT8, &channel));
        protocols = sdp_list_append(protocols, rfcommList);
    }
    sdp_list_t *access = sdp_list_append(nullptr, protocols);
    sdp_set_access_protos(rec, access);
    if (psm)
        sdp_data_free(psm);
    if (channelData)
        sdp_data_free(channelData);
    sdp_list_free(l2capList, nullptr);
    sdp_list_free(rfcommList, nullptr);
    sdp_list_free(protocols, nullptr);
    sdp_list_free(access, nullptr);
    sdp_list_free(profile, nullptr);
    sdp_list_free(classes, nullptr);
    return rec;
}

} // namespace

TEST(ZBluetoothServer, NewServersCannotListen)
{
    for (auto type : {ZBluetoothServiceInfo::RfcommProtocol, ZBluetoothServiceInfo::L2capProtocol}) {
        SCOPED_TRACE(int(type));
        auto server = std::make_unique<Server>(type);
        std::vector<int> errors;
        ZObject::connect(server.get(), static_cast<void (Server::*)(Server::Error)>(&Server::error),
                         [&](Server::Error e) { errors.push_back(int(e)); });
        int connections = 0;
        ZObject::connect(server.get(), &Server::newConnection, [&] { ++connections; });

        EXPECT_EQ(server->serverType(), type);
        EXPECT_EQ(server->maxPendingConnections(), 1);
        EXPECT_EQ(int(server->securityFlags()), 0);
        EXPECT_EQ(server->error(), Server::NoError);
        EXPECT_FALSE(server->isListening());
        EXPECT_EQ(server->serverPort(), 0);
        EXPECT_TRUE(server->serverAddress().isNull());
        EXPECT_FALSE(server->hasPendingConnections());
        EXPECT_EQ(server->nextPendingConnection(), nullptr);

        server->setMaxPendingConnections(5);
        server->setSecurityFlags(ZBluetooth::Authentication | ZBluetooth::Encryption);
        EXPECT_EQ(server->maxPendingConnections(), 1);
        EXPECT_EQ(int(server->securityFlags()), 0);

        EXPECT_FALSE(server->listen(ZBluetoothAddress(0x1), 3));
        EXPECT_EQ(errors, std::vector<int>{5});
        EXPECT_EQ(server->error(), Server::ListenUnsupportedError);

        const ZBluetoothServiceInfo record =
            server->listen(ZBluetoothUuid(zuint16(0x1234)), ZString::fromLatin1("Chat"));
        EXPECT_FALSE(record.isValid());
        EXPECT_EQ(errors, (std::vector<int>{5, 5}));
        EXPECT_FALSE(server->isListening());
        server->close();
        EXPECT_EQ(connections, 0);

        // The server deletes its socket (a socket without parent): LeakSanitizer reports it
        // otherwise.
    }
}

TEST(ZBluetoothServer, PublishedRecordMatchesBlueZAttributeByAttribute)
{
    struct Case {
        const char *what;
        ZBluetoothServiceInfo::Protocol type;
        zuint16 port;
    };
    const Case cases[] = {
        {"rfcomm channel 7", ZBluetoothServiceInfo::RfcommProtocol, 7},
        {"rfcomm channel 30", ZBluetoothServiceInfo::RfcommProtocol, 30},
        {"l2cap psm 0x1001", ZBluetoothServiceInfo::L2capProtocol, 0x1001},
        {"l2cap psm 0xFFFF", ZBluetoothServiceInfo::L2capProtocol, 0xFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const bool rfcomm = c.type == ZBluetoothServiceInfo::RfcommProtocol;
        const ZBluetoothServiceInfo ours = ZBluetoothServerPrivate::serviceRecord(
            c.type, c.port, ZBluetoothUuid(zuint16(0x1234)), ZString::fromLatin1("Chat"));
        sdp_record_t *theirs = bluezRecord(rfcomm, c.port, 0x1234, "Chat");

        std::vector<zuint16> theirIds;
        for (sdp_list_t *l = theirs->attrlist; l; l = l->next)
            theirIds.push_back(static_cast<sdp_data_t *>(l->data)->attrId);
        const ZList<zuint16> ourIds = ours.attributes();
        EXPECT_EQ(std::vector<zuint16>(ourIds.begin(), ourIds.end()), theirIds);
        for (zuint16 id : theirIds) {
            SCOPED_TRACE(id);
            EXPECT_EQ(describe(ours.attribute(id)), describe(sdp_data_get(theirs, id)));
        }
        EXPECT_EQ(ours.socketProtocol(), c.type);
        EXPECT_EQ(rfcomm ? ours.serverChannel() : ours.protocolServiceMultiplexer(), int(c.port));
        sdp_record_free(theirs);
    }

    // A server of unknown type names L2CAP alone.
    const ZBluetoothServiceInfo unknown = ZBluetoothServerPrivate::serviceRecord(
        ZBluetoothServiceInfo::UnknownProtocol, 9, ZBluetoothUuid(zuint16(0x1234)), ZString());
    EXPECT_EQ(describe(unknown.attribute(ZBluetoothServiceInfo::ProtocolDescriptorList)),
              "seq(seq(uuid:0000010000001000800000805f9b34fb,),)");
}
