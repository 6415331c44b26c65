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
    ZCoreApplication(int &argc, char **argv, int flags = ZO_VERSION);
    ~ZCoreApplication() override;

    static ZStringList arguments();

    static void setAttribute(Zo::ApplicationAttribute attribute, bool on = true);
    static bool testAttribute(Zo::ApplicationAttribute attribute);

    static void setOrganizationDomain(const ZString &orgDomain);
    static ZString organizationDomain();
    static void setOrganizationName(const ZString &orgName);
    static ZString organizationName();
    static void setApplicationName(const ZString &application);
    static ZString applicationName();
    static void setApplicationVersion(const ZString &version);
    static ZString applicationVersion();

    static void setSetuidAllowed(bool allow);
    static bool isSetuidAllowed();

    static ZCoreApplication *instance() { return self; }

    static int exec();
    static void processEvents(ZEventLoop::ProcessEventsFlags flags = ZEventLoop::ProcessAllEvents);
    static void processEvents(ZEventLoop::ProcessEventsFlags flags, int maxtime);
    static void exit(int retcode = 0);

    static bool sendEvent(ZObject *receiver, ZEvent *event);
    static void postEvent(ZObject *receiver, ZEvent *event, int priority = 0);
    static void sendPostedEvents(ZObject *receiver = nullptr, int event_type = 0);
    static void removePostedEvents(ZObject *receiver, int eventType = 0);
    static bool hasPendingEvents();
    static ZAbstractEventDispatcher *eventDispatcher();
    static void setEventDispatcher(ZAbstractEventDispatcher *eventDispatcher);

    virtual bool notify(ZObject *receiver, ZEvent *event);

    static bool startingUp();
    static bool closingDown();

    static ZString applicationDirPath();
    static ZString applicationFilePath();
    static zint64 applicationPid();

    // The folders the plug-in loaders search, built on first use; every change makes
    // the factory loaders search again.
    static void setLibraryPaths(const ZStringList &paths);
    static ZStringList libraryPaths();
    static void addLibraryPath(const ZString &path);
    static void removeLibraryPath(const ZString &path);

    static bool installTranslator(ZTranslator *messageFile);
    static bool removeTranslator(ZTranslator *messageFile);
    static ZString translate(const char *context, const char *key,
                             const char *disambiguation = nullptr, int n = -1);

    static void flush();

    void installNativeEventFilter(ZAbstractNativeEventFilter *filterObj);
    void removeNativeEventFilter(ZAbstractNativeEventFilter *filterObj);

    static bool isQuitLockEnabled();
    static void setQuitLockEnabled(bool enabled);

public Z_SLOTS:
    static void quit();

Z_SIGNALS:
    void aboutToQuit(ZPrivateSignal);
    void organizationNameChanged();
    void organizationDomainChanged();
    void applicationNameChanged();
    void applicationVersionChanged();

protected:
    bool event(ZEvent *event) override;
    virtual bool compressEvent(ZEvent *event, ZObject *receiver, ZPostEventList *list);

    ZCoreApplication(ZCoreApplicationPrivate &p);

private:
    static bool sendSpontaneousEvent(ZObject *receiver, ZEvent *event);
    static bool notifyInternal(ZObject *receiver, ZEvent *event);

    static ZCoreApplication *self;

    Z_DISABLE_COPY(ZCoreApplication)

    friend class ZEventQueue;
    friend class ZTranslator;
    friend struct ZCoreApplicationHooks;
};

// Start-up and clean-up routines: pre-routines run when an application object is
// initialised (and at once when one exists), post-routines when it is destroyed.
typedef void (*ZtStartUpFunction)();
typedef void (*ZtCleanUpFunction)();
Z_CORE_EXPORT void zAddPreRoutine(ZtStartUpFunction);
Z_CORE_EXPORT void zAddPostRoutine(ZtCleanUpFunction);
Z_CORE_EXPORT void zRemovePostRoutine(ZtCleanUpFunction);
Z_CORE_EXPORT ZString zAppName();

Z_CORE_EXPORT ZString zoTrId(const char *id, int n = -1);

#endif // ZCOREAPPLICATION_H
