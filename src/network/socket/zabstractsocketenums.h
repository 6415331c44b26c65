#ifndef ZABSTRACTSOCKETENUMS_H
#define ZABSTRACTSOCKETENUMS_H

// The socket's enumerations that value types (addresses, interfaces, look-ups) name
// without pulling in the socket device. ZAbstractSocket derives from this, so the
// names read ZAbstractSocket::IPv4Protocol and so on everywhere.
struct ZAbstractSocketEnums
{
    enum NetworkLayerProtocol {
        IPv4Protocol = 0,
        IPv6Protocol = 1,
        AnyIPProtocol = 2,
        UnknownNetworkLayerProtocol = -1
    };
};

#endif // ZABSTRACTSOCKETENUMS_H
