#ifndef ZCOREAPPLICATION_H
#define ZCOREAPPLICATION_H

// The one application object of a process: the main thread's dispatcher, the command
// line, the application's identity and the route every event takes to its receiver.

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zeventloop.h"
#include "corelib/kernel/zobject.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

class ZAbstractEventDispatcher;
class ZAbstractNativeEventFilter;
class ZCoreApplicationPrivate;
class ZPostEventList;
class ZTranslator;

namespace Zo {
// Bit numbers in the application's attribute set; the core only stores them.
enum ApplicationAttribute {
    AA_ImmediateWidgetCreation = 0,
    AA_MSWindowsUseDirect3DByDefault = 1,
    AA_DontShowIconsInMenus = 2,
    AA_NativeWindows = 3,
    AA_DontCreateNativeWidgetSiblings = 4,
    AA_MacPluginApplication = 5,
    AA_DontUseNativeMenuBar = 6,
    AA_MacDontSwapCtrlAndMeta = 7,
    AA_Use96Dpi = 8,
    AA_X11InitThreads = 10,
    AA_SynthesizeTouchForUnhandledMouseEvents = 11,
    AA_SynthesizeMouseForUnhandledTouchEvents = 12,
    AA_UseHighDpiPixmaps = 13,
    AA_ForceRasterWidgets = 14,
    AA_UseDesktopOpenGL = 15,
    AA_UseOpenGLES = 16,
    AA_AttributeCount = 17
};
} // namespace Zo

class Z_CORE_EXPORT ZCoreApplication : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(ZString applicationName READ applicationName WRITE setApplicationName NOTIFY applicationNameChanged)
    Z_PROPERTY(ZString applicationVersion READ applicationVersion WRITE setApplicationVersion NOTIFY applicationVersionChanged)
    Z_PROPERTY(ZString organizationName READ organizationName WRITE setOrganizationName NOTIFY organizationNameChanged)
    Z_PROPERTY(ZString organizationDomain READ organizationDomain WRITE setOrganizationDomain NOTIFY organizationDomainChanged)
    Z_PROPERTY(bool quitLockEnabled READ isQuitLockEnabled WRITE setQuitLockEnabled)
    Z_DECLARE_PRIVATE(ZCoreApplication)

public:
    // argc and argv must outlive the object: option processing rewrites them in place.
    // One per process, made in the main thread (else a warning). Creates the main thread's
    // event dispatcher when it has none and runs the start-up routines.
    ZCoreApplication(int &argc, char **argv, int flags = ZO_VERSION);
    // Runs the post-routines, then waits for the global thread pool before the dispatcher goes.
    ~ZCoreApplication() override;

    // The command line left after the options the application consumes; empty, with a
    // warning, when there is no application object.
    static ZStringList arguments();

    // Process-wide and not locked: set them before threads start.
    static void setAttribute(Zo::ApplicationAttribute attribute, bool on = true);
    static bool testAttribute(Zo::ApplicationAttribute attribute);

    // The identity outlives application objects and may be set before one exists; a setter
    // emits its changed signal only on a change and only while an application exists.
    // applicationName falls back to the program's file name. Not locked.
    static void setOrganizationDomain(const ZString &orgDomain);
    static ZString organizationDomain();
    static void setOrganizationName(const ZString &orgName);
    static ZString organizationName();
    static void setApplicationName(const ZString &application);
    static ZString applicationName();
    static void setApplicationVersion(const ZString &version);
    static ZString applicationVersion();

    // Only stored; set it before the application object is made.
    static void setSetuidAllowed(bool allow);
    static bool isSetuidAllowed();

    // Null before construction and after destruction.
    static ZCoreApplication *instance() { return self; }

    // Runs the main event loop until exit(); emits aboutToQuit, then runs pending deferred
    // deletes. -1 with a warning without an application, off the main thread, or when a
    // loop already runs.
    static int exec();
    // Handles the calling thread's pending events once; does nothing without a dispatcher.
    static void processEvents(ZEventLoop::ProcessEventsFlags flags = ZEventLoop::ProcessAllEvents);
    // Keeps processing for up to maxtime milliseconds, or until no events are left.
    static void processEvents(ZEventLoop::ProcessEventsFlags flags, int maxtime);
    // Asks every running loop of the main thread to return retcode; returns at once, and
    // does nothing without an application.
    static void exit(int retcode = 0);

    // Delivers at once, in the calling thread, through notify(); the caller keeps the event.
    // False without an application object. The receiver must live in the calling thread.
    static bool sendEvent(ZObject *receiver, ZEvent *event);
    // Thread-safe. Takes ownership of the event (allocate it with new): queued for the
    // receiver's thread, deleted after delivery or with the receiver. Higher priority first.
    static void postEvent(ZObject *receiver, ZEvent *event, int priority = 0);
    // Delivers now the calling thread's queued events, all or one receiver's, of one type
    // (0: all types). A receiver of another thread is refused with a warning.
    static void sendPostedEvents(ZObject *receiver = nullptr, int event_type = 0);
    // Deletes queued events undelivered; null receiver: every receiver of the calling thread.
    static void removePostedEvents(ZObject *receiver, int eventType = 0);
    // The calling thread's dispatcher has work; false without one.
    static bool hasPendingEvents();
    // The main thread's dispatcher, null before one exists.
    static ZAbstractEventDispatcher *eventDispatcher();
    // Replaces the main thread's dispatcher before it starts; the calling thread becomes the
    // main thread when there is none yet.
    static void setEventDispatcher(ZAbstractEventDispatcher *eventDispatcher);

    // Every sent and posted event passes here: application filters, the receiver's
    // filters, then receiver->event(). Override to see all; called in the receiver's thread.
    virtual bool notify(ZObject *receiver, ZEvent *event);

    // True until an application object is constructed, and again after it is destroyed.
    static bool startingUp();
    // True once the application object's destructor has begun.
    static bool closingDown();

    // Need an application object (else empty, with a warning). The file path is the
    // running executable, recomputed when argv[0] has been changed.
    static ZString applicationDirPath();
    static ZString applicationFilePath();
    static zint64 applicationPid();

    // The folders the plug-in loaders search, built on first use; every change makes
    // the factory loaders search again.
    static void setLibraryPaths(const ZStringList &paths);
    static ZStringList libraryPaths();
    static void addLibraryPath(const ZString &path);
    static void removeLibraryPath(const ZString &path);

    // Not owned; the newest translator is asked first. Sends LanguageChange to the
    // application unless the translator is empty. False for null or without an application.
    static bool installTranslator(ZTranslator *messageFile);
    // False when it was not installed.
    static bool removeTranslator(ZTranslator *messageFile);
    // The first installed translation, else key itself (UTF-8); with n >= 0, "%n" becomes n.
    // Null for a null key. Reads the translator list unlocked: main thread only.
    static ZString translate(const char *context, const char *key,
                             const char *disambiguation = nullptr, int n = -1);

    // Flushes the main dispatcher's pending platform output; no-op without an application.
    static void flush();

    // Not owned; null is ignored. Install goes to the main thread's dispatcher, remove to
    // the calling thread's.
    void installNativeEventFilter(ZAbstractNativeEventFilter *filterObj);
    void removeNativeEventFilter(ZAbstractNativeEventFilter *filterObj);

    // When enabled (the default), releasing the last quit lock while exec() runs posts a quit.
    static bool isQuitLockEnabled();
    static void setQuitLockEnabled(bool enabled);

public Z_SLOTS:
    // Same as exit(0).
    static void quit();

Z_SIGNALS:
    // Once per exec(), after its loop returns and before the deferred deletes.
    void aboutToQuit(ZPrivateSignal);
    void organizationNameChanged();
    void organizationDomainChanged();
    void applicationNameChanged();
    void applicationVersionChanged();

protected:
    // A posted Quit event calls quit().
    bool event(ZEvent *event) override;
    // Called with the receiver thread's queue locked: true when the event was merged into
    // a queued one (and deleted). The default merges timer, deferred-delete and quit events.
    virtual bool compressEvent(ZEvent *event, ZObject *receiver, ZPostEventList *list);

    ZCoreApplication(ZCoreApplicationPrivate &p);

private:
    static bool sendSpontaneousEvent(ZObject *receiver, ZEvent *event);
    static bool notifyInternal(ZObject *receiver, ZEvent *event);

    static ZCoreApplication *self;

    Z_DISABLE_COPY(ZCoreApplication)

    friend class ZEventQueue;
    friend class ZTranslator;
};

// Start-up and clean-up routines: pre-routines run when an application object is
// initialised (and at once when one exists), post-routines when it is destroyed.
typedef void (*ZtStartUpFunction)();
typedef void (*ZtCleanUpFunction)();
// Post-routines run newest first.
Z_CORE_EXPORT void zAddPreRoutine(ZtStartUpFunction);
Z_CORE_EXPORT void zAddPostRoutine(ZtCleanUpFunction);
Z_CORE_EXPORT void zRemovePostRoutine(ZtCleanUpFunction);
// The program's name from argv[0]; empty, with a warning, without an application.
Z_CORE_EXPORT ZString zAppName();

// Translates by id alone (no context), as translate() does.
Z_CORE_EXPORT ZString zoTrId(const char *id, int n = -1);

#endif // ZCOREAPPLICATION_H
