#ifndef ZCOREEVENT_H
#define ZCOREEVENT_H

// The event record every object receives, the four event classes of the core, and the
// numeric event types of the whole system.

#include "corelib/global/zglobal.h"
#include "corelib/kernel/zobjectdefs.h"
#include "corelib/text/zbytearray.h"

class ZObject;
class ZEventPrivate;
class ZCoreApplication;
class ZCoreApplicationPrivate;
struct ZEventAccess;

class Z_CORE_EXPORT ZEvent
{
    Z_GADGET
    Z_ENUM(Type)

public:
    // Keys in this order make up the meta-object's enumeration; keep new keys at the end of
    // their group and give each an explicit value.
    enum Type {
        None = 0,
        Timer = 1,
        MouseButtonPress = 2,
        MouseButtonRelease = 3,
        MouseButtonDblClick = 4,
        MouseMove = 5,
        KeyPress = 6,
        KeyRelease = 7,
        FocusIn = 8,
        FocusOut = 9,
        FocusAboutToChange = 23,
        Enter = 10,
        Leave = 11,
        Paint = 12,
        Move = 13,
        Resize = 14,
        Create = 15,
        Destroy = 16,
        Show = 17,
        Hide = 18,
        Close = 19,
        Quit = 20,
        ParentChange = 21,
        ParentAboutToChange = 131,
        ThreadChange = 22,
        WindowActivate = 24,
        WindowDeactivate = 25,
        ShowToParent = 26,
        HideToParent = 27,
        Wheel = 31,
        WindowTitleChange = 33,
        WindowIconChange = 34,
        ApplicationWindowIconChange = 35,
        ApplicationFontChange = 36,
        ApplicationLayoutDirectionChange = 37,
        ApplicationPaletteChange = 38,
        PaletteChange = 39,
        Clipboard = 40,
        Speech = 42,
        MetaCall = 43,
        SockAct = 50,
        WinEventAct = 132,
        DeferredDelete = 52,
        DragEnter = 60,
        DragMove = 61,
        DragLeave = 62,
        Drop = 63,
        DragResponse = 64,
        ChildAdded = 68,
        ChildPolished = 69,
        ChildRemoved = 71,
        ShowWindowRequest = 73,
        PolishRequest = 74,
        Polish = 75,
        LayoutRequest = 76,
        UpdateRequest = 77,
        UpdateLater = 78,
        EmbeddingControl = 79,
        ActivateControl = 80,
        DeactivateControl = 81,
        ContextMenu = 82,
        InputMethod = 83,
        TabletMove = 87,
        LocaleChange = 88,
        LanguageChange = 89,
        LayoutDirectionChange = 90,
        Style = 91,
        TabletPress = 92,
        TabletRelease = 93,
        OkRequest = 94,
        HelpRequest = 95,
        IconDrag = 96,
        FontChange = 97,
        EnabledChange = 98,
        ActivationChange = 99,
        StyleChange = 100,
        IconTextChange = 101,
        ModifiedChange = 102,
        MouseTrackingChange = 109,
        WindowBlocked = 103,
        WindowUnblocked = 104,
        WindowStateChange = 105,
        ToolTip = 110,
        WhatsThis = 111,
        StatusTip = 112,
        ActionChanged = 113,
        ActionAdded = 114,
        ActionRemoved = 115,
        FileOpen = 116,
        Shortcut = 117,
        ShortcutOverride = 51,
        WhatsThisClicked = 118,
        ToolBarChange = 120,
        ApplicationActivate = 121,
        ApplicationActivated = 121,
        ApplicationDeactivate = 122,
        ApplicationDeactivated = 122,
        QueryWhatsThis = 123,
        EnterWhatsThisMode = 124,
        LeaveWhatsThisMode = 125,
        ZOrderChange = 126,
        HoverEnter = 127,
        HoverLeave = 128,
        HoverMove = 129,
        AcceptDropsChange = 152,
        ZeroTimerEvent = 154,
        GraphicsSceneMouseMove = 155,
        GraphicsSceneMousePress = 156,
        GraphicsSceneMouseRelease = 157,
        GraphicsSceneMouseDoubleClick = 158,
        GraphicsSceneContextMenu = 159,
        GraphicsSceneHoverEnter = 160,
        GraphicsSceneHoverMove = 161,
        GraphicsSceneHoverLeave = 162,
        GraphicsSceneHelp = 163,
        GraphicsSceneDragEnter = 164,
        GraphicsSceneDragMove = 165,
        GraphicsSceneDragLeave = 166,
        GraphicsSceneDrop = 167,
        GraphicsSceneWheel = 168,
        KeyboardLayoutChange = 169,
        DynamicPropertyChange = 170,
        TabletEnterProximity = 171,
        TabletLeaveProximity = 172,
        NonClientAreaMouseMove = 173,
        NonClientAreaMouseButtonPress = 174,
        NonClientAreaMouseButtonRelease = 175,
        NonClientAreaMouseButtonDblClick = 176,
        MacSizeChange = 177,
        ContentsRectChange = 178,
        MacGLWindowChange = 179,
        FutureCallOut = 180,
        GraphicsSceneResize = 181,
        GraphicsSceneMove = 182,
        CursorChange = 183,
        ToolTipChange = 184,
        NetworkReplyUpdated = 185,
        GrabMouse = 186,
        UngrabMouse = 187,
        GrabKeyboard = 188,
        UngrabKeyboard = 189,
        MacGLClearDrawable = 191,
        StateMachineSignal = 192,
        StateMachineWrapped = 193,
        TouchBegin = 194,
        TouchUpdate = 195,
        TouchEnd = 196,
        NativeGesture = 197,
        RequestSoftwareInputPanel = 199,
        CloseSoftwareInputPanel = 200,
        WinIdChange = 203,
        Gesture = 198,
        GestureOverride = 202,
        ScrollPrepare = 204,
        Scroll = 205,
        Expose = 206,
        InputMethodQuery = 207,
        OrientationChange = 208,
        TouchCancel = 209,
        ThemeChange = 210,
        SockClose = 211,
        PlatformPanel = 212,
        StyleAnimationUpdate = 213,
        ApplicationStateChange = 214,
        WindowChangeInternal = 215,
        User = 1000,
        MaxUser = 65535
    };

    explicit ZEvent(Type type);
    // Copies the type and all three flags, posted included.
    ZEvent(const ZEvent &other);
    virtual ~ZEvent();
    ZEvent &operator=(const ZEvent &other);

    inline Type type() const { return static_cast<Type>(t); }
    inline bool spontaneous() const { return spont; }

    inline void setAccepted(bool accepted) { m_accept = accepted; }
    inline bool isAccepted() const { return m_accept; }
    inline void accept() { m_accept = true; }
    inline void ignore() { m_accept = false; }

    // A type between User and MaxUser that no other caller has obtained, or -1 when all
    // are taken. The hint is granted when it is in that range and still free.
    static int registerEventType(int hint = -1);

protected:
    ZEventPrivate *d;
    ushort t;

private:
    ushort posted : 1;
    ushort spont : 1;
    ushort m_accept : 1;
    ushort reserved : 13;

    friend class ZCoreApplication;
    friend class ZCoreApplicationPrivate;
    friend struct ZEventAccess;
};

class Z_CORE_EXPORT ZTimerEvent : public ZEvent
{
public:
    explicit ZTimerEvent(int timerId);
    ZTimerEvent(const ZTimerEvent &other) = default;
    ZTimerEvent &operator=(const ZTimerEvent &other) = default;
    ~ZTimerEvent() override;

    int timerId() const { return id; }

protected:
    int id;
};

class Z_CORE_EXPORT ZChildEvent : public ZEvent
{
public:
    // type is one of ChildAdded, ChildPolished or ChildRemoved; the child is not owned.
    ZChildEvent(Type type, ZObject *child);
    ZChildEvent(const ZChildEvent &other) = default;
    ZChildEvent &operator=(const ZChildEvent &other) = default;
    ~ZChildEvent() override;

    ZObject *child() const { return c; }
    bool added() const { return type() == ChildAdded; }
    bool polished() const { return type() == ChildPolished; }
    bool removed() const { return type() == ChildRemoved; }

protected:
    ZObject *c;
};

class Z_CORE_EXPORT ZDynamicPropertyChangeEvent : public ZEvent
{
public:
    explicit ZDynamicPropertyChangeEvent(const ZByteArray &name);
    ZDynamicPropertyChangeEvent(const ZDynamicPropertyChangeEvent &other) = default;
    ZDynamicPropertyChangeEvent &operator=(const ZDynamicPropertyChangeEvent &other) = default;
    ~ZDynamicPropertyChangeEvent() override;

    ZByteArray propertyName() const { return n; }

private:
    ZByteArray n;
};

class Z_CORE_EXPORT ZDeferredDeleteEvent : public ZEvent
{
public:
    ZDeferredDeleteEvent();
    ZDeferredDeleteEvent(const ZDeferredDeleteEvent &other) = default;
    ZDeferredDeleteEvent &operator=(const ZDeferredDeleteEvent &other) = default;
    ~ZDeferredDeleteEvent() override;

    // The event-loop level of the posting thread; written only when the event is posted.
    int loopLevel() const { return level; }

private:
    int level;

    friend class ZCoreApplication;
    friend class ZCoreApplicationPrivate;
    friend struct ZEventAccess;
};

#endif // ZCOREEVENT_H
