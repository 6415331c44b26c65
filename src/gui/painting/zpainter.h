#ifndef ZPAINTER_H
#define ZPAINTER_H

#include "corelib/global/zflags.h"
#include "gui/kernel/zguiglobal.h"

// The painter's enumerations; the software pixel pipeline is indexed by them.
class Z_GUI_EXPORT ZPainter
{
public:
    enum RenderHint {
        Antialiasing = 0x01,
        TextAntialiasing = 0x02,
        SmoothPixmapTransform = 0x04,
        HighQualityAntialiasing = 0x08,
        NonCosmeticDefaultPen = 0x10,
        Zo4CompatiblePainting = 0x20
    };

    enum CompositionMode {
        CompositionMode_SourceOver,
        CompositionMode_DestinationOver,
        CompositionMode_Clear,
        CompositionMode_Source,
        CompositionMode_Destination,
        CompositionMode_SourceIn,
        CompositionMode_DestinationIn,
        CompositionMode_SourceOut,
        CompositionMode_DestinationOut,
        CompositionMode_SourceAtop,
        CompositionMode_DestinationAtop,
        CompositionMode_Xor,

        CompositionMode_Plus,
        CompositionMode_Multiply,
        CompositionMode_Screen,
        CompositionMode_Overlay,
        CompositionMode_Darken,
        CompositionMode_Lighten,
        CompositionMode_ColorDodge,
        CompositionMode_ColorBurn,
        CompositionMode_HardLight,
        CompositionMode_SoftLight,
        CompositionMode_Difference,
        CompositionMode_Exclusion,

        RasterOp_SourceOrDestination,
        RasterOp_SourceAndDestination,
        RasterOp_SourceXorDestination,
        RasterOp_NotSourceAndNotDestination,
        RasterOp_NotSourceOrNotDestination,
        RasterOp_NotSourceXorDestination,
        RasterOp_NotSource,
        RasterOp_NotSourceAndDestination,
        RasterOp_SourceAndNotDestination,
        RasterOp_NotSourceOrDestination,
        RasterOp_SourceOrNotDestination,
        RasterOp_ClearDestination,
        RasterOp_SetDestination,
        RasterOp_NotDestination
    };

    // One piece of a pixmap placed on the target: centre, source rectangle, scale, rotation in
    // degrees and an opacity multiplied into the painter's.
    class PixmapFragment
    {
    public:
        double x;
        double y;
        double sourceLeft;
        double sourceTop;
        double width;
        double height;
        double scaleX;
        double scaleY;
        double rotation;
        double opacity;
    };

    enum PixmapFragmentHint { OpaqueHint = 0x01 };
    Z_DECLARE_FLAGS(RenderHints, RenderHint)
    Z_DECLARE_FLAGS(PixmapFragmentHints, PixmapFragmentHint)
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZPainter::RenderHints)
Z_DECLARE_OPERATORS_FOR_FLAGS(ZPainter::PixmapFragmentHints)

#endif
