#ifndef ZARC_P_H
#define ZARC_P_H
// Arcs of the ellipse inscribed in a rectangle, as cubic curves. Angles in degrees,
// 0 at three o'clock, counter-clockwise on a y-down screen.

#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "gui/kernel/zguiglobal.h"

// The quarter-circle handle length of a unit radius.
constexpr zreal ZO_PATH_KAPPA = 0.5522847498;

// Writes three points per cubic (two controls, end) into curves, at most 15, and their number
// into point_count; returns the arc's start point.
Z_GUI_EXPORT ZPointF zo_curves_for_arc(const ZRectF &rect, zreal startAngle, zreal sweepLength,
                                       ZPointF *curves, int *point_count);

// The parameter at which the quarter-circle cubic reaches angle (0 to 90 degrees).
Z_GUI_EXPORT zreal zo_arc_parameter_for_angle(zreal angle);

// The ellipse points at angle and at angle + length; either output may be null.
Z_GUI_EXPORT void zo_find_ellipse_coords(const ZRectF &r, zreal angle, zreal length,
                                         ZPointF *startPoint, ZPointF *endPoint);

#endif // ZARC_P_H
