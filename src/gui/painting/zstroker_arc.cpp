// Elliptical arcs as cubic curves over the four quarter cubics of the inscribed ellipse.

#include "gui/painting/zarc_p.h"

#include "corelib/global/zlogging.h"
#include "gui/painting/zbezier_p.h"

#include <cmath>

zreal zo_arc_parameter_for_angle(zreal angle)
{
    if (zFuzzyIsNull(angle))
        return 0;

    if (zFuzzyCompare(angle, zreal(90)))
        return 1;

    zreal radians = angle * (M_PI / 180);
    zreal cosAngle = std::cos(radians);
    zreal sinAngle = std::sin(radians);

    // Newton on x(t) = cos, then on y(t) = sin, of the quarter cubic; their mean is the answer.
    const zreal k = ZO_PATH_KAPPA;
    zreal tc = angle / 90;
    tc -= ((((2 - 3 * k) * tc + 3 * (k - 1)) * tc) * tc + 1 - cosAngle)
          / (((6 - 9 * k) * tc + 6 * (k - 1)) * tc);
    tc -= ((((2 - 3 * k) * tc + 3 * (k - 1)) * tc) * tc + 1 - cosAngle)
          / (((6 - 9 * k) * tc + 6 * (k - 1)) * tc);

    zreal ts = tc;
    ts -= ((((3 * k - 2) * ts - 6 * k + 3) * ts + 3 * k) * ts - sinAngle)
          / (((9 * k - 6) * ts + 12 * k - 6) * ts + 3 * k);
    ts -= ((((3 * k - 2) * ts - 6 * k + 3) * ts + 3 * k) * ts - sinAngle)
          / (((9 * k - 6) * ts + 12 * k - 6) * ts + 3 * k);

    return (tc + ts) / 2;
}

void zo_find_ellipse_coords(const ZRectF &r, zreal angle, zreal length,
                            ZPointF *startPoint, ZPointF *endPoint)
{
    if (r.isNull()) {
        if (startPoint)
            *startPoint = ZPointF();
        if (endPoint)
            *endPoint = ZPointF();
        return;
    }

    zreal w2 = r.width() / 2;
    zreal h2 = r.height() / 2;

    zreal angles[2] = { angle, angle + length };
    ZPointF *points[2] = { startPoint, endPoint };

    for (int i = 0; i < 2; ++i) {
        if (!points[i])
            continue;

        zreal theta = angles[i] - 360 * int(std::floor(angles[i] / 360));
        zreal t = theta / 90;
        int quadrant = int(t);
        t -= quadrant;

        t = zo_arc_parameter_for_angle(90 * t);

        // Odd quadrants run the quarter cubic backwards.
        if (quadrant & 1)
            t = 1 - t;

        zreal a, b, c, d;
        ZBezier::coefficients(t, a, b, c, d);
        ZPointF p(a + b + c * ZO_PATH_KAPPA, d + c + b * ZO_PATH_KAPPA);

        if (quadrant == 1 || quadrant == 2)
            p.rx() = -p.x();
        if (quadrant == 0 || quadrant == 1)
            p.ry() = -p.y();

        *points[i] = r.center() + ZPointF(w2 * p.x(), h2 * p.y());
    }
}

ZPointF zo_curves_for_arc(const ZRectF &rect, zreal startAngle, zreal sweepLength,
                          ZPointF *curves, int *point_count)
{
    Z_ASSERT(point_count);
    Z_ASSERT(curves);

    *point_count = 0;
    if (std::isnan(rect.x()) || std::isnan(rect.y()) || std::isnan(rect.width()) || std::isnan(rect.height())
        || std::isnan(startAngle) || std::isnan(sweepLength)) {
        zWarning("ZPainterPath::arcTo: Adding arc where a parameter is NaN, results are undefined");
        return ZPointF();
    }

    if (rect.isNull())
        return ZPointF();

    zreal x = rect.x();
    zreal y = rect.y();

    zreal w = rect.width();
    zreal w2 = rect.width() / 2;
    zreal w2k = w2 * ZO_PATH_KAPPA;

    zreal h = rect.height();
    zreal h2 = rect.height() / 2;
    zreal h2k = h2 * ZO_PATH_KAPPA;

    ZPointF points[13] = {
        // angle 0
        ZPointF(x + w, y + h2),
        ZPointF(x + w, y + h2 + h2k),
        ZPointF(x + w2 + w2k, y + h),
        // angle 270
        ZPointF(x + w2, y + h),
        ZPointF(x + w2 - w2k, y + h),
        ZPointF(x, y + h2 + h2k),
        // angle 180
        ZPointF(x, y + h2),
        ZPointF(x, y + h2 - h2k),
        ZPointF(x + w2 - w2k, y),
        // angle 90
        ZPointF(x + w2, y),
        ZPointF(x + w2 + w2k, y),
        ZPointF(x + w, y + h2 - h2k),
        // angle 360
        ZPointF(x + w, y + h2),
    };

    if (sweepLength > 360)
        sweepLength = 360;
    else if (sweepLength < -360)
        sweepLength = -360;

    // Whole ellipses from angle 0 need no splitting.
    if (startAngle == 0.0) {
        if (sweepLength == 360.0) {
            for (int i = 11; i >= 0; --i)
                curves[(*point_count)++] = points[i];
            return points[12];
        } else if (sweepLength == -360.0) {
            for (int i = 1; i <= 12; ++i)
                curves[(*point_count)++] = points[i];
            return points[0];
        }
    }

    int startSegment = int(std::floor(startAngle / 90));
    int endSegment = int(std::floor((startAngle + sweepLength) / 90));

    zreal startT = (startAngle - startSegment * 90) / 90;
    zreal endT = (startAngle + sweepLength - endSegment * 90) / 90;

    int delta = sweepLength > 0 ? 1 : -1;
    if (delta < 0) {
        startT = 1 - startT;
        endT = 1 - endT;
    }

    // Drop an empty first or last quarter.
    if (zFuzzyIsNull(startT - zreal(1))) {
        startT = 0;
        startSegment += delta;
    }
    if (zFuzzyIsNull(endT)) {
        endT = 1;
        endSegment -= delta;
    }

    startT = zo_arc_parameter_for_angle(startT * 90);
    endT = zo_arc_parameter_for_angle(endT * 90);

    const bool splitAtStart = !zFuzzyIsNull(startT);
    const bool splitAtEnd = !zFuzzyIsNull(endT - zreal(1));

    const int end = endSegment + delta;

    // An empty arc.
    if (startSegment == end) {
        const int quadrant = 3 - ((startSegment % 4) + 4) % 4;
        const int j = 3 * quadrant;
        return delta > 0 ? points[j + 3] : points[j];
    }

    ZPointF startPoint, endPoint;
    zo_find_ellipse_coords(rect, startAngle, sweepLength, &startPoint, &endPoint);

    for (int i = startSegment; i != end; i += delta) {
        const int quadrant = 3 - ((i % 4) + 4) % 4;
        const int j = 3 * quadrant;

        ZBezier b;
        if (delta > 0)
            b = ZBezier::fromPoints(points[j + 3], points[j + 2], points[j + 1], points[j]);
        else
            b = ZBezier::fromPoints(points[j], points[j + 1], points[j + 2], points[j + 3]);

        // A degenerate arc inside one quarter.
        if (startSegment == endSegment && zFuzzyCompare(startT, endT))
            return startPoint;

        if (i == startSegment) {
            if (i == endSegment && splitAtEnd)
                b = b.bezierOnInterval(startT, endT);
            else if (splitAtStart)
                b = b.bezierOnInterval(startT, 1);
        } else if (i == endSegment && splitAtEnd) {
            b = b.bezierOnInterval(0, endT);
        }

        // Start points come from the previous curve.
        curves[(*point_count)++] = b.pt2();
        curves[(*point_count)++] = b.pt3();
        curves[(*point_count)++] = b.pt4();
    }

    Z_ASSERT(*point_count > 0);
    curves[*(point_count)-1] = endPoint;

    return startPoint;
}
