#ifndef ZGUIGLOBAL_H
#define ZGUIGLOBAL_H

#include "corelib/global/zglobal.h"

#if defined(ZO_BUILD_GUI_LIB)
#  define Z_GUI_EXPORT Z_DECL_EXPORT
#else
#  define Z_GUI_EXPORT Z_DECL_IMPORT
#endif

namespace Zo {
// How the inside of a self-crossing outline is decided.
enum FillRule { OddEvenFill = 0, WindingFill = 1 };
// The axis a plane rotation turns about; X and Y tilt it in perspective.
enum Axis { XAxis, YAxis, ZAxis };
// How a pen ends an open line and joins two segments.
enum PenCapStyle { FlatCap = 0x00, SquareCap = 0x10, RoundCap = 0x20, MPenCapStyle = 0x30 };
enum PenJoinStyle { MiterJoin = 0x00, BevelJoin = 0x40, RoundJoin = 0x80, SvgMiterJoin = 0x100, MPenJoinStyle = 0x1c0 };
// Whether rounded-rectangle radii are lengths or percentages of half the size.
enum SizeMode { AbsoluteSize = 0, RelativeSize = 1 };
// How a new clip combines with the current one.
enum ClipOperation { NoClip = 0, ReplaceClip = 1, IntersectClip = 2 };
// Whether pattern gaps, dashes and 1-bit pixmaps show the background brush.
enum BGMode { TransparentMode = 0, OpaqueMode = 1 };
}

// Gives a GUI value type its fixed meta-type id (64 to 86, reserved by the core), so that
// ZVariant::fromValue and value<T> know it. Needs corelib/kernel/zmetatype.h.
#define Z_GUI_DECLARE_BUILTIN_METATYPE(CppType, Id) \
    template <> \
    struct ZMetaTypeId2<CppType> \
    { \
        enum { Defined = 1, IsBuiltIn = true, MetaType = Id, Flags = 0 }; \
        static inline constexpr int zt_metatype_id() { return Id; } \
    };

#endif // ZGUIGLOBAL_H
