#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreapplication_p.h"

#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/ztranslator.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread_p.h"

#include <atomic>

namespace {

typedef ZList<ZtStartUpFunction> RoutineList;

// Process-wide lists, newest first; gone at exit, after which nothing is registered.
struct PreRoutines
{
    ZMutex mutex;
    RoutineList list;
};
std::atomic<bool> preRoutinesDestroyed{false};
std::atomic<bool> postRoutinesDestroyed{false};

PreRoutines *preRoutines()
{
    static struct Holder
    {
        PreRoutines routines;
        ~Holder() { preRoutinesDestroyed.store(true, std::memory_order_release); }
    } holder;
    return preRoutinesDestroyed.load(std::memory_order_acquire) ? nullptr : &holder.routines;
}

RoutineList *postRoutines()
{
    static struct Holder
    {
        RoutineList list;
        ~Holder() { postRoutinesDestroyed.store(true, std::memory_order_release); }
    } holder;
    return postRoutinesDestroyed.load(std::memory_order_acquire) ? nullptr : &holder.list;
}

} // namespace

void zAddPreRoutine(ZtStartUpFunction p)
{
    PreRoutines *routines = preRoutines();
    if (!routines)
        return;
    ZMutexLocker locker(&routines->mutex);
    // Libraries loaded after the application object still get their start-up call.
    if (ZCoreApplication::instance())
        p();
    routines->list.prepend(p);
}

void zo_call_pre_routines()
{
    PreRoutines *routines = preRoutines();
    if (!routines)
        return;
    ZMutexLocker locker(&routines->mutex);
    for (int i = 0; i < routines->list.count(); ++i)
        routines->list.at(i)();
}

void zAddPostRoutine(ZtCleanUpFunction p)
{
    if (RoutineList *list = postRoutines())
        list->prepend(p);
}

void zRemovePostRoutine(ZtCleanUpFunction p)
{
    if (RoutineList *list = postRoutines())
        list->removeAll(p);
}

void zo_call_post_routines()
{
    RoutineList *list = postRoutines();
    if (!list)
        return;
    // One at a time: a routine may register another, which must run too.
    while (!list->isEmpty())
        list->takeFirst()();
}

extern "C" void zo_startup_hook()
{
}

bool ZCoreApplication::installTranslator(ZTranslator *translationFile)
{
    if (!translationFile)
        return false;
    if (!ZCoreApplicationPrivate::checkInstance("installTranslator"))
        return false;
    ZCoreApplicationPrivate *d = self->d_func();
    d->translators.prepend(translationFile);
    if (translationFile->isEmpty())
        return true;
    ZEvent ev(ZEvent::LanguageChange);
    sendEvent(self, &ev);
    return true;
}

bool ZCoreApplication::removeTranslator(ZTranslator *translationFile)
{
    if (!translationFile)
        return false;
    if (!ZCoreApplicationPrivate::checkInstance("removeTranslator"))
        return false;
    ZCoreApplicationPrivate *d = self->d_func();
    if (d->translators.removeAll(translationFile) == 0)
        return false;
    if (!closingDown()) {
        ZEvent ev(ZEvent::LanguageChange);
        sendEvent(self, &ev);
    }
    return true;
}

bool ZCoreApplicationPrivate::isTranslatorInstalled(ZTranslator *translator)
{
    return ZCoreApplication::self && ZCoreApplication::self->d_func()->translators.contains(translator);
}

// Replaces each %n (or %Ln) marker by n, leaving every other '%' as it is.
static void replacePercentN(ZString *result, int n)
{
    int percentPos = 0;
    while ((percentPos = result->indexOf(ZLatin1Char('%'), percentPos)) != -1) {
        int len = 1;
        ZString fmt;
        if (percentPos + 1 < result->size() && result->at(percentPos + 1) == ZLatin1Char('L')) {
            len = 2;
            fmt = ZString(ZLatin1String("%L1"));
        } else {
            fmt = ZString(ZLatin1String("%1"));
        }
        if (percentPos + len < result->size() && result->at(percentPos + len) == ZLatin1Char('n')) {
            fmt = fmt.arg(n);
            result->replace(percentPos, len + 1, fmt);
            percentPos += fmt.size();
        } else {
            percentPos += len;
        }
    }
}

ZString ZCoreApplication::translate(const char *context, const char *sourceText,
                                    const char *disambiguation, int n)
{
    ZString result;
    if (!sourceText)
        return result;
    if (self) {
        const ZList<ZTranslator *> &translators = self->d_func()->translators;
        for (int i = 0; i < translators.count() && result.isNull(); ++i)
            result = translators.at(i)->translate(context, sourceText, disambiguation, n);
    }
    if (result.isNull())
        result = ZString::fromUtf8(sourceText);
    if (n >= 0)
        replacePercentN(&result, n);
    return result;
}

ZString zoTrId(const char *id, int n)
{
    return ZCoreApplication::translate(nullptr, id, nullptr, n);
}

void ZCoreApplication::installNativeEventFilter(ZAbstractNativeEventFilter *filterObj)
{
    ZThreadData *main = ZCoreApplicationPrivate::mainThreadData();
    ZAbstractEventDispatcher *dispatcher = main ? main->eventDispatcher.loadAcquire() : nullptr;
    if (!filterObj || !dispatcher)
        return;
    dispatcher->installNativeEventFilter(filterObj);
}

void ZCoreApplication::removeNativeEventFilter(ZAbstractNativeEventFilter *filterObj)
{
    ZAbstractEventDispatcher *dispatcher = ZAbstractEventDispatcher::instance();
    if (!filterObj || !dispatcher)
        return;
    dispatcher->removeNativeEventFilter(filterObj);
}
