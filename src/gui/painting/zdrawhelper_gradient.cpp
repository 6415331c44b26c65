// Gradient sources: every pixel centre goes through the inverse transform into gradient space and
// looks its colour up in the 1024-entry table.
#include "gui/painting/zdrawhelper_fetch_p.h"

#include <climits>
#include <cmath>

int gradientClamp(const ZGradientData *gradient, int ipos)
{
    if (unsigned(ipos) < unsigned(GRADIENT_STOPTABLE_SIZE))
        return ipos;
    if (gradient->spread == 2) { // repeat
        ipos %= GRADIENT_STOPTABLE_SIZE;
        if (ipos < 0)
            ipos += GRADIENT_STOPTABLE_SIZE;
    } else if (gradient->spread == 1) { // reflect
        const int limit = GRADIENT_STOPTABLE_SIZE * 2;
        ipos %= limit;
        if (ipos < 0)
            ipos += limit;
        if (ipos >= GRADIENT_STOPTABLE_SIZE)
            ipos = limit - 1 - ipos;
    } else {
        ipos = ipos < 0 ? 0 : GRADIENT_STOPTABLE_SIZE - 1;
    }
    Z_ASSERT(ipos >= 0 && ipos < GRADIENT_STOPTABLE_SIZE);
    return ipos;
}

unsigned int gradientPixel(const ZGradientData *gradient, double t)
{
    // Positions beyond int's range pad or wrap like any other; keep the conversion defined.
    double p = t * (GRADIENT_STOPTABLE_SIZE - 1) + 0.5;
    if (!(p > double(INT_MIN) && p < double(INT_MAX)))
        p = p > 0 ? double(INT_MAX) : double(INT_MIN);
    return gradient->colorTable[gradientClamp(gradient, int(p))];
}

unsigned int gradientPixelFixed(const ZGradientData *gradient, int fixed)
{
    return gradient->colorTable[gradientClamp(gradient, (fixed + 128) >> 8)];
}

void linearGradientSetup(ZLinearGradientSetup *setup, const ZSpanData *data)
{
    const ZGradientData &g = data->gradient;
    setup->dx = g.linear.end.x - g.linear.origin.x;
    setup->dy = g.linear.end.y - g.linear.origin.y;
    setup->l = setup->dx * setup->dx + setup->dy * setup->dy;
    setup->off = 0;
    if (setup->l != 0) {
        setup->dx /= setup->l;
        setup->dy /= setup->l;
        setup->off = -setup->dx * g.linear.origin.x - setup->dy * g.linear.origin.y;
    }
}

const unsigned int *fetchLinearGradient(unsigned int *buffer, const ZBlendOperator *op,
                                        const ZSpanData *data, int y, int x, int length)
{
    const ZLinearGradientSetup &s = op->linear;
    const ZGradientData *g = &data->gradient;
    double t = 0, inc = 0, rx = 0, ry = 0;
    bool affine = true;
    if (s.l != 0) {
        rx = data->m21 * (y + 0.5) + data->m11 * (x + 0.5) + data->dx;
        ry = data->m22 * (y + 0.5) + data->m12 * (x + 0.5) + data->dy;
        t = s.dx * rx + s.dy * ry + s.off;
        inc = s.dx * data->m11 + s.dy * data->m12;
        affine = data->m13 == 0 && data->m23 == 0;
        if (affine) {
            t *= GRADIENT_STOPTABLE_SIZE - 1;
            inc *= GRADIENT_STOPTABLE_SIZE - 1;
        }
    }

    unsigned int *out = buffer;
    unsigned int *const end = buffer + length;
    if (affine) {
        if (inc > -1e-5 && inc < 1e-5) {
            const unsigned int c = gradientPixelFixed(g, int(t * 256));
            while (out < end)
                *out++ = c;
        } else if (t + inc * length < double(INT_MAX >> 9)
                   && t + inc * length > double(INT_MIN >> 9)
                   && t < double(INT_MAX >> 9) && t > double(INT_MIN >> 9)) {
            // Both ends inside ±2^22 table units: 8-bit fixed point cannot overflow.
            int tf = int(t * 256);
            const int incf = int(inc * 256);
            while (out < end) {
                *out++ = gradientPixelFixed(g, tf);
                tf += incf;
            }
        } else {
            // t is in table units already: back to 0..1 by the same 1023 it was scaled with.
            while (out < end) {
                *out++ = gradientPixel(g, t / (GRADIENT_STOPTABLE_SIZE - 1));
                t += inc;
            }
        }
    } else {
        double rw = data->m23 * (y + 0.5) + data->m13 * (x + 0.5) + data->m33;
        while (out < end) {
            const double xt = rx / rw;
            const double yt = ry / rw;
            *out++ = gradientPixel(g, s.dx * xt + s.dy * yt + s.off);
            rx += data->m11;
            ry += data->m12;
            rw += data->m13;
            if (rw == 0)
                rw += data->m13;
        }
    }
    return buffer;
}

void radialGradientSetup(ZRadialGradientSetup *setup, const ZSpanData *data)
{
    const ZGradientData &g = data->gradient;
    setup->dx = g.radial.center.x - g.radial.focal.x;
    setup->dy = g.radial.center.y - g.radial.focal.y;
    setup->dr = g.radial.cradius - g.radial.fradius;
    setup->sqrfr = g.radial.fradius * g.radial.fradius;
    setup->a = setup->dr * setup->dr - setup->dx * setup->dx - setup->dy * setup->dy;
    setup->inv2a = 1 / (2 * setup->a);
    setup->extended = std::fabs(g.radial.fradius) > 1e-12 || setup->a <= 0;
}

const unsigned int *fetchRadialGradient(unsigned int *buffer, const ZBlendOperator *op,
                                        const ZSpanData *data, int y, int x, int length)
{
    const ZRadialGradientSetup &s = op->radial;
    const ZGradientData *g = &data->gradient;
    unsigned int *out = buffer;
    unsigned int *const end = buffer + length;
    if (std::fabs(s.a) <= 1e-12) {
        while (out < end)
            *out++ = 0;
        return buffer;
    }

    double rx = data->m21 * (y + 0.5) + data->dx + data->m11 * (x + 0.5);
    double ry = data->m22 * (y + 0.5) + data->dy + data->m12 * (x + 0.5);
    const double fr = g->radial.fradius;
    const double fx = g->radial.focal.x;
    const double fy = g->radial.focal.y;

    if (data->m13 == 0 && data->m23 == 0) {
        // Forward differences of the quadratic: one square root a pixel, no division.
        rx -= fx;
        ry -= fy;
        double invA = 1 / (2 * s.a);
        double b = 2 * (s.dr * fr + rx * s.dx + ry * s.dy);
        double db = 2 * (data->m11 * s.dx + data->m12 * s.dy);
        const double bdb = 2 * b * db;
        const double dbdb = 2 * db * db;
        const double bb = b * b;
        const double dbb = db * db;
        b *= invA;
        db *= invA;
        const double r2 = rx * rx + ry * ry;
        const double dr2 = data->m11 * data->m11 + data->m12 * data->m12;
        const double rxry = 2 * (rx * data->m11 + ry * data->m12);
        const double drxry = 2 * dr2;
        invA *= invA;
        double det = (bb - 4 * s.a * (s.sqrfr - r2)) * invA;
        double ddet = (bdb + dbb + 4 * s.a * (rxry + dr2)) * invA;
        const double dddet = (dbdb + 4 * s.a * drxry) * invA;
        if (!s.extended) {
            while (out < end) {
                // Rounding noise can push det just below 0 where the circle is tangent.
                *out++ = gradientPixel(g, std::sqrt(det > 0 ? det : 0) - b);
                det += ddet;
                ddet += dddet;
                b += db;
            }
        } else {
            while (out < end) {
                unsigned int c = 0;
                if (det >= 0) {
                    const double w = std::sqrt(det) - b;
                    if (fr + s.dr * w >= 0)
                        c = gradientPixel(g, w);
                }
                *out++ = c;
                det += ddet;
                ddet += dddet;
                b += db;
            }
        }
    } else {
        double rw = data->m23 * (y + 0.5) + data->m33 + data->m13 * (x + 0.5);
        while (out < end) {
            unsigned int c = 0;
            if (rw != 0) {
                const double gx = rx / rw - fx;
                const double gy = ry / rw - fy;
                const double b = 2 * (s.dr * fr + gx * s.dx + gy * s.dy);
                const double det = b * b - 4 * s.a * (s.sqrfr - (gx * gx + gy * gy));
                if (det >= 0) {
                    const double sq = std::sqrt(det);
                    const double s0 = (-b - sq) * s.inv2a;
                    const double s1 = (-b + sq) * s.inv2a;
                    const double t = s0 > s1 ? s0 : s1;
                    if (fr + s.dr * t >= 0)
                        c = gradientPixel(g, t);
                }
            }
            *out++ = c;
            rx += data->m11;
            ry += data->m12;
            rw += data->m13;
        }
    }
    return buffer;
}

ZSourceFetchFunc zo_radialGradientFetch = fetchRadialGradient;

const unsigned int *fetchConicalGradient(unsigned int *buffer, const ZBlendOperator *,
                                         const ZSpanData *data, int y, int x, int length)
{
    const ZGradientData *g = &data->gradient;
    const double twoPi = 6.283185307179586;
    double rx = data->m21 * (y + 0.5) + data->dx + data->m11 * (x + 0.5);
    double ry = data->m22 * (y + 0.5) + data->dy + data->m12 * (x + 0.5);
    unsigned int *out = buffer;
    unsigned int *const end = buffer + length;
    if (data->m13 == 0 && data->m23 == 0) {
        rx -= g->conical.center.x;
        ry -= g->conical.center.y;
        while (out < end) {
            const double angle = std::atan2(ry, rx) + g->conical.angle;
            *out++ = gradientPixel(g, 1 - angle / twoPi);
            rx += data->m11;
            ry += data->m12;
        }
    } else {
        double rw = data->m23 * (y + 0.5) + data->m33 + data->m13 * (x + 0.5);
        if (rw == 0)
            rw = 1;
        while (out < end) {
            const double angle = std::atan2(ry / rw - g->conical.center.y,
                                            rx / rw - g->conical.center.x)
                                 + g->conical.angle;
            *out++ = gradientPixel(g, 1 - angle / twoPi);
            rx += data->m11;
            ry += data->m12;
            rw += data->m13;
            if (rw == 0)
                rw += data->m13;
        }
    }
    return buffer;
}
