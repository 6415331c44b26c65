#ifndef ZCOREAPPLICATION_P_H
#define ZCOREAPPLICATION_P_H

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zeventqueue_p.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/thread/zatomic.h"

class ZThread;
class ZThreadData;

class Z_CORE_EXPORT ZCoreApplicationPrivate : public ZObjectPrivate, public ZEventDelivery
{
    Z_DECLARE_PUBLIC(ZCoreApplication)

public:
    ZCoreApplicationPrivate(int &aargc, char **aargv, uint flags);
    ~ZCoreApplicationPrivate() override;

    virtual void createEventDispatcher();
    // A hook for the GUI application, called once the dispatcher is in place.
    virtual void eventDispatcherReady() {}
    // Whether releasing the last quit lock may end exec.
    virtual bool shouldQuit() { return true; }

    void init();
    void processCommandLineArguments();
    void cleanupThreadData();
    ZString appName() const;

    static bool checkInstance(const char *function);
    // The main thread is ZThreadData::theMainThread, recorded by the first thread that
    // asked for its thread object.
    static ZThread *mainThread();
    // The record of the thread the application object lives in, or null.
    static ZThreadData *mainThreadData();
    static bool testAttribute(uint flag) { return attribs & (1u << flag); }

    static void setApplicationFilePath(const ZString &path);
    static void clearApplicationFilePath();
    // Adds the application's folder to the library paths (creating the list if needed).
    static void appendApplicationPathToLibraryPaths();
    // Deletes the list when the application object goes; the next use builds it again.
    static void clearLibraryPaths();
    static bool hasLibraryPaths();
    ZString zmljsDebugArgumentsString() const { return zmljsDebugArguments; }

    // The queue's way into the application object's virtuals.
    bool notify(ZObject *receiver, ZEvent *event) override;
    bool compressEvent(ZEvent *event, ZObject *receiver, ZPostEventList *list) override;

    static bool isTranslatorInstalled(ZTranslator *translator);

    // The application's quit lock.
    void ref() { quitLockCount.ref(); }
    void deref();
    void maybeQuit();

    ZAtomicInt quitLockCount;
    int &argc;
    char **argv;
    int initialArgc;
    char **initialArgv;
    ZList<ZTranslator *> translators;
    uint applicationType;
    ZString cachedDirPath;
    bool inExec;
    bool aboutToQuitEmitted;
    bool threadDataCleaned;
    ZString zmljsDebugArguments;

    static ZAbstractEventDispatcher *eventDispatcher;
    static bool is_app_running;
    static bool is_app_closing;
    static bool setuidAllowed;
    static uint attribs;
    static int app_compile_version;
    static ZString *cachedApplicationFilePath;
};

// The stored application name, without the fallback to the program's name.
Z_CORE_EXPORT ZString zo_applicationName_noFallback();

// Runs the pre-routines, newest first; they stay registered for later application objects.
void zo_call_pre_routines();
// Runs and removes the post-routines, newest first.
Z_CORE_EXPORT void zo_call_post_routines();
// Empty; tools patch it to run code right after the pre-routines.
extern "C" Z_CORE_EXPORT void zo_startup_hook();

#endif // ZCOREAPPLICATION_P_H
