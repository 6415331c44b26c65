#include "gui/painting/zcssutil_p.h"

#include "gui/painting/zpainter.h"

#include <cmath>

using namespace ZCss;

void zNormalizeRadii(const ZRect &rect, const ZSize *radii, ZSize *topLeft, ZSize *topRight, ZSize *bottomLeft,
                     ZSize *bottomRight)
{
    *topLeft = radii[TopLeftCorner].expandedTo(ZSize(0, 0));
    *topRight = radii[TopRightCorner].expandedTo(ZSize(0, 0));
    *bottomLeft = radii[BottomLeftCorner].expandedTo(ZSize(0, 0));
    *bottomRight = radii[BottomRightCorner].expandedTo(ZSize(0, 0));
    // Each test sees what the earlier ones cleared.
    if (topLeft->width() + topRight->width() > rect.width())
        *topLeft = *topRight = ZSize(0, 0);
    if (bottomLeft->width() + bottomRight->width() > rect.width())
        *bottomLeft = *bottomRight = ZSize(0, 0);
    if (topLeft->height() + bottomLeft->height() > rect.height())
        *topLeft = *bottomLeft = ZSize(0, 0);
    if (topRight->height() + bottomRight->height() > rect.height())
        *topRight = *bottomRight = ZSize(0, 0);
}

ZPen zPenForBorderStyle(const ZBrush &brush, double width, BorderStyle style)
{
    ZPen pen;
    pen.setBrush(brush);
    pen.setWidthF(width);
    pen.setCapStyle(Zo::FlatCap);
    switch (style) {
    case BorderStyle_Dotted:
        pen.setStyle(Zo::DotLine);
        break;
    case BorderStyle_Dashed:
        // A one-pixel dash pattern would read as a solid line.
        pen.setStyle(width == 1 ? Zo::DotLine : Zo::DashLine);
        break;
    case BorderStyle_DotDash:
        pen.setStyle(Zo::DashDotLine);
        break;
    case BorderStyle_DotDotDash:
        pen.setStyle(Zo::DashDotDotLine);
        break;
    case BorderStyle_Solid:
    case BorderStyle_Inset:
    case BorderStyle_Outset:
        pen.setStyle(Zo::SolidLine);
        break;
    default:
        pen.setStyle(Zo::NoPen);
        break;
    }
    return pen;
}

bool zBorderSideCoversJoin(const BorderStyle *styles, const ZBrush *colors, Edge side1, Edge side2)
{
    if (styles[side2] == BorderStyle_None || colors[side2] == ZBrush(Zo::transparent))
        return true;
    return styles[side1] == BorderStyle_Solid && styles[side2] == BorderStyle_Solid
        && colors[side1] == colors[side2];
}

// Inset and outset shade the sides that face the light.
static ZBrush shadedBrush(const ZBrush &brush, Edge side, BorderStyle style)
{
    const bool lit = (style == BorderStyle_Outset && (side == TopEdge || side == LeftEdge))
        || (style == BorderStyle_Inset && (side == BottomEdge || side == RightEdge));
    return lit ? ZBrush(brush.color().lighter(150)) : brush;
}

static double sideThickness(double x1, double y1, double x2, double y2, Edge side)
{
    return (side == TopEdge || side == BottomEdge) ? y2 - y1 : x2 - x1;
}

void zDrawBorderCorners(ZPainter *p, double x1, double y1, double x2, double y2, const ZSizeF &r1,
                        const ZSizeF &r2, Edge side, BorderStyle s, ZBrush c)
{
    const double pw = sideThickness(x1, y1, x2, y2, side);
    if (s == BorderStyle_Double) {
        const double wby3 = pw / 3;
        switch (side) {
        case TopEdge:
        case BottomEdge:
            zDrawBorderCorners(p, x1, y1, x2, y1 + wby3, r1, r2, side, BorderStyle_Solid, c);
            zDrawBorderCorners(p, x1, y2 - wby3, x2, y2, r1, r2, side, BorderStyle_Solid, c);
            break;
        case LeftEdge:
        case RightEdge:
            zDrawBorderCorners(p, x1, y1 + 1, x1 + wby3, y2, r1, r2, side, BorderStyle_Solid, c);
            zDrawBorderCorners(p, x2 - wby3, y1 + 1, x2, y2, r1, r2, side, BorderStyle_Solid, c);
            break;
        default:
            break;
        }
        return;
    }
    if (s == BorderStyle_Ridge || s == BorderStyle_Groove) {
        const BorderStyle s1 = s == BorderStyle_Groove ? BorderStyle_Inset : BorderStyle_Outset;
        const BorderStyle s2 = s == BorderStyle_Groove ? BorderStyle_Outset : BorderStyle_Inset;
        const int pwby2 = zRound(pw / 2);
        switch (side) {
        case TopEdge:
            zDrawBorderCorners(p, x1, y1, x2, y1 + pwby2, r1, r2, side, s1, c);
            zDrawBorderCorners(p, x1, y1 + pwby2, x2, y2, r1, r2, side, s2, c);
            break;
        case BottomEdge:
            zDrawBorderCorners(p, x1, y1 + pwby2, x2, y2, r1, r2, side, s1, c);
            zDrawBorderCorners(p, x1, y1, x2, y2 - pwby2, r1, r2, side, s2, c);
            break;
        case LeftEdge:
            zDrawBorderCorners(p, x1, y1, x1 + pwby2, y2, r1, r2, side, s1, c);
            zDrawBorderCorners(p, x1 + pwby2, y1, x2, y2, r1, r2, side, s2, c);
            break;
        case RightEdge:
            zDrawBorderCorners(p, x1 + pwby2, y1, x2, y2, r1, r2, side, s1, c);
            zDrawBorderCorners(p, x1, y1, x2 - pwby2, y2, r1, r2, side, s2, c);
            break;
        default:
            break;
        }
        return;
    }

    c = shadedBrush(c, side, s);
    p->save();
    p->setBrush(Zo::NoBrush);
    ZPen pen = zPenForBorderStyle(c, pw, s);
    pen.setCapStyle(Zo::SquareCap);
    p->setPen(pen);
    const double k = pw / 2;
    auto arc = [&](const ZSizeF &r, double x, double y, int start, int span) {
        if (!r.isEmpty())
            p->drawArc(ZRectF(x, y, 2 * r.width() - pw, 2 * r.height() - pw), start, span);
    };
    switch (side) {
    case TopEdge:
        arc(r1, x1 - r1.width() + k, y1 + k, 135 * 16, -45 * 16);
        arc(r2, x2 - r2.width() + k, y1 + k, 45 * 16, 45 * 16);
        break;
    case RightEdge:
        arc(r1, x2 - 2 * r1.width() + k, y1 - r1.height() + k, 45 * 16, -45 * 16);
        arc(r2, x2 - 2 * r2.width() + k, y2 - r2.height() + k, 315 * 16, 45 * 16);
        break;
    case BottomEdge:
        arc(r1, x1 - r1.width() + k, y2 - 2 * r1.height() + k, -90 * 16, -45 * 16);
        arc(r2, x2 - r2.width() + k, y2 - 2 * r2.height() + k, -90 * 16, 45 * 16);
        break;
    case LeftEdge:
        arc(r1, x1 + k, y1 - r1.height() + k, 135 * 16, 45 * 16);
        arc(r2, x1 + k, y2 - r2.height() + k, 180 * 16, 45 * 16);
        break;
    default:
        break;
    }
    p->restore();
}

static void drawSolidSide(ZPainter *p, double x1, double y1, double x2, double y2, double dw1, double dw2,
                          Edge side)
{
    const double t = sideThickness(x1, y1, x2, y2, side);
    if (t == 1 || (dw1 == 0 && dw2 == 0)) {
        p->drawRect(ZRectF(x1, y1, x2 - x1, y2 - y1));
        return;
    }
    ZPointF quad[4];
    switch (side) {
    case TopEdge:
        quad[0] = ZPointF(x1, y1), quad[1] = ZPointF(x1 + dw1, y2);
        quad[2] = ZPointF(x2 - dw2, y2), quad[3] = ZPointF(x2, y1);
        break;
    case RightEdge:
        quad[0] = ZPointF(x1, y1 + dw1), quad[1] = ZPointF(x1, y2 - dw2);
        quad[2] = ZPointF(x2, y2), quad[3] = ZPointF(x2, y1);
        break;
    case BottomEdge:
        quad[0] = ZPointF(x1 + dw1, y1), quad[1] = ZPointF(x1, y2);
        quad[2] = ZPointF(x2, y2), quad[3] = ZPointF(x2 - dw2, y1);
        break;
    case LeftEdge:
        quad[0] = ZPointF(x1, y1), quad[1] = ZPointF(x1, y2);
        quad[2] = ZPointF(x2, y2 - dw2), quad[3] = ZPointF(x2, y1 + dw1);
        break;
    default:
        return;
    }
    p->drawConvexPolygon(quad, 4);
}

void zDrawBorderSide(ZPainter *p, double x1, double y1, double x2, double y2, double dw1, double dw2, Edge side,
                     BorderStyle style, ZBrush c)
{
    const double th = sideThickness(x1, y1, x2, y2, side);
    if (style == BorderStyle_Double && th <= 2)
        style = BorderStyle_Solid; // no room for a gap

    p->save();
    switch (style) {
    case BorderStyle_Inset:
    case BorderStyle_Outset:
        c = shadedBrush(c, side, style); // then drawn solid in the shaded brush
        [[fallthrough]];
    case BorderStyle_Solid:
        p->setPen(Zo::NoPen);
        p->setBrush(c);
        drawSolidSide(p, x1, y1, x2, y2, dw1, dw2, side);
        break;
    case BorderStyle_Dotted:
    case BorderStyle_Dashed:
    case BorderStyle_DotDash:
    case BorderStyle_DotDotDash:
        p->setPen(zPenForBorderStyle(c, th, style));
        if (th == 1)
            p->drawLine(ZPointF(x1, y1), ZPointF(x2 - 1, y2 - 1));
        else if (side == TopEdge || side == BottomEdge)
            p->drawLine(ZPointF(x1 + th / 2, (y1 + y2) / 2), ZPointF(x2 - th / 2, (y1 + y2) / 2));
        else
            p->drawLine(ZPointF((x1 + x2) / 2, y1 + th / 2), ZPointF((x1 + x2) / 2, y2 - th / 2));
        break;
    case BorderStyle_Double: {
        const int wby3 = zRound(th / 3);
        const int dw1by3 = zRound(dw1 / 3);
        const int dw2by3 = zRound(dw2 / 3);
        const BorderStyle s = BorderStyle_Solid;
        switch (side) {
        case TopEdge:
            zDrawBorderSide(p, x1, y1, x2, y1 + wby3, dw1by3, dw2by3, TopEdge, s, c);
            zDrawBorderSide(p, x1 + dw1 - dw1by3, y2 - wby3, x2 - dw2 + dw2by3, y2, dw1by3, dw2by3, TopEdge, s,
                            c);
            break;
        case LeftEdge:
            zDrawBorderSide(p, x1, y1, x1 + wby3, y2, dw1by3, dw2by3, LeftEdge, s, c);
            zDrawBorderSide(p, x2 - wby3, y1 + dw1 - dw1by3, x2, y2 - dw2 + dw2by3, dw1by3, dw2by3, LeftEdge, s,
                            c);
            break;
        case BottomEdge:
            zDrawBorderSide(p, x1 + dw1 - dw1by3, y1, x2 - dw2 + dw2by3, y1 + wby3, dw1by3, dw2by3, BottomEdge,
                            s, c);
            zDrawBorderSide(p, x1, y2 - wby3, x2, y2, dw1by3, dw2by3, BottomEdge, s, c);
            break;
        case RightEdge:
            zDrawBorderSide(p, x2 - wby3, y1, x2, y2, dw1by3, dw2by3, RightEdge, s, c);
            zDrawBorderSide(p, x1, y1 + dw1 - dw1by3, x1 + wby3, y2 - dw2 + dw2by3, dw1by3, dw2by3, RightEdge,
                            s, c);
            break;
        default:
            break;
        }
        break;
    }
    case BorderStyle_Ridge:
    case BorderStyle_Groove: {
        const BorderStyle s1 = style == BorderStyle_Groove ? BorderStyle_Inset : BorderStyle_Outset;
        const BorderStyle s2 = style == BorderStyle_Groove ? BorderStyle_Outset : BorderStyle_Inset;
        const int half = zRound(th / 2);
        const int b = int(std::floor(dw1 / 2));
        const int e = int(std::floor(dw2 / 2));
        switch (side) {
        case TopEdge:
            zDrawBorderSide(p, x1, y1, x2, y1 + half, b, e, TopEdge, s1, c);
            zDrawBorderSide(p, x1 + b, y1 + half, x2 - e, y2, b, e, TopEdge, s2, c);
            break;
        case LeftEdge:
            zDrawBorderSide(p, x1, y1, x1 + half, y2, b, e, LeftEdge, s1, c);
            zDrawBorderSide(p, x1 + half, y1 + b, x2, y2 - e, b, e, LeftEdge, s2, c);
            break;
        case BottomEdge:
            zDrawBorderSide(p, x1, y1 + half, x2, y2, b, e, BottomEdge, s1, c);
            zDrawBorderSide(p, x1 + b, y1, x2 - e, y1 + half, b, e, BottomEdge, s2, c);
            break;
        case RightEdge:
            zDrawBorderSide(p, x1 + half, y1, x2, y2, b, e, RightEdge, s1, c);
            zDrawBorderSide(p, x1, y1 + b, x1 + half, y2 - e, b, e, RightEdge, s2, c);
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    p->restore();
}

void zDrawBorder(ZPainter *p, const ZRect &rect, const BorderStyle *styles, const int *borders,
                 const ZBrush *colors, const ZSize *radii)
{
    const ZRectF br(rect);
    ZSize tl, tr, bl, brr;
    zNormalizeRadii(rect, radii, &tl, &tr, &bl, &brr);
    const double x = br.x(), y = br.y(), w = br.width(), h = br.height();
    auto drawn = [&](Edge s) { return styles[s] != BorderStyle_None && borders[s] > 0; };
    auto covers = [&](Edge s1, Edge s2) { return zBorderSideCoversJoin(styles, colors, s1, s2); };

    // Bottom first and top last, so the top side lies on top.
    if (drawn(BottomEdge)) {
        const int dw1 = (bl.width() || covers(BottomEdge, LeftEdge)) ? 0 : borders[LeftEdge];
        const int dw2 = (brr.width() || covers(BottomEdge, RightEdge)) ? 0 : borders[RightEdge];
        const double x1 = x + bl.width(), y1 = y + h - borders[BottomEdge];
        const double x2 = x + w - brr.width(), y2 = y + h;
        zDrawBorderSide(p, x1, y1, x2, y2, dw1, dw2, BottomEdge, styles[BottomEdge], colors[BottomEdge]);
        if (bl.width() || brr.width())
            zDrawBorderCorners(p, x1, y1, x2, y2, ZSizeF(bl), ZSizeF(brr), BottomEdge, styles[BottomEdge],
                               colors[BottomEdge]);
    }
    if (drawn(RightEdge)) {
        const int dw1 = (tr.height() || covers(RightEdge, TopEdge)) ? 0 : borders[TopEdge];
        const int dw2 = (brr.height() || covers(RightEdge, BottomEdge)) ? 0 : borders[BottomEdge];
        const double x1 = x + w - borders[RightEdge], y1 = y + tr.height();
        const double x2 = x + w, y2 = y + h - brr.height();
        zDrawBorderSide(p, x1, y1, x2, y2, dw1, dw2, RightEdge, styles[RightEdge], colors[RightEdge]);
        if (tr.height() || brr.height())
            zDrawBorderCorners(p, x1, y1, x2, y2, ZSizeF(tr), ZSizeF(brr), RightEdge, styles[RightEdge],
                               colors[RightEdge]);
    }
    if (drawn(LeftEdge)) {
        const int dw1 = (tl.height() || covers(LeftEdge, TopEdge)) ? 0 : borders[TopEdge];
        const int dw2 = (bl.height() || covers(LeftEdge, BottomEdge)) ? 0 : borders[BottomEdge];
        const double x1 = x, y1 = y + tl.height();
        const double x2 = x + borders[LeftEdge], y2 = y + h - bl.height();
        zDrawBorderSide(p, x1, y1, x2, y2, dw1, dw2, LeftEdge, styles[LeftEdge], colors[LeftEdge]);
        if (tl.height() || bl.height())
            zDrawBorderCorners(p, x1, y1, x2, y2, ZSizeF(tl), ZSizeF(bl), LeftEdge, styles[LeftEdge],
                               colors[LeftEdge]);
    }
    if (drawn(TopEdge)) {
        const int dw1 = (tl.width() || covers(TopEdge, LeftEdge)) ? 0 : borders[LeftEdge];
        const int dw2 = (tr.width() || covers(TopEdge, RightEdge)) ? 0 : borders[RightEdge];
        const double x1 = x + tl.width(), y1 = y;
        const double x2 = x + w - tr.width(), y2 = y + borders[TopEdge];
        zDrawBorderSide(p, x1, y1, x2, y2, dw1, dw2, TopEdge, styles[TopEdge], colors[TopEdge]);
        if (tl.width() || tr.width())
            zDrawBorderCorners(p, x1, y1, x2, y2, ZSizeF(tl), ZSizeF(tr), TopEdge, styles[TopEdge],
                               colors[TopEdge]);
    }
}
