#ifndef ZCSSUTIL_P_H
#define ZCSSUTIL_P_H
// Border painting of style-sheet boxes through ordinary painter calls.

#include "gui/kernel/zguiglobal.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zpen.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

class ZPainter;

namespace ZCss {
// Values as the style-sheet parser numbers them; anything else draws nothing.
enum BorderStyle {
    BorderStyle_Unknown,
    BorderStyle_None,
    BorderStyle_Dotted,
    BorderStyle_Dashed,
    BorderStyle_Solid,
    BorderStyle_Double,
    BorderStyle_DotDash,
    BorderStyle_DotDotDash,
    BorderStyle_Groove,
    BorderStyle_Ridge,
    BorderStyle_Inset,
    BorderStyle_Outset,
    NumKnownBorderStyles
};

// Sides index the four-element arrays; corners index the radii.
enum Edge { TopEdge, RightEdge, BottomEdge, LeftEdge, NumEdges };
enum Corner { TopLeftCorner, TopRightCorner, BottomLeftCorner, BottomRightCorner, NumCorners };
} // namespace ZCss

Z_GUI_EXPORT void zNormalizeRadii(const ZRect &rect, const ZSize *radii, ZSize *topLeft, ZSize *topRight,
                                  ZSize *bottomLeft, ZSize *bottomRight);
Z_GUI_EXPORT void zDrawBorder(ZPainter *painter, const ZRect &rect, const ZCss::BorderStyle *styles,
                              const int *borders, const ZBrush *colors, const ZSize *radii);

// Internal steps, exported for the tests.
Z_GUI_EXPORT void zDrawBorderSide(ZPainter *painter, double x1, double y1, double x2, double y2, double dw1,
                                  double dw2, ZCss::Edge side, ZCss::BorderStyle style, ZBrush brush);
Z_GUI_EXPORT void zDrawBorderCorners(ZPainter *painter, double x1, double y1, double x2, double y2,
                                     const ZSizeF &r1, const ZSizeF &r2, ZCss::Edge side,
                                     ZCss::BorderStyle style, ZBrush brush);
Z_GUI_EXPORT ZPen zPenForBorderStyle(const ZBrush &brush, double width, ZCss::BorderStyle style);
Z_GUI_EXPORT bool zBorderSideCoversJoin(const ZCss::BorderStyle *styles, const ZBrush *colors,
                                        ZCss::Edge side1, ZCss::Edge side2);

#endif // ZCSSUTIL_P_H
