#include "network/kernel/zdnslookup.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/zurl.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zthreadstorage.h"
#include "corelib/time/zdatetime.h"
#include "network/kernel/zdnslookup_p.h"

#include <algorithm>
#include <atomic>

namespace {

Z_GLOBAL_STATIC(ZDnsLookupThreadPool, theDnsLookupThreadPool)
// Whether this pool thread has seeded the random generator: each thread seeds once.
Z_GLOBAL_STATIC(ZThreadStorage<bool *>, theDnsLookupSeedStorage)

std::atomic<int> liveRunnables{0};
std::atomic<int> handedOverAnswers{0};

} // namespace

// --- records ---

#define Z_DNS_RECORD_COMMON(Class) \
    Class::Class() : d(new Class##Private) {} \
    Class::Class(const Class &other) : d(other.d) {} \
    Class &Class::operator=(const Class &other) \
    { \
        d = other.d; \
        return *this; \
    } \
    Class::~Class() {} \
    ZString Class::name() const { return d->name; } \
    zuint32 Class::timeToLive() const { return d->timeToLive; }

Z_DNS_RECORD_COMMON(ZDnsDomainNameRecord)
Z_DNS_RECORD_COMMON(ZDnsHostAddressRecord)
Z_DNS_RECORD_COMMON(ZDnsMailExchangeRecord)
Z_DNS_RECORD_COMMON(ZDnsServiceRecord)
Z_DNS_RECORD_COMMON(ZDnsTextRecord)
#undef Z_DNS_RECORD_COMMON

ZString ZDnsDomainNameRecord::value() const { return d->value; }
ZHostAddress ZDnsHostAddressRecord::value() const { return d->value; }
ZString ZDnsMailExchangeRecord::exchange() const { return d->exchange; }
zuint16 ZDnsMailExchangeRecord::preference() const { return d->preference; }
zuint16 ZDnsServiceRecord::port() const { return d->port; }
zuint16 ZDnsServiceRecord::priority() const { return d->priority; }
ZString ZDnsServiceRecord::target() const { return d->target; }
zuint16 ZDnsServiceRecord::weight() const { return d->weight; }
ZList<ZByteArray> ZDnsTextRecord::values() const { return d->values; }

// --- the look-up ---

ZDnsLookup::ZDnsLookup(ZObject *parent) : ZObject(*new ZDnsLookupPrivate, parent)
{
    zRegisterMetaType<ZDnsLookupReply>("ZDnsLookupReply");
}

ZDnsLookup::ZDnsLookup(Type type, const ZString &name, ZObject *parent)
    : ZObject(*new ZDnsLookupPrivate, parent)
{
    zRegisterMetaType<ZDnsLookupReply>("ZDnsLookupReply");
    Z_D(ZDnsLookup);
    d->name = name;
    d->type = type;
}

ZDnsLookup::~ZDnsLookup()
{
    if (theDnsLookupThreadPool.exists())
        theDnsLookupThreadPool()->removeReceiver(this);
}

ZDnsLookup::Error ZDnsLookup::error() const
{
    return Error(d_func()->reply.error);
}

ZString ZDnsLookup::errorString() const
{
    return d_func()->reply.errorString;
}

bool ZDnsLookup::isFinished() const
{
    return d_func()->isFinished;
}

ZString ZDnsLookup::name() const
{
    return d_func()->name;
}

void ZDnsLookup::setName(const ZString &name)
{
    Z_D(ZDnsLookup);
    if (name == d->name)
        return;
    d->name = name;
    nameChanged(name);
}

ZDnsLookup::Type ZDnsLookup::type() const
{
    return d_func()->type;
}

void ZDnsLookup::setType(Type type)
{
    Z_D(ZDnsLookup);
    if (type == d->type)
        return;
    d->type = type;
    typeChanged(type);
}

ZHostAddress ZDnsLookup::nameserver() const
{
    return d_func()->nameserver;
}

void ZDnsLookup::setNameserver(const ZHostAddress &nameserver)
{
    Z_D(ZDnsLookup);
    if (!(nameserver != d->nameserver))
        return;
    d->nameserver = nameserver;
    nameserverChanged(nameserver);
}

ZList<ZDnsDomainNameRecord> ZDnsLookup::canonicalNameRecords() const
{
    return d_func()->reply.canonicalNameRecords;
}

ZList<ZDnsHostAddressRecord> ZDnsLookup::hostAddressRecords() const
{
    return d_func()->reply.hostAddressRecords;
}

ZList<ZDnsMailExchangeRecord> ZDnsLookup::mailExchangeRecords() const
{
    return d_func()->reply.mailExchangeRecords;
}

ZList<ZDnsDomainNameRecord> ZDnsLookup::nameServerRecords() const
{
    return d_func()->reply.nameServerRecords;
}

ZList<ZDnsDomainNameRecord> ZDnsLookup::pointerRecords() const
{
    return d_func()->reply.pointerRecords;
}

ZList<ZDnsServiceRecord> ZDnsLookup::serviceRecords() const
{
    return d_func()->reply.serviceRecords;
}

ZList<ZDnsTextRecord> ZDnsLookup::textRecords() const
{
    return d_func()->reply.textRecords;
}

ZString ZDnsLookup::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZDnsLookup", sourceText, disambiguation, n);
}

ZString ZDnsLookup::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}

void ZDnsLookup::abort()
{
    Z_D(ZDnsLookup);
    if (!d->runnable)
        return;
    // The worker runs on; its answer no longer matches and is ignored.
    d->runnable = nullptr;
    d->reply = ZDnsLookupReply();
    d->reply.error = OperationCancelledError;
    d->reply.errorString = tr("Operation cancelled");
    d->isFinished = true;
    finished();
}

void ZDnsLookup::lookup()
{
    Z_D(ZDnsLookup);
    d->isFinished = false;
    d->reply = ZDnsLookupReply();
    ZDnsLookupThreadPool *pool = theDnsLookupThreadPool();
    if (!pool) // the library is being unloaded
        return;
    d->runnable = new ZDnsLookupRunnable(d->type, ZUrl::toAce(d->name), d->nameserver);
    connect(d->runnable, SIGNAL(finished(ZDnsLookupReply)), this, SLOT(_z_lookupFinished(ZDnsLookupReply)),
            Zo::BlockingQueuedConnection);
    pool->addReceiver(this);
    pool->start(d->runnable);
}

void ZDnsLookup::_z_lookupFinished(const ZDnsLookupReply &reply)
{
    Z_D(ZDnsLookup);
    if (sender() != d->runnable || !d->runnable)
        return;
    d->reply = reply;
    d->runnable = nullptr;
    d->isFinished = true;
    finished();
}

// --- the worker ---

ZDnsLookupRunnable::ZDnsLookupRunnable(int type, const ZByteArray &aceName, const ZHostAddress &nameserver)
    : requestType(type), requestName(aceName), nameserver(nameserver)
{
    liveRunnables.fetch_add(1);
}

ZDnsLookupRunnable::~ZDnsLookupRunnable()
{
    liveRunnables.fetch_sub(1);
}

int ZDnsLookupRunnable::liveCountForTesting()
{
    return liveRunnables.load();
}

int ZDnsLookupRunnable::handOverCountForTesting()
{
    return handedOverAnswers.load();
}

ZString ZDnsLookupRunnable::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZDnsLookupRunnable", sourceText, disambiguation, n);
}

ZString ZDnsLookupRunnable::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}

void ZDnsLookupRunnable::run()
{
    ZDnsLookupReply reply;
    if (requestName.isEmpty()) {
        reply.error = ZDnsLookup::InvalidRequestError;
        reply.errorString = tr("Invalid domain name");
    } else {
        query(requestType, requestName, nameserver, &reply);

        if (ZThreadStorage<bool *> *seeded = theDnsLookupSeedStorage()) {
            if (!seeded->hasLocalData()) {
                const unsigned int msecs = unsigned(ZTime(0, 0, 0, 0).msecsTo(ZTime::currentTime()));
                zsrand(msecs ^ zuint32(reinterpret_cast<zuintptr>(this)));
                seeded->setLocalData(new bool(true));
            }
        }
        sortMailExchangeRecords(reply.mailExchangeRecords);
        sortServiceRecords(reply.serviceRecords);
    }

    // While the application object goes away its thread waits for us: drop the answer.
    if (!theDnsLookupThreadPool.exists() || !theDnsLookupThreadPool()->isClosing()) {
        handedOverAnswers.fetch_add(1);
        finished(reply);
    }
    // The pool deletes us on this thread, while our affinity is the look-up's: a look-up
    // dying meanwhile must find no connection to us.
    disconnect(this, nullptr, nullptr, nullptr);
}

void ZDnsLookupRunnable::sortMailExchangeRecords(ZList<ZDnsMailExchangeRecord> &records)
{
    if (records.size() < 2)
        return;
    std::sort(records.begin(), records.end(),
              [](const ZDnsMailExchangeRecord &a, const ZDnsMailExchangeRecord &b) {
                  return a.preference() < b.preference();
              });
    int i = 0;
    while (i < records.size()) {
        ZList<ZDnsMailExchangeRecord> slice;
        const zuint16 preference = records.at(i).preference();
        for (int j = i; j < records.size() && records.at(j).preference() == preference; ++j)
            slice.append(records.at(j));
        while (!slice.isEmpty()) {
            const int pos = zrand() % slice.size();
            records[i++] = slice.takeAt(pos);
        }
    }
}

void ZDnsLookupRunnable::sortServiceRecords(ZList<ZDnsServiceRecord> &records)
{
    if (records.size() < 2)
        return;
    // Zero weights lead their priority, so that only a zero threshold takes them.
    std::sort(records.begin(), records.end(), [](const ZDnsServiceRecord &a, const ZDnsServiceRecord &b) {
        return a.priority() < b.priority()
            || (a.priority() == b.priority() && a.weight() == 0 && b.weight() > 0);
    });
    int i = 0;
    while (i < records.size()) {
        ZList<ZDnsServiceRecord> slice;
        const zuint16 priority = records.at(i).priority();
        zuint32 totalWeight = 0;
        for (int j = i; j < records.size() && records.at(j).priority() == priority; ++j) {
            slice.append(records.at(j));
            totalWeight += records.at(j).weight();
        }
        while (!slice.isEmpty()) {
            const zuint32 threshold = zuint32(zrand()) % (totalWeight + 1);
            zuint32 summedWeight = 0;
            for (int j = 0; j < slice.size(); ++j) {
                summedWeight += slice.at(j).weight();
                if (summedWeight >= threshold) {
                    totalWeight -= slice.at(j).weight();
                    records[i++] = slice.takeAt(j);
                    break;
                }
            }
        }
    }
}

// --- the pool ---

ZDnsLookupThreadPool::ZDnsLookupThreadPool()
{
    setMaxThreadCount(5);
}

void ZDnsLookupThreadPool::start(ZRunnable *runnable)
{
    if (!hookedToApplication.load(std::memory_order_acquire)) {
        ZMutexLocker locker(&mutex);
        if (!hookedToApplication.load(std::memory_order_relaxed)) {
            ZCoreApplication *app = ZCoreApplication::instance();
            if (!app) {
                zWarning("ZDnsLookup requires a ZCoreApplication");
                delete static_cast<ZDnsLookupRunnable *>(runnable);
                return;
            }
            moveToThread(app->thread());
            connect(app, SIGNAL(destroyed()), this, SLOT(_z_applicationDestroyed()), Zo::DirectConnection);
            hookedToApplication.store(true, std::memory_order_release);
        }
    }
    ZThreadPool::start(runnable, 0);
}

void ZDnsLookupThreadPool::addReceiver(ZObject *lookup)
{
    ZMutexLocker locker(&mutex);
    if (!receivers.contains(lookup))
        receivers.append(lookup);
}

void ZDnsLookupThreadPool::removeReceiver(ZObject *lookup)
{
    ZMutexLocker locker(&mutex);
    receivers.removeOne(lookup);
}

void ZDnsLookupThreadPool::_z_applicationDestroyed()
{
    // A worker may be blocked handing its answer to a look-up of this very thread, which
    // is about to wait for it. Closing stops new hand-overs; discarding the queued ones
    // wakes the workers that already wait.
    closing.store(true, std::memory_order_release);
    ZThread *self = ZThread::currentThread();
    for (;;) {
        {
            ZMutexLocker locker(&mutex);
            for (ZObject *lookup : receivers) {
                if (lookup->thread() == self)
                    ZCoreApplication::removePostedEvents(lookup, ZEvent::MetaCall);
            }
        }
        if (waitForDone(20))
            break;
    }
    closing.store(false, std::memory_order_release);
    hookedToApplication.store(false, std::memory_order_release);
}
