#ifndef ZDNSLOOKUP_P_H
#define ZDNSLOOKUP_P_H

#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zrunnable.h"
#include "corelib/thread/zthreadpool.h"
#include "network/kernel/zdnslookup.h"

#include <atomic>

// The answer of one worker. Its lists are implicitly shared, so the queued hand-over
// copies counts, not records.
struct ZDnsLookupReply {
    int error = ZDnsLookup::NoError;
    ZString errorString;
    ZList<ZDnsDomainNameRecord> canonicalNameRecords;
    ZList<ZDnsHostAddressRecord> hostAddressRecords;
    ZList<ZDnsMailExchangeRecord> mailExchangeRecords;
    ZList<ZDnsDomainNameRecord> nameServerRecords;
    ZList<ZDnsDomainNameRecord> pointerRecords;
    ZList<ZDnsServiceRecord> serviceRecords;
    ZList<ZDnsTextRecord> textRecords;
};
Z_DECLARE_METATYPE(ZDnsLookupReply)

class ZDnsRecordPrivate : public ZSharedData
{
public:
    ZString name;
    zuint32 timeToLive = 0;
};

class ZDnsDomainNameRecordPrivate : public ZDnsRecordPrivate
{
public:
    ZString value;
};

class ZDnsHostAddressRecordPrivate : public ZDnsRecordPrivate
{
public:
    ZHostAddress value;
};

class ZDnsMailExchangeRecordPrivate : public ZDnsRecordPrivate
{
public:
    ZString exchange;
    zuint16 preference = 0;
};

class ZDnsServiceRecordPrivate : public ZDnsRecordPrivate
{
public:
    ZString target;
    zuint16 port = 0;
    zuint16 priority = 0;
    zuint16 weight = 0;
};

class ZDnsTextRecordPrivate : public ZDnsRecordPrivate
{
public:
    ZList<ZByteArray> values;
};

class ZDnsLookupRunnable;

class ZDnsLookupPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZDnsLookup)

public:
    bool isFinished = false;
    ZString name;
    ZDnsLookup::Type type = ZDnsLookup::A;
    ZHostAddress nameserver;
    ZDnsLookupReply reply;
    // Compared with the sender of an answer and cleared; never followed.
    ZDnsLookupRunnable *runnable = nullptr;
};

// Exported for the tests and the fuzz target, which drive its steps one by one.
class Z_NETWORK_EXPORT ZDnsLookupRunnable : public ZObject, public ZRunnable
{
    Z_OBJECT

public:
    ZDnsLookupRunnable(int type, const ZByteArray &aceName, const ZHostAddress &nameserver);
    ~ZDnsLookupRunnable();
    void run();
    void query(const int type, const ZByteArray &aceName, const ZHostAddress &nameserver,
               ZDnsLookupReply *reply);

    // Fills reply from the raw bytes of a DNS response: the records of its answer
    // section, or the error its header or a malformed record gives. Never reads past size.
    static void readAnswer(const unsigned char *answer, int size, ZDnsLookupReply *reply);

    // The private data of a record for the one who fills it (the answer reader, tests).
    template <typename Record>
    static auto writable(Record &record) -> decltype(record.d.data())
    {
        record.d.detach();
        return record.d.data();
    }

    // The random orders of equal preferences and of equal priorities by weight; zrand
    // gives the choices.
    static void sortMailExchangeRecords(ZList<ZDnsMailExchangeRecord> &records);
    static void sortServiceRecords(ZList<ZDnsServiceRecord> &records);

    // Tests only: the port of a name server set on a look-up (0 restores 53), and the
    // resolver's per-try time-out in seconds and its number of tries (0 keeps the
    // system's).
    static void setNameserverPortForTesting(zuint16 port);
    static void setResolverTimeoutForTesting(int seconds, int attempts);

    // Tests only: workers not yet deleted, and answers handed over (or about to be) so far.
    static int liveCountForTesting();
    static int handOverCountForTesting();

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

Z_SIGNALS:
    void finished(const ZDnsLookupReply &reply);

private:
    int requestType;
    ZByteArray requestName;
    ZHostAddress nameserver;
};

class ZDnsLookupThreadPool : public ZThreadPool
{
    Z_OBJECT

public:
    ZDnsLookupThreadPool();
    void start(ZRunnable *runnable);

    // Set while the application object goes away: workers then drop their answers.
    bool isClosing() const { return closing.load(std::memory_order_acquire); }

    // The look-up objects that may receive answers, so that shutdown can discard the
    // answers queued to them instead of waiting for a thread that waits for us.
    void addReceiver(ZObject *lookup);
    void removeReceiver(ZObject *lookup);

private Z_SLOTS:
    void _z_applicationDestroyed();

private:
    ZMutex mutex;
    std::atomic<bool> hookedToApplication{false};
    std::atomic<bool> closing{false};
    ZList<ZObject *> receivers;
};

#endif // ZDNSLOOKUP_P_H
