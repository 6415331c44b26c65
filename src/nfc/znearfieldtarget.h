#ifndef ZNEARFIELDTARGET_H
#define ZNEARFIELDTARGET_H
// A detected NFC target. Operations are asynchronous: each returns a request id at once; the
// result comes back as a stored response with requestCompleted, or as the error signal.
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zobject.h"
#include "corelib/tools/zshareddata.h"
#include "nfc/zndefmessage.h"

class ZNearFieldTargetPrivate;
class ZUrl;
class ZVariant;

class Z_NFC_EXPORT ZNearFieldTarget : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE_D(d_target, ZNearFieldTarget)

public:
    enum Type {
        ProprietaryTag,
        NfcTagType1,
        NfcTagType2,
        NfcTagType3,
        NfcTagType4,
        MifareTag,
        NfcForumDevice
    };

    enum AccessMethod {
        UnknownAccess = 0x00,
        NdefAccess = 0x01,
        TagTypeSpecificAccess = 0x02,
        LlcpAccess = 0x04
    };
    Z_DECLARE_FLAGS(AccessMethods, AccessMethod)

    enum Error {
        NoError,
        UnknownError,
        UnsupportedError,
        TargetOutOfRangeError,
        NoResponseError,
        ChecksumMismatchError,
        InvalidParametersError,
        NdefReadError,
        NdefWriteError
    };

    // A fresh one of these is a new request.
    class RequestIdPrivate : public ZSharedData
    {
    public:
        virtual ~RequestIdPrivate() = default;
    };
    // Identity is the shared private object: copies are the same request.
    class Z_NFC_EXPORT RequestId
    {
    public:
        RequestId();
        RequestId(const RequestId &other);
        // Adopts p and takes a reference to it.
        explicit RequestId(RequestIdPrivate *p);
        ~RequestId();
        RequestId &operator=(const RequestId &other);

        bool isValid() const;
        int refCount() const;
        bool operator<(const RequestId &other) const;
        bool operator==(const RequestId &other) const;
        bool operator!=(const RequestId &other) const;

    private:
        ZExplicitlySharedDataPointer<RequestIdPrivate> d;
    };

    explicit ZNearFieldTarget(ZObject *parent = nullptr);
    ~ZNearFieldTarget() override;

    virtual ZByteArray uid() const = 0;
    virtual ZUrl url() const;
    virtual Type type() const = 0;
    virtual AccessMethods accessMethods() const = 0;

    bool isProcessingCommand() const;

    virtual bool hasNdefMessage();
    virtual RequestId readNdefMessages();
    virtual RequestId writeNdefMessages(const ZList<ZNdefMessage> &messages);

    // The base has no transport: error(UnsupportedError) at once, and an invalid id.
    virtual RequestId sendCommand(const ZByteArray &command);
    virtual RequestId sendCommands(const ZList<ZByteArray> &commands);

    // Processes the calling thread's events while it waits; call it from the target's thread.
    virtual bool waitForRequestCompleted(const RequestId &id, int msecs = 5000);

    ZVariant requestResponse(const RequestId &id);
    // Drops the responses nobody holds an id for any more, then stores this one.
    void setResponseForRequest(const RequestId &id, const ZVariant &response, bool emitRequestCompleted = true);

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

protected:
    Z_INVOKABLE virtual bool handleResponse(const ZNearFieldTarget::RequestId &id, const ZByteArray &response);

Z_SIGNALS:
    void disconnected();
    void ndefMessageRead(const ZNdefMessage &message);
    void ndefMessagesWritten();
    void requestCompleted(const ZNearFieldTarget::RequestId &id);
    void error(ZNearFieldTarget::Error error, const ZNearFieldTarget::RequestId &id);

private:
    Z_DISABLE_COPY(ZNearFieldTarget)
    ZNearFieldTargetPrivate *d_target;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZNearFieldTarget::AccessMethods)

// CRC-A of ISO/IEC 14443-3 (reflected 0x1021, initial 0x6363, no final xor).
Z_NFC_EXPORT zuint16 zNfcChecksum(const char *data, uint len);

Z_DECLARE_METATYPE(ZNearFieldTarget::RequestId)
Z_DECLARE_METATYPE(ZNearFieldTarget::Error)

#endif // ZNEARFIELDTARGET_H
