#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreapplication_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zloggingregistry_p.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zappfilename_p.h"
#include "corelib/kernel/zcoreevent_p.h"
#include "corelib/kernel/zeventqueue_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zthread_p.h"
#include "corelib/thread/zthreadpool.h"
#include "corelib/thread/zthreadstorage.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

ZCoreApplication *ZCoreApplication::self = nullptr;
ZAbstractEventDispatcher *ZCoreApplicationPrivate::eventDispatcher = nullptr;
bool ZCoreApplicationPrivate::is_app_running = false;
bool ZCoreApplicationPrivate::is_app_closing = false;
bool ZCoreApplicationPrivate::setuidAllowed = false;
uint ZCoreApplicationPrivate::attribs = 1u << Zo::AA_SynthesizeMouseForUnhandledTouchEvents;
int ZCoreApplicationPrivate::app_compile_version = 0x50000;
ZString *ZCoreApplicationPrivate::cachedApplicationFilePath = nullptr;

namespace {

// The identity the application keeps across application objects.
struct ZApplicationStaticData
{
    ZString orgName, orgDomain, application, applicationVersion;
};

std::atomic<bool> staticDataDestroyed{false};

ZApplicationStaticData *staticData()
{
    // Destroyed at exit; from then on the accessors see null.
    static struct Holder
    {
        ZApplicationStaticData data;
        ~Holder() { staticDataDestroyed.store(true, std::memory_order_release); }
    } holder;
    return staticDataDestroyed.load(std::memory_order_acquire) ? nullptr : &holder.data;
}

bool localeInitialised = false;
std::atomic<bool> quitLockRefEnabled{true};

// Stands in for a missing or empty command line.
char *emptyArgv[] = { nullptr };

} // namespace

ZCoreApplicationPrivate::ZCoreApplicationPrivate(int &aargc, char **aargv, uint flags)
    : ZObjectPrivate(ZO_VERSION),
      quitLockCount(0),
      argc(aargc),
      argv(aargv),
      initialArgc(aargc),
      initialArgv(new char *[size_t(aargc > 0 ? aargc : 0) + 1]()),
      applicationType(0),
      inExec(false),
      aboutToQuitEmitted(false),
      threadDataCleaned(false)
{
    app_compile_version = int(flags & 0xffffff);
    if (!argc || !argv) {
        argc = 0;
        argv = emptyArgv;
    }
    for (int i = 0; i < argc; ++i)
        initialArgv[i] = argv[i];
    is_app_closing = false;

    // The first thread that asks for its thread object becomes the main thread.
    if (ZThread::currentThread() != ZThreadData::theMainThread.loadAcquire())
        zWarning("WARNING: ZApplication was not created in the main() thread.");
}

ZCoreApplicationPrivate::~ZCoreApplicationPrivate()
{
    // The children are gone: destruction is over, and the queue no longer refuses.
    ZEventQueue::application().closing = false;
    cleanupThreadData();
    delete[] initialArgv;
    clearApplicationFilePath();
}

void ZCoreApplicationPrivate::cleanupThreadData()
{
    if (threadDataCleaned || !threadData)
        return;
    ZThreadStorageData::finish(&threadData->storageValues);

    ZPostEventList &list = threadData->postEventList;
    ZMutexLocker locker(&list.mutex);
    for (ZPostEvent &pe : list.entries) {
        if (!pe.event)
            continue;
        --ZObjectPrivate::get(pe.receiver)->postedEvents;
        ZEventAccess::setPosted(pe.event, false);
        delete pe.event;
        pe.event = nullptr;
    }
    list.entries.clear();
    list.recursion = 0;
    list.startOffset = 0;
    list.insertionOffset = 0;
    threadData->quitRequested = false;
    threadDataCleaned = true;
}

void ZCoreApplicationPrivate::init()
{
    Z_Z(ZCoreApplication);
    z_ptr = z;
    localeInitialised = true;

    Z_ASSERT_X(!ZCoreApplication::self, "ZCoreApplication", "there should be only one application object");
    ZCoreApplication::self = z;

    if (!eventDispatcher)
        eventDispatcher = threadData->eventDispatcher.loadAcquire();
    if (!eventDispatcher)
        createEventDispatcher();
    Z_ASSERT(eventDispatcher != nullptr);
    if (!eventDispatcher->parent() && ZObjectPrivate::get(eventDispatcher)->threadData == threadData)
        eventDispatcher->setParent(z);
    threadData->eventDispatcher.storeRelease(eventDispatcher);
    eventDispatcherReady();

    processCommandLineArguments();

    if (ZLoggingRegistry *registry = ZLoggingRegistry::instance())
        registry->init();

    ZEventQueue::Application &hooks = ZEventQueue::application();
    hooks.object = z;
    hooks.delivery = this;
    hooks.closing = false;

    // A list built before the object existed lacks the application's folder.
    if (hasLibraryPaths())
        appendApplicationPathToLibraryPaths();

    zo_call_pre_routines();
    zo_startup_hook();

    is_app_running = true;
}

void ZCoreApplicationPrivate::processCommandLineArguments()
{
    int j = argc ? 1 : 0;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        if (*argv[i] != '-') {
            argv[j++] = argv[i];
            continue;
        }
        ZByteArray arg = argv[i];
        if (arg.startsWith("--"))
            arg.remove(0, 1);
        if (arg.startsWith("-zmljsdebugger=")) {
            zmljsDebugArguments = ZString::fromLocal8Bit(arg.mid(15));
        } else if (arg == "-zmljsdebugger" && i < argc - 1) {
            ++i;
            zmljsDebugArguments = ZString::fromLocal8Bit(argv[i]);
        } else {
            argv[j++] = argv[i];
        }
    }
    if (j < argc) {
        argv[j] = nullptr;
        argc = j;
    }
}

ZString ZCoreApplicationPrivate::appName() const
{
    if (argc < 1 || !argv[0])
        return ZString();
    return zo_appNameFromArgument(ZString::fromLocal8Bit(argv[0]));
}

bool ZCoreApplicationPrivate::checkInstance(const char *function)
{
    if (ZCoreApplication::self)
        return true;
    zWarning("ZApplication::%s: Please instantiate the ZApplication object first", function);
    return false;
}

ZThread *ZCoreApplicationPrivate::mainThread()
{
    ZThread *main = ZThreadData::theMainThread.loadAcquire();
    Z_ASSERT(main != nullptr);
    return main;
}

ZThreadData *ZCoreApplicationPrivate::mainThreadData()
{
    ZThread *main = ZThreadData::theMainThread.loadAcquire();
    return main ? ZThreadData::ofThread(main) : nullptr;
}

void ZCoreApplicationPrivate::setApplicationFilePath(const ZString &path)
{
    if (cachedApplicationFilePath)
        *cachedApplicationFilePath = path;
    else
        cachedApplicationFilePath = new ZString(path);
}

void ZCoreApplicationPrivate::clearApplicationFilePath()
{
    delete cachedApplicationFilePath;
    cachedApplicationFilePath = nullptr;
}

ZCoreApplication::ZCoreApplication(int &argc, char **argv, int flags)
    : ZObject(*new ZCoreApplicationPrivate(argc, argv, uint(flags)))
{
    d_func()->init();
    ZCoreApplicationPrivate::eventDispatcher->startingUp();
}

ZCoreApplication::ZCoreApplication(ZCoreApplicationPrivate &p) : ZObject(p)
{
    d_func()->init();
}

ZCoreApplication::~ZCoreApplication()
{
    zo_call_post_routines();

    self = nullptr;
    ZCoreApplicationPrivate::is_app_closing = true;
    ZCoreApplicationPrivate::is_app_running = false;
    ZEventQueue::Application &hooks = ZEventQueue::application();
    hooks.object = nullptr;
    hooks.delivery = nullptr;
    hooks.closing = true;

    // Work still running on the pool may post to or send through the application.
    if (ZThreadPool *pool = ZThreadPool::globalInstance())
        pool->waitForDone();

    Z_D(ZCoreApplication);
    if (d->threadData)
        d->threadData->eventDispatcher.storeRelease(nullptr);
    if (ZCoreApplicationPrivate::eventDispatcher)
        ZCoreApplicationPrivate::eventDispatcher->closingDown();
    ZCoreApplicationPrivate::eventDispatcher = nullptr;

    ZCoreApplicationPrivate::clearLibraryPaths();
}

bool ZCoreApplication::isQuitLockEnabled()
{
    return quitLockRefEnabled.load(std::memory_order_relaxed);
}

void ZCoreApplication::setQuitLockEnabled(bool enabled)
{
    quitLockRefEnabled.store(enabled, std::memory_order_relaxed);
}

void ZCoreApplicationPrivate::deref()
{
    if (!quitLockCount.deref())
        maybeQuit();
}

void ZCoreApplicationPrivate::maybeQuit()
{
    // Posted, so several lockers released together merge into one quit.
    if (quitLockCount.loadAcquire() == 0 && inExec && quitLockRefEnabled.load(std::memory_order_relaxed)
        && shouldQuit())
        ZCoreApplication::postEvent(z_ptr, new ZEvent(ZEvent::Quit));
}

bool ZCoreApplication::event(ZEvent *e)
{
    if (e->type() == ZEvent::Quit) {
        quit();
        return true;
    }
    return ZObject::event(e);
}

bool ZCoreApplication::startingUp()
{
    return !ZCoreApplicationPrivate::is_app_running;
}

bool ZCoreApplication::closingDown()
{
    return ZCoreApplicationPrivate::is_app_closing;
}

void ZCoreApplication::setAttribute(Zo::ApplicationAttribute attribute, bool on)
{
    if (on)
        ZCoreApplicationPrivate::attribs |= 1u << attribute;
    else
        ZCoreApplicationPrivate::attribs &= ~(1u << attribute);
}

bool ZCoreApplication::testAttribute(Zo::ApplicationAttribute attribute)
{
    return ZCoreApplicationPrivate::testAttribute(uint(attribute));
}

void ZCoreApplication::setSetuidAllowed(bool allow)
{
    ZCoreApplicationPrivate::setuidAllowed = allow;
}

bool ZCoreApplication::isSetuidAllowed()
{
    return ZCoreApplicationPrivate::setuidAllowed;
}

// Stores value in field; emits the signal only on a change and only with an application.
static void setIdentity(ZString ZApplicationStaticData::*field, const ZString &value,
                        void (ZCoreApplication::*changed)())
{
    ZApplicationStaticData *data = staticData();
    if (!data || data->*field == value)
        return;
    data->*field = value;
    if (ZCoreApplication *app = ZCoreApplication::instance())
        (app->*changed)();
}

static ZString identity(ZString ZApplicationStaticData::*field)
{
    ZApplicationStaticData *data = staticData();
    return data ? data->*field : ZString();
}

void ZCoreApplication::setOrganizationName(const ZString &orgName)
{
    setIdentity(&ZApplicationStaticData::orgName, orgName, &ZCoreApplication::organizationNameChanged);
}

ZString ZCoreApplication::organizationName()
{
    return identity(&ZApplicationStaticData::orgName);
}

void ZCoreApplication::setOrganizationDomain(const ZString &orgDomain)
{
    setIdentity(&ZApplicationStaticData::orgDomain, orgDomain, &ZCoreApplication::organizationDomainChanged);
}

ZString ZCoreApplication::organizationDomain()
{
    return identity(&ZApplicationStaticData::orgDomain);
}

void ZCoreApplication::setApplicationName(const ZString &application)
{
    setIdentity(&ZApplicationStaticData::application, application, &ZCoreApplication::applicationNameChanged);
}

ZString ZCoreApplication::applicationName()
{
    ZString name = identity(&ZApplicationStaticData::application);
    if (name.isEmpty() && self)
        name = self->d_func()->appName();
    return name;
}

ZString zo_applicationName_noFallback()
{
    return identity(&ZApplicationStaticData::application);
}

void ZCoreApplication::setApplicationVersion(const ZString &version)
{
    setIdentity(&ZApplicationStaticData::applicationVersion, version,
                &ZCoreApplication::applicationVersionChanged);
}

ZString ZCoreApplication::applicationVersion()
{
    return identity(&ZApplicationStaticData::applicationVersion);
}

ZString zAppName()
{
    if (!ZCoreApplicationPrivate::checkInstance("zAppName"))
        return ZString();
    return static_cast<ZCoreApplicationPrivate *>(ZObjectPrivate::get(ZCoreApplication::instance()))->appName();
}

zint64 ZCoreApplication::applicationPid()
{
    return zint64(::getpid());
}

ZStringList ZCoreApplication::arguments()
{
    ZStringList list;
    if (!self) {
        zWarning("ZCoreApplication::arguments: Please instantiate the ZApplication object first");
        return list;
    }
    const ZCoreApplicationPrivate *d = self->d_func();
    for (int i = 0; i < d->argc; ++i)
        list.append(ZString::fromLocal8Bit(d->argv[i]));
    return list;
}

ZString ZCoreApplication::applicationFilePath()
{
    if (!self) {
        zWarning("ZCoreApplication::applicationFilePath: Please instantiate the ZApplication object first");
        return ZString();
    }
    const ZCoreApplicationPrivate *d = self->d_func();
    // A program may rewrite argv[0]; the cached path then no longer holds.
    static bool seen = false;
    static std::string firstArgument;
    const char *arg0 = d->argc > 0 && d->argv[0] ? d->argv[0] : "";
    if (!seen) {
        seen = true;
        firstArgument = arg0;
    } else if (firstArgument != arg0) {
        ZCoreApplicationPrivate::clearApplicationFilePath();
        firstArgument = arg0;
    }
    if (ZCoreApplicationPrivate::cachedApplicationFilePath)
        return *ZCoreApplicationPrivate::cachedApplicationFilePath;
    const ZString path = zAppFileName();
    ZCoreApplicationPrivate::setApplicationFilePath(path);
    return path;
}

ZString ZCoreApplication::applicationDirPath()
{
    if (!self) {
        zWarning("ZCoreApplication::applicationDirPath: Please instantiate the ZApplication object first");
        return ZString();
    }
    ZCoreApplicationPrivate *d = self->d_func();
    if (d->cachedDirPath.isNull()) {
        const ZString file = applicationFilePath();
        const int slash = file.lastIndexOf(ZLatin1Char('/'));
        if (slash < 0)
            d->cachedDirPath = ZString(ZLatin1String("."));
        else if (slash == 0)
            d->cachedDirPath = ZString(ZLatin1String("/"));
        else
            d->cachedDirPath = file.left(slash);
    }
    return d->cachedDirPath;
}

ZAbstractEventDispatcher *ZCoreApplication::eventDispatcher()
{
    ZThread *main = ZThreadData::theMainThread.loadAcquire();
    return main ? main->eventDispatcher() : nullptr;
}

void ZCoreApplication::setEventDispatcher(ZAbstractEventDispatcher *eventDispatcher)
{
    ZThread *main = ZThreadData::theMainThread.loadAcquire();
    if (!main)
        main = ZThread::currentThread(); // becomes the main thread
    main->setEventDispatcher(eventDispatcher);
}

void ZCoreApplication::flush()
{
    if (self && ZCoreApplicationPrivate::eventDispatcher)
        ZCoreApplicationPrivate::eventDispatcher->flush();
}

bool ZCoreApplication::sendEvent(ZObject *receiver, ZEvent *event)
{
    return ZEventQueue::sendEvent(receiver, event);
}

bool ZCoreApplication::sendSpontaneousEvent(ZObject *receiver, ZEvent *event)
{
    return ZEventQueue::sendSpontaneousEvent(receiver, event);
}

bool ZCoreApplication::notifyInternal(ZObject *receiver, ZEvent *event)
{
    return ZEventQueue::notifyInternal(receiver, event);
}

bool ZCoreApplication::notify(ZObject *receiver, ZEvent *event)
{
    return ZEventQueue::notify(receiver, event);
}

bool ZCoreApplication::compressEvent(ZEvent *event, ZObject *receiver, ZPostEventList *list)
{
    return ZEventQueue::compressEvent(event, receiver, list);
}

void ZCoreApplication::postEvent(ZObject *receiver, ZEvent *event, int priority)
{
    ZEventQueue::postEvent(receiver, event, priority);
}

void ZCoreApplication::sendPostedEvents(ZObject *receiver, int event_type)
{
    ZEventQueue::sendPostedEvents(receiver, event_type);
}

void ZCoreApplication::removePostedEvents(ZObject *receiver, int eventType)
{
    ZEventQueue::removePostedEvents(receiver, eventType);
}

bool ZCoreApplication::hasPendingEvents()
{
    return ZEventQueue::hasPendingEvents();
}

// Other threads may get here while the application object is going away.
bool ZCoreApplicationPrivate::notify(ZObject *receiver, ZEvent *event)
{
    ZCoreApplication *app = ZCoreApplication::instance();
    return app ? app->notify(receiver, event) : false;
}

bool ZCoreApplicationPrivate::compressEvent(ZEvent *event, ZObject *receiver, ZPostEventList *list)
{
    ZCoreApplication *app = ZCoreApplication::instance();
    return app ? app->compressEvent(event, receiver, list) : false;
}
