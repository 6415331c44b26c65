#ifndef ZDNSLOOKUP_H
#define ZDNSLOOKUP_H

// DNS records of one name, asked for on a pool of worker threads and delivered in the
// look-up object's own thread. The record classes are implicitly shared values.

#include "corelib/kernel/zobject.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zshareddata.h"
#include "network/kernel/zhostaddress.h"
#include "network/kernel/znetworkglobal.h"

class ZDnsDomainNameRecordPrivate;
class ZDnsHostAddressRecordPrivate;
class ZDnsMailExchangeRecordPrivate;
class ZDnsServiceRecordPrivate;
class ZDnsTextRecordPrivate;
class ZDnsLookupPrivate;
struct ZDnsLookupReply;

// Owner name and time to live are common to all records; the value depends on the class.
class Z_NETWORK_EXPORT ZDnsDomainNameRecord
{
public:
    ZDnsDomainNameRecord();
    ZDnsDomainNameRecord(const ZDnsDomainNameRecord &other);
    ZDnsDomainNameRecord &operator=(const ZDnsDomainNameRecord &other);
    ~ZDnsDomainNameRecord();
    void swap(ZDnsDomainNameRecord &other) noexcept { d.swap(other.d); }

    ZString name() const;
    zuint32 timeToLive() const;
    ZString value() const;

private:
    friend class ZDnsLookupRunnable;
    ZExplicitlySharedDataPointer<ZDnsDomainNameRecordPrivate> d;
};

class Z_NETWORK_EXPORT ZDnsHostAddressRecord
{
public:
    ZDnsHostAddressRecord();
    ZDnsHostAddressRecord(const ZDnsHostAddressRecord &other);
    ZDnsHostAddressRecord &operator=(const ZDnsHostAddressRecord &other);
    ~ZDnsHostAddressRecord();
    void swap(ZDnsHostAddressRecord &other) noexcept { d.swap(other.d); }

    ZString name() const;
    zuint32 timeToLive() const;
    ZHostAddress value() const;

private:
    friend class ZDnsLookupRunnable;
    ZExplicitlySharedDataPointer<ZDnsHostAddressRecordPrivate> d;
};

class Z_NETWORK_EXPORT ZDnsMailExchangeRecord
{
public:
    ZDnsMailExchangeRecord();
    ZDnsMailExchangeRecord(const ZDnsMailExchangeRecord &other);
    ZDnsMailExchangeRecord &operator=(const ZDnsMailExchangeRecord &other);
    ~ZDnsMailExchangeRecord();
    void swap(ZDnsMailExchangeRecord &other) noexcept { d.swap(other.d); }

    ZString exchange() const;
    ZString name() const;
    zuint16 preference() const;
    zuint32 timeToLive() const;

private:
    friend class ZDnsLookupRunnable;
    ZExplicitlySharedDataPointer<ZDnsMailExchangeRecordPrivate> d;
};

class Z_NETWORK_EXPORT ZDnsServiceRecord
{
public:
    ZDnsServiceRecord();
    ZDnsServiceRecord(const ZDnsServiceRecord &other);
    ZDnsServiceRecord &operator=(const ZDnsServiceRecord &other);
    ~ZDnsServiceRecord();
    void swap(ZDnsServiceRecord &other) noexcept { d.swap(other.d); }

    ZString name() const;
    zuint16 port() const;
    zuint16 priority() const;
    ZString target() const;
    zuint32 timeToLive() const;
    zuint16 weight() const;

private:
    friend class ZDnsLookupRunnable;
    ZExplicitlySharedDataPointer<ZDnsServiceRecordPrivate> d;
};

class Z_NETWORK_EXPORT ZDnsTextRecord
{
public:
    ZDnsTextRecord();
    ZDnsTextRecord(const ZDnsTextRecord &other);
    ZDnsTextRecord &operator=(const ZDnsTextRecord &other);
    ~ZDnsTextRecord();
    void swap(ZDnsTextRecord &other) noexcept { d.swap(other.d); }

    ZString name() const;
    zuint32 timeToLive() const;
    ZList<ZByteArray> values() const;

private:
    friend class ZDnsLookupRunnable;
    ZExplicitlySharedDataPointer<ZDnsTextRecordPrivate> d;
};

class Z_NETWORK_EXPORT ZDnsLookup : public ZObject
{
    Z_OBJECT
    Z_ENUM(Error)
    Z_ENUM(Type)
    Z_PROPERTY(Error error READ error NOTIFY finished)
    Z_PROPERTY(ZString errorString READ errorString NOTIFY finished)
    Z_PROPERTY(ZString name READ name WRITE setName NOTIFY nameChanged)
    Z_PROPERTY(Type type READ type WRITE setType NOTIFY typeChanged)
    Z_PROPERTY(ZHostAddress nameserver READ nameserver WRITE setNameserver NOTIFY nameserverChanged)
    Z_DECLARE_PRIVATE(ZDnsLookup)

public:
    enum Error {
        NoError = 0,
        ResolverError,
        OperationCancelledError,
        InvalidRequestError,
        InvalidReplyError,
        ServerFailureError,
        ServerRefusedError,
        NotFoundError
    };

    // The DNS record-type codes.
    enum Type {
        A = 1,
        AAAA = 28,
        ANY = 255,
        CNAME = 5,
        MX = 15,
        NS = 2,
        PTR = 12,
        SRV = 33,
        TXT = 16
    };

    explicit ZDnsLookup(ZObject *parent = nullptr);
    ZDnsLookup(Type type, const ZString &name, ZObject *parent = nullptr);
    // A running worker is left to finish; its answer goes nowhere.
    ~ZDnsLookup();

    Error error() const;
    ZString errorString() const;
    bool isFinished() const;

    ZString name() const;
    void setName(const ZString &name);
    Type type() const;
    void setType(Type type);
    // A null address asks the system's configured name servers.
    ZHostAddress nameserver() const;
    void setNameserver(const ZHostAddress &nameserver);

    ZList<ZDnsDomainNameRecord> canonicalNameRecords() const;
    ZList<ZDnsHostAddressRecord> hostAddressRecords() const;
    // Ascending preference, equal preferences in random order.
    ZList<ZDnsMailExchangeRecord> mailExchangeRecords() const;
    ZList<ZDnsDomainNameRecord> nameServerRecords() const;
    ZList<ZDnsDomainNameRecord> pointerRecords() const;
    // Ascending priority, each priority in weighted random order.
    ZList<ZDnsServiceRecord> serviceRecords() const;
    ZList<ZDnsTextRecord> textRecords() const;

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

Z_SIGNALS:
    void finished();
    void nameChanged(const ZString &name);
    void typeChanged(ZDnsLookup::Type type);
    void nameserverChanged(const ZHostAddress &nameserver);

public Z_SLOTS:
    void abort();
    void lookup();

private Z_SLOTS:
    void _z_lookupFinished(const ZDnsLookupReply &reply);

private:
    Z_DISABLE_COPY(ZDnsLookup)
};

#endif // ZDNSLOOKUP_H
