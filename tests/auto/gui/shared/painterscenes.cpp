#include "painterscenes.h"

#include "gui/image/zimage.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpen.h"
#include "gui/painting/zpolygon.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

namespace {

const double Pi = 3.14159265358979323846;

void cairoColour(cairo_t *cr, int r, int g, int b, int a = 255)
{
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}

ZPen plainPen(const ZColor &c, double width, Zo::PenCapStyle cap = Zo::FlatCap,
              Zo::PenJoinStyle join = Zo::MiterJoin)
{
    return ZPen(ZBrush(c), width, Zo::SolidLine, cap, join);
}

// ---- fills

void rectsOurs(ZPainter &p)
{
    p.setPen(Zo::NoPen);
    p.setBrush(ZColor(200, 40, 40));
    p.drawRect(ZRectF(4.25, 6.5, 30.5, 20.75));
    p.setBrush(ZColor(20, 90, 220, 160));
    p.drawRect(ZRectF(20.5, 14.25, 36.0, 40.5));
}

void rectsCairo(cairo_t *cr)
{
    cairoColour(cr, 200, 40, 40);
    cairo_rectangle(cr, 4.25, 6.5, 30.5, 20.75);
    cairo_fill(cr);
    cairoColour(cr, 20, 90, 220, 160);
    cairo_rectangle(cr, 20.5, 14.25, 36.0, 40.5);
    cairo_fill(cr);
}

const ZPointF starPoints[] = {{32, 2}, {50, 60}, {2, 22}, {62, 22}, {14, 60}};

template <Zo::FillRule rule>
void starOurs(ZPainter &p)
{
    p.setPen(Zo::NoPen);
    p.setBrush(ZColor(30, 160, 60));
    p.drawPolygon(starPoints, 5, rule);
}

template <cairo_fill_rule_t rule>
void starCairo(cairo_t *cr)
{
    cairoColour(cr, 30, 160, 60);
    cairo_move_to(cr, starPoints[0].x(), starPoints[0].y());
    for (int i = 1; i < 5; ++i)
        cairo_line_to(cr, starPoints[i].x(), starPoints[i].y());
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, rule);
    cairo_fill(cr);
}

void ellipseOurs(ZPainter &p)
{
    p.setPen(Zo::NoPen);
    p.setBrush(ZColor(120, 30, 200));
    p.drawEllipse(ZRectF(5.5, 10.25, 52.0, 40.0));
}

void ellipseCairo(cairo_t *cr)
{
    cairoColour(cr, 120, 30, 200);
    cairo_save(cr);
    cairo_translate(cr, 5.5 + 26.0, 10.25 + 20.0);
    cairo_scale(cr, 26.0, 20.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
    cairo_restore(cr);
    cairo_fill(cr);
}

void curvesOurs(ZPainter &p)
{
    ZPainterPath path;
    path.moveTo(4, 60);
    path.cubicTo(10, 0, 40, 0, 60, 50);
    path.cubicTo(40, 30, 20, 70, 4, 60);
    path.closeSubpath();
    p.setPen(Zo::NoPen);
    p.setBrush(ZColor(230, 140, 20));
    p.drawPath(path);
}

void curvesCairo(cairo_t *cr)
{
    cairoColour(cr, 230, 140, 20);
    cairo_move_to(cr, 4, 60);
    cairo_curve_to(cr, 10, 0, 40, 0, 60, 50);
    cairo_curve_to(cr, 40, 30, 20, 70, 4, 60);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// ---- pens: a right-angled zig-zag keeps every miter under both libraries' limits

const ZPointF zigzag[] = {{10, 10}, {50, 10}, {50, 30}, {14, 30}, {14, 54}, {52, 54}};

template <Zo::PenCapStyle cap, Zo::PenJoinStyle join, int width>
void penOurs(ZPainter &p)
{
    p.setBrush(Zo::NoBrush);
    p.setPen(plainPen(ZColor(10, 10, 120), width, cap, join));
    p.drawPolyline(zigzag, 6);
}

template <cairo_line_cap_t cap, cairo_line_join_t join, int width>
void penCairo(cairo_t *cr)
{
    cairoColour(cr, 10, 10, 120);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, cap);
    cairo_set_line_join(cr, join);
    cairo_move_to(cr, zigzag[0].x(), zigzag[0].y());
    for (int i = 1; i < 6; ++i)
        cairo_line_to(cr, zigzag[i].x(), zigzag[i].y());
    cairo_stroke(cr);
}

void dashOurs(ZPainter &p)
{
    ZPen pen = plainPen(ZColor(0, 0, 0), 3);
    pen.setDashPattern(ZVector<double>() << 4 << 2);
    pen.setDashOffset(1.5);
    p.setPen(pen);
    p.drawLine(ZLineF(4, 12, 60, 12));
    p.drawLine(ZLineF(4, 30, 60, 52));
}

void dashCairo(cairo_t *cr)
{
    const double dashes[] = {12, 6}; // the pen's pattern counts in widths
    cairoColour(cr, 0, 0, 0);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_dash(cr, dashes, 2, 4.5);
    cairo_move_to(cr, 4, 12);
    cairo_line_to(cr, 60, 12);
    cairo_move_to(cr, 4, 30);
    cairo_line_to(cr, 60, 52);
    cairo_stroke(cr);
}

// Cosmetic pens stay one pixel wide under a scale; cairo strokes in device space to match.
void cosmeticOurs(ZPainter &p)
{
    ZPen pen(ZBrush(ZColor(200, 30, 30)), 0);
    p.setPen(pen);
    p.scale(4, 2);
    p.drawLine(ZLineF(1, 3, 15, 28));
    p.drawEllipse(ZRectF(2, 4, 12, 20));
}

void cosmeticCairo(cairo_t *cr)
{
    cairoColour(cr, 200, 30, 30);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 4, 6);
    cairo_line_to(cr, 60, 56);
    cairo_save(cr);
    cairo_translate(cr, 32, 28);
    cairo_scale(cr, 24, 20);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
    cairo_restore(cr);
    cairo_stroke(cr);
}

void roundedOurs(ZPainter &p)
{
    ZPainterPath path;
    path.addRoundedRect(ZRectF(6.5, 8.5, 50, 40), 10, 6);
    path.moveTo(10, 60);
    path.arcTo(ZRectF(4, 40, 40, 40), 30, 120);
    p.setBrush(ZColor(40, 180, 180));
    p.setPen(plainPen(ZColor(0, 60, 60), 2));
    p.drawPath(path);
}

void roundedCairo(cairo_t *cr)
{
    const double x = 6.5, y = 8.5, w = 50, h = 40, rx = 10, ry = 6;
    cairo_new_path(cr);
    // Elliptic corners: each quarter arc drawn on a unit circle scaled to the radii.
    const double cx[4] = {x + w - rx, x + w - rx, x + rx, x + rx};
    const double cy[4] = {y + ry, y + h - ry, y + h - ry, y + ry};
    const double a0[4] = {-Pi / 2, 0, Pi / 2, Pi};
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx[i], cy[i]);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a0[i], a0[i] + Pi / 2);
        cairo_restore(cr);
    }
    cairo_close_path(cr);
    // The arc: from (10, 60) a line to its start, then counter-clockwise on screen.
    cairo_move_to(cr, 10, 60);
    cairo_save(cr);
    cairo_translate(cr, 24, 60);
    cairo_scale(cr, 20, 20);
    cairo_arc_negative(cr, 0, 0, 1, -30 * Pi / 180, -150 * Pi / 180);
    cairo_restore(cr); // left open: the fill closes it, the stroke does not
    cairoColour(cr, 40, 180, 180);
    cairo_fill_preserve(cr);
    cairoColour(cr, 0, 60, 60);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
}

ZImage checker();
cairo_surface_t *checkerSurface(ZImage &keep);

// An image brush tiles from the brush origin.
void imageBrushOurs(ZPainter &p)
{
    p.setPen(Zo::NoPen);
    p.setBrush(ZBrush(checker()));
    p.setBrushOrigin(ZPointF(3, 5));
    p.drawEllipse(ZRectF(4, 4, 56, 56));
}

void imageBrushCairo(cairo_t *cr)
{
    ZImage keep;
    cairo_surface_t *s = checkerSurface(keep);
    cairo_set_source_surface(cr, s, 3, 5);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_save(cr);
    cairo_translate(cr, 32, 32);
    cairo_scale(cr, 28, 28);
    cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_surface_destroy(s);
}

// ---- gradients

template <ZGradient::Spread spread>
void linearOurs(ZPainter &p)
{
    ZLinearGradient g(16, 16, 40, 28);
    g.setColorAt(0, ZColor(255, 0, 0));
    g.setColorAt(1, ZColor(0, 0, 255));
    g.setSpread(spread);
    p.setPen(Zo::NoPen);
    p.setBrush(g);
    p.drawRect(ZRectF(0, 0, 64, 64));
}

template <cairo_extend_t extend>
void linearCairo(cairo_t *cr)
{
    cairo_pattern_t *g = cairo_pattern_create_linear(16, 16, 40, 28);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0, 0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0, 0, 1);
    cairo_pattern_set_extend(g, extend);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, 64, 64);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

template <ZGradient::Spread spread>
void radialOurs(ZPainter &p)
{
    ZRadialGradient g(32, 32, 14, 28, 30);
    g.setColorAt(0, ZColor(255, 255, 0));
    g.setColorAt(1, ZColor(0, 128, 0));
    g.setSpread(spread);
    p.setPen(Zo::NoPen);
    p.setBrush(g);
    p.drawRect(ZRectF(0, 0, 64, 64));
}

template <cairo_extend_t extend>
void radialCairo(cairo_t *cr)
{
    cairo_pattern_t *g = cairo_pattern_create_radial(28, 30, 0, 32, 32, 14);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0, 128 / 255.0, 0);
    cairo_pattern_set_extend(g, extend);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, 64, 64);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// ---- state: opacity, clips, transforms, composition

void opacityOurs(ZPainter &p)
{
    p.setPen(Zo::NoPen);
    p.setBrush(ZColor(0, 0, 255));
    p.drawRect(ZRectF(0, 0, 64, 32));
    p.setOpacity(0.5);
    p.setBrush(ZColor(255, 0, 0));
    p.drawEllipse(ZRectF(8, 8, 48, 48));
}

void opacityCairo(cairo_t *cr)
{
    cairoColour(cr, 0, 0, 255);
    cairo_rectangle(cr, 0, 0, 64, 32);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
    cairo_save(cr);
    cairo_translate(cr, 32, 32);
    cairo_scale(cr, 24, 24);
    cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
    cairo_restore(cr);
    cairo_fill(cr);
}

void clipsOurs(ZPainter &p)
{
    p.setPen(Zo::NoPen);
    p.save();
    p.setClipRect(ZRect(8, 8, 40, 40));
    p.save();
    ZPainterPath circle;
    circle.addEllipse(ZRectF(16, 16, 40, 40));
    p.setClipPath(circle, Zo::IntersectClip);
    p.setBrush(ZColor(200, 0, 100));
    p.drawRect(ZRectF(0, 0, 64, 64));
    p.restore();
    p.setBrush(ZColor(0, 100, 200, 128));
    p.drawRect(ZRectF(0, 0, 64, 64));
    p.restore();
    p.setBrush(ZColor(0, 0, 0, 64));
    p.drawRect(ZRectF(0, 56, 64, 8));
}

void clipsCairo(cairo_t *cr)
{
    cairo_save(cr);
    cairo_rectangle(cr, 8, 8, 40, 40);
    cairo_clip(cr);
    cairo_save(cr);
    // Clips are pixel sets: a pixel is in when its centre is, so the oracle clips aliased.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_save(cr);
    cairo_translate(cr, 36, 36);
    cairo_scale(cr, 20, 20);
    cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
    cairo_restore(cr);
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairoColour(cr, 200, 0, 100);
    cairo_paint(cr);
    cairo_restore(cr);
    cairoColour(cr, 0, 100, 200, 128);
    cairo_paint(cr);
    cairo_restore(cr);
    cairoColour(cr, 0, 0, 0, 64);
    cairo_rectangle(cr, 0, 56, 64, 8);
    cairo_fill(cr);
}

void transformOurs(ZPainter &p)
{
    p.setPen(Zo::NoPen);
    p.translate(32, 32);
    p.rotate(30);
    p.shear(0.3, 0);
    p.scale(1.5, 0.75);
    p.setBrush(ZColor(60, 60, 160));
    p.drawRect(ZRectF(-12, -12, 24, 24));
}

void transformCairo(cairo_t *cr)
{
    cairo_translate(cr, 32, 32);
    cairo_rotate(cr, 30 * Pi / 180);
    cairo_matrix_t shear;
    cairo_matrix_init(&shear, 1, 0, 0.3, 1, 0, 0);
    cairo_transform(cr, &shear);
    cairo_scale(cr, 1.5, 0.75);
    cairoColour(cr, 60, 60, 160);
    cairo_rectangle(cr, -12, -12, 24, 24);
    cairo_fill(cr);
}

// 8 x 8 checker of four colours, premultiplied.
ZImage checker()
{
    ZImage img(8, 8, ZImage::Format_ARGB32_Premultiplied);
    const unsigned colours[4] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0x80808000u};
    for (int y = 0; y < 8; ++y) {
        unsigned *line = reinterpret_cast<unsigned *>(img.scanLine(y));
        for (int x = 0; x < 8; ++x)
            line[x] = colours[((x / 2) + (y / 2)) & 3];
    }
    return img;
}

void imageScaledOurs(ZPainter &p)
{
    p.drawImage(ZRectF(0, 0, 64, 64), checker(), ZRectF(0, 0, 8, 8));
}

cairo_surface_t *checkerSurface(ZImage &keep)
{
    keep = checker();
    return cairo_image_surface_create_for_data(keep.bits(), CAIRO_FORMAT_ARGB32, 8, 8,
                                               int(keep.bytesPerLine()));
}

void imageScaledCairo(cairo_t *cr)
{
    ZImage keep;
    cairo_surface_t *s = checkerSurface(keep);
    cairo_scale(cr, 8, 8);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_surface_destroy(s);
}

void imageSmoothOurs(ZPainter &p)
{
    p.setRenderHint(ZPainter::SmoothPixmapTransform);
    p.translate(4, 2);
    p.rotate(10);
    p.drawImage(ZRectF(0, 0, 48, 48), checker(), ZRectF(0, 0, 8, 8));
}

void imageSmoothCairo(cairo_t *cr)
{
    ZImage keep;
    cairo_surface_t *s = checkerSurface(keep);
    cairo_translate(cr, 4, 2);
    cairo_rotate(cr, 10 * Pi / 180);
    cairo_scale(cr, 6, 6);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD); // edges clamp, as ours do
    cairo_rectangle(cr, 0, 0, 8, 8);
    cairo_fill(cr);
    cairo_surface_destroy(s);
}

// Rotated images keep hard edges: the rotation fast path does not antialias them.
void imageRotatedOurs(ZPainter &p)
{
    p.setRenderHint(ZPainter::Antialiasing, false);
    p.translate(32, 8);
    p.rotate(40);
    p.drawImage(ZRectF(0, 0, 40, 40), checker(), ZRectF(0, 0, 8, 8));
}

void imageRotatedCairo(cairo_t *cr)
{
    ZImage keep;
    cairo_surface_t *s = checkerSurface(keep);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, 32, 8);
    cairo_rotate(cr, 40 * Pi / 180);
    cairo_scale(cr, 5, 5);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, 8, 8);
    cairo_fill(cr);
    cairo_surface_destroy(s);
}

template <ZPainter::CompositionMode mode>
void compositionOurs(ZPainter &p)
{
    p.setPen(Zo::NoPen);
    p.setBrush(ZColor(0, 0, 255, 200));
    p.drawRect(ZRectF(0, 0, 40, 64));
    p.setCompositionMode(mode);
    p.setBrush(ZColor(255, 0, 0, 160));
    p.drawEllipse(ZRectF(12, 8, 48, 48));
}

template <cairo_operator_t op>
void compositionCairo(cairo_t *cr)
{
    cairoColour(cr, 0, 0, 255, 200);
    cairo_rectangle(cr, 0, 0, 40, 64);
    cairo_fill(cr);
    cairo_set_operator(cr, op);
    cairoColour(cr, 255, 0, 0, 160);
    cairo_save(cr);
    cairo_translate(cr, 36, 32);
    cairo_scale(cr, 24, 24);
    cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
    cairo_restore(cr);
    cairo_fill(cr);
}

} // namespace

const std::vector<ZoPainterScene> &zo_painterScenes()
{
    static const std::vector<ZoPainterScene> scenes = {
        {"rects", 64, 64, true, rectsOurs, rectsCairo},
        {"star_oddeven", 64, 64, true, starOurs<Zo::OddEvenFill>, starCairo<CAIRO_FILL_RULE_EVEN_ODD>},
        {"star_winding", 64, 64, true, starOurs<Zo::WindingFill>, starCairo<CAIRO_FILL_RULE_WINDING>},
        {"ellipse", 64, 64, true, ellipseOurs, ellipseCairo},
        {"curves", 64, 64, true, curvesOurs, curvesCairo},
        {"pen_flat_miter_4", 64, 64, true, penOurs<Zo::FlatCap, Zo::MiterJoin, 4>,
         penCairo<CAIRO_LINE_CAP_BUTT, CAIRO_LINE_JOIN_MITER, 4>},
        {"pen_square_bevel_5", 64, 64, true, penOurs<Zo::SquareCap, Zo::BevelJoin, 5>,
         penCairo<CAIRO_LINE_CAP_SQUARE, CAIRO_LINE_JOIN_BEVEL, 5>},
        {"pen_round_round_7", 64, 64, true, penOurs<Zo::RoundCap, Zo::RoundJoin, 7>,
         penCairo<CAIRO_LINE_CAP_ROUND, CAIRO_LINE_JOIN_ROUND, 7>},
        {"pen_flat_round_2", 64, 64, true, penOurs<Zo::FlatCap, Zo::RoundJoin, 2>,
         penCairo<CAIRO_LINE_CAP_BUTT, CAIRO_LINE_JOIN_ROUND, 2>},
        {"pen_round_miter_3", 64, 64, true, penOurs<Zo::RoundCap, Zo::MiterJoin, 3>,
         penCairo<CAIRO_LINE_CAP_ROUND, CAIRO_LINE_JOIN_MITER, 3>},
        {"dash_offset", 64, 64, true, dashOurs, dashCairo},
        // One-pixel lines come from the cosmetic stroker, whose coverage across a line follows
        // its own rule rather than the area a width-1 polygon covers (measured: mean 1.39/255,
        // 0.88 % of pixels over 48).
        {"cosmetic_scaled", 64, 64, true, cosmeticOurs, cosmeticCairo, 1.5, 0.01},
        {"rounded_and_arc", 64, 64, true, roundedOurs, roundedCairo},
        {"image_brush", 64, 64, true, imageBrushOurs, imageBrushCairo},
        {"linear_pad", 64, 64, true, linearOurs<ZGradient::PadSpread>, linearCairo<CAIRO_EXTEND_PAD>},
        {"linear_reflect", 64, 64, true, linearOurs<ZGradient::ReflectSpread>,
         linearCairo<CAIRO_EXTEND_REFLECT>},
        {"linear_repeat", 64, 64, true, linearOurs<ZGradient::RepeatSpread>, linearCairo<CAIRO_EXTEND_REPEAT>},
        {"radial_pad", 64, 64, true, radialOurs<ZGradient::PadSpread>, radialCairo<CAIRO_EXTEND_PAD>},
        {"radial_reflect", 64, 64, true, radialOurs<ZGradient::ReflectSpread>,
         radialCairo<CAIRO_EXTEND_REFLECT>},
        {"radial_repeat", 64, 64, true, radialOurs<ZGradient::RepeatSpread>, radialCairo<CAIRO_EXTEND_REPEAT>},
        {"opacity", 64, 64, true, opacityOurs, opacityCairo},
        {"clips_nested", 64, 64, true, clipsOurs, clipsCairo},
        {"transform", 64, 64, true, transformOurs, transformCairo},
        {"image_scaled_nearest", 64, 64, false, imageScaledOurs, imageScaledCairo},
        {"image_rotated_nearest", 64, 64, true, imageRotatedOurs, imageRotatedCairo},
        // Bilinear sampling rounds differently along the checker's colour boundaries (no pixel
        // over 48, mean 1.31/255 when measured): the bound is looser than for shapes.
        {"image_rotated_smooth", 64, 64, true, imageSmoothOurs, imageSmoothCairo, 1.5, 0.005},
        {"comp_source", 64, 64, true, compositionOurs<ZPainter::CompositionMode_Source>,
         compositionCairo<CAIRO_OPERATOR_SOURCE>},
        {"comp_destination_over", 64, 64, true, compositionOurs<ZPainter::CompositionMode_DestinationOver>,
         compositionCairo<CAIRO_OPERATOR_DEST_OVER>},
        {"comp_xor", 64, 64, true, compositionOurs<ZPainter::CompositionMode_Xor>,
         compositionCairo<CAIRO_OPERATOR_XOR>},
        {"comp_multiply", 64, 64, true, compositionOurs<ZPainter::CompositionMode_Multiply>,
         compositionCairo<CAIRO_OPERATOR_MULTIPLY>},
    };
    return scenes;
}

ZImage zo_renderOracle(const ZoPainterScene &scene)
{
    ZImage out(scene.width, scene.height, ZImage::Format_ARGB32_Premultiplied);
    out.fill(0u);
    cairo_surface_t *surface = cairo_image_surface_create_for_data(
        out.bits(), CAIRO_FORMAT_ARGB32, scene.width, scene.height, int(out.bytesPerLine()));
    cairo_t *cr = cairo_create(surface);
    cairo_set_antialias(cr, scene.antialiased ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    scene.oracle(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return out;
}

ZoSceneDifference zo_sceneDifference(const ZImage &ours, const ZImage &oracle)
{
    ZoSceneDifference d;
    const ZImage a = ours.convertToFormat(ZImage::Format_ARGB32_Premultiplied);
    const ZImage b = oracle.convertToFormat(ZImage::Format_ARGB32_Premultiplied);
    if (a.size() != b.size() || a.isNull()) {
        d.meanDifference = 255;
        d.overShare = 1;
        d.maxDifference = 255;
        return d;
    }
    double sum = 0;
    long over = 0;
    for (int y = 0; y < a.height(); ++y) {
        const unsigned *la = reinterpret_cast<const unsigned *>(a.constScanLine(y));
        const unsigned *lb = reinterpret_cast<const unsigned *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int delta = std::abs(int((la[x] >> shift) & 0xff) - int((lb[x] >> shift) & 0xff));
                sum += delta;
                worst = std::max(worst, delta);
            }
            d.maxDifference = std::max(d.maxDifference, worst);
            if (worst > 48)
                ++over;
        }
    }
    const double pixels = double(a.width()) * a.height();
    d.meanDifference = sum / (pixels * 4);
    d.overShare = over / pixels;
    return d;
}

void zo_writeScenePngs(const std::string &dir, const ZoPainterScene &scene, const ZImage &ours,
                       const ZImage &oracle)
{
    std::string path;
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            path = dir.substr(0, i);
            if (!path.empty())
                mkdir(path.c_str(), 0755);
        }
    }
    ours.save(ZString::fromStdString(dir + "/" + scene.name + "-ours.png"), "PNG");
    oracle.save(ZString::fromStdString(dir + "/" + scene.name + "-cairo.png"), "PNG");
}
