#include "auto/gui/shared/coveragefixture.h"

#include <cairo.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

struct SurfaceDeleter
{
    void operator()(cairo_surface_t *s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter
{
    void operator()(cairo_t *c) const { cairo_destroy(c); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

Surface drawCoverage(const ZoCoverageCanvas &canvas, const std::function<void(cairo_t *)> &draw)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, canvas.width, canvas.height));
    Context cr(cairo_create(surface.get()));
    cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
    cairo_set_fill_rule(cr.get(), canvas.fillRule == Zo::WindingFill ? CAIRO_FILL_RULE_WINDING
                                                                      : CAIRO_FILL_RULE_EVEN_ODD);
    draw(cr.get());
    cairo_surface_flush(surface.get());
    return surface;
}

int coverageAt(cairo_surface_t *a8, int x, int y)
{
    return cairo_image_surface_get_data(a8)[y * cairo_image_surface_get_stride(a8) + x];
}

// Coverage as black on white, so an image viewer shows the shape rather than transparency.
Surface viewable(cairo_surface_t *a8)
{
    const int w = cairo_image_surface_get_width(a8);
    const int h = cairo_image_surface_get_height(a8);
    Surface out(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    cairo_surface_flush(out.get());
    unsigned char *data = cairo_image_surface_get_data(out.get());
    const int stride = cairo_image_surface_get_stride(out.get());
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t g = 255u - uint32_t(coverageAt(a8, x, y));
            row[x] = (g << 16) | (g << 8) | g;
        }
    }
    cairo_surface_mark_dirty(out.get());
    return out;
}

// Red where we cover more than the reference, blue where less, black where equal.
Surface difference(cairo_surface_t *actual, cairo_surface_t *expected)
{
    const int w = cairo_image_surface_get_width(actual);
    const int h = cairo_image_surface_get_height(actual);
    Surface out(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    cairo_surface_flush(out.get());
    unsigned char *data = cairo_image_surface_get_data(out.get());
    const int stride = cairo_image_surface_get_stride(out.get());
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const int d = coverageAt(actual, x, y) - coverageAt(expected, x, y);
            row[x] = d > 0 ? uint32_t(d) << 16 : uint32_t(-d);
        }
    }
    cairo_surface_mark_dirty(out.get());
    return out;
}

bool makePath(const std::string &path)
{
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

std::string sanitized(std::string name)
{
    for (char &c : name) {
        if (c == '/' || c == ' ' || c == ':')
            c = '_';
    }
    return name;
}

} // namespace

std::string zo_coverageArtefactDir(const std::string &label)
{
    std::string dir = ZO_TEST_ARTEFACT_DIR;
    if (const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info())
        dir += '/' + sanitized(std::string(info->test_suite_name()) + '.' + info->name());
    if (!label.empty())
        dir += '/' + sanitized(label);
    return dir;
}

testing::AssertionResult zo_compareCoverage(const ZoCoverageCanvas &canvas, const ZList<ZPolygonF> &polygons,
                                            const std::function<void(cairo_t *)> &reference,
                                            ZoCoverageStats *stats)
{
    Surface actual = drawCoverage(canvas, [&polygons](cairo_t *cr) {
        for (const ZPolygonF &polygon : polygons) {
            if (polygon.isEmpty())
                continue;
            cairo_move_to(cr, polygon.at(0).x(), polygon.at(0).y());
            for (int i = 1; i < polygon.size(); ++i)
                cairo_line_to(cr, polygon.at(i).x(), polygon.at(i).y());
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    });
    Surface expected = drawCoverage(canvas, reference);

    const int overLimit = 64;
    double sum = 0;
    long over = 0;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const int d = std::abs(coverageAt(actual.get(), x, y) - coverageAt(expected.get(), x, y));
            sum += d;
            if (d > overLimit)
                ++over;
        }
    }
    const double pixels = double(canvas.width) * canvas.height;
    ZoCoverageStats measured;
    measured.meanDifference = pixels > 0 ? sum / pixels / 255. : 0.;
    measured.overFraction = pixels > 0 ? double(over) / pixels : 0.;
    if (stats)
        *stats = measured;

    // Integer sum against the limit, so a mean of exactly 1/255 passes.
    if (sum <= pixels && double(over) <= 0.005 * pixels)
        return testing::AssertionSuccess();

    std::ostringstream message;
    message << "coverage differs: mean |d| " << measured.meanDifference * 255. << "/255 (limit 1/255), "
            << measured.overFraction * 100. << "% of pixels over 64/255 (limit 0.5%)";
    const std::string dir = zo_coverageArtefactDir(canvas.label);
    if (!makePath(dir)) {
        message << "; cannot create " << dir;
        return testing::AssertionFailure() << message.str();
    }
    const std::string files[3] = { dir + "/actual.png", dir + "/expected.png", dir + "/diff.png" };
    Surface images[3] = { viewable(actual.get()), viewable(expected.get()), difference(actual.get(), expected.get()) };
    for (int i = 0; i < 3; ++i) {
        const cairo_status_t status = cairo_surface_write_to_png(images[i].get(), files[i].c_str());
        message << "\n  " << files[i];
        if (status != CAIRO_STATUS_SUCCESS)
            message << " (not written: " << cairo_status_to_string(status) << ')';
    }
    return testing::AssertionFailure() << message.str();
}
