#ifndef ZGUIAPPLICATION_H
#define ZGUIAPPLICATION_H

#include "corelib/global/zflags.h"
#include "corelib/kernel/zcoreapplication.h"
#include "gui/kernel/zguiglobal.h"

class ZGuiApplicationPrivate;
class ZScreen;

namespace Zo {
enum AlignmentFlag {
    AlignLeft = 0x0001,
    AlignLeading = AlignLeft,
    AlignRight = 0x0002,
    AlignTrailing = AlignRight,
    AlignHCenter = 0x0004,
    AlignJustify = 0x0008,
    AlignAbsolute = 0x0010,
    AlignHorizontal_Mask = AlignLeft | AlignRight | AlignHCenter | AlignJustify | AlignAbsolute,

    AlignTop = 0x0020,
    AlignBottom = 0x0040,
    AlignVCenter = 0x0080,
    AlignBaseline = 0x0100,
    AlignVertical_Mask = AlignTop | AlignBottom | AlignVCenter | AlignBaseline,

    AlignCenter = AlignVCenter | AlignHCenter
};
Z_DECLARE_FLAGS(Alignment, AlignmentFlag)
}
Z_DECLARE_OPERATORS_FOR_FLAGS(Zo::Alignment)

// The application object of programs that draw: the core application plus the platform
// integration, the drawing helpers and the layout direction.
class Z_GUI_EXPORT ZGuiApplication : public ZCoreApplication
{
    Z_OBJECT

public:
    ZGuiApplication(int &argc, char **argv, int flags = ZO_VERSION);
    ~ZGuiApplication() override;

    // Null while no application object exists.
    static ZGuiApplication *instance();

    // No screens exist yet: always null.
    static ZScreen *primaryScreen();

    static void setLayoutDirection(Zo::LayoutDirection direction);
    static Zo::LayoutDirection layoutDirection();
    static bool isRightToLeft() { return layoutDirection() == Zo::RightToLeft; }
    static bool isLeftToRight() { return layoutDirection() == Zo::LeftToRight; }

private:
    Z_DISABLE_COPY(ZGuiApplication)
    ZGuiApplicationPrivate *d_gui;
};

#endif // ZGUIAPPLICATION_H
