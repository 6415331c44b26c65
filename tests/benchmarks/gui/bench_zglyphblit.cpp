// Anti-aliased glyph drawing: 10,000 16 x 16 coverage masks of a solid colour composited onto an
// opaque ARGB32PM target, against pixman's OVER of a solid source through an a8 mask on the same
// buffer. Ours runs once as glyphs are drawn (through the gray-gamma blend where the system
// asks for it) and once with the plain blend, the arithmetic pixman does.

#include "gui/kernel/zguiapplication_p.h"
#include "gui/painting/zdrawhelper_blit_p.h"
#include "peerratio.h"

#include <pixman.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int W = 1024, H = 768, G = 16, Glyphs = 10000, Shapes = 64;
constexpr unsigned int Color = 0xff183060u;

struct Scene
{
    Scene() : target(std::size_t(W) * H, 0xffffffffu), masks(std::size_t(Shapes) * G * G)
    {
        // Glyph-like masks: full interiors, empty surroundings and a partial rim.
        std::uint32_t seed = 12345;
        const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int s = 0; s < Shapes; ++s) {
            const int cx = 4 + int(next() % 8), cy = 4 + int(next() % 8);
            const int r2 = 9 + int(next() % 30);
            for (int y = 0; y < G; ++y)
                for (int x = 0; x < G; ++x) {
                    const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    unsigned char &m = masks[(std::size_t(s) * G + y) * G + x];
                    m = d < r2 - 6 ? 255 : d > r2 + 6 ? 0 : (unsigned char)(next() & 0xff);
                }
        }
        for (int i = 0; i < Glyphs; ++i) {
            xs.push_back(int(next() % (W - G)));
            ys.push_back(int(next() % (H - G)));
        }
        rb.width = W;
        rb.height = H;
        rb.bytesPerLine = W * 4;
        rb.buffer = reinterpret_cast<unsigned char *>(target.data());
    }
    const unsigned char *mask(int i) const { return masks.data() + std::size_t(i % Shapes) * G * G; }

    std::vector<unsigned int> target;
    std::vector<unsigned char> masks;
    std::vector<int> xs, ys;
    ZRasterBuffer rb;
};

void run(benchmark::State &state, bool asGlyphs)
{
    Scene scene;
    ZGuiApplicationPrivate app;
    app.setGamma(1.7);
    const ZDrawHelperGammaTables *tables = app.gammaTables();

    pixman_image_t *dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, scene.target.data(), W * 4);
    const pixman_color_t c = {0x1818, 0x3030, 0x6060, 0xffff};
    pixman_image_t *solid = pixman_image_create_solid_fill(&c);
    std::vector<pixman_image_t *> maskImages;
    for (int s = 0; s < Shapes; ++s)
        maskImages.push_back(pixman_image_create_bits(
                PIXMAN_a8, G, G,
                reinterpret_cast<uint32_t *>(const_cast<unsigned char *>(scene.mask(s))), G));

    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int i = 0; i < Glyphs; ++i) {
                if (asGlyphs)
                    alphaMapBlitArgb32(&scene.rb, scene.xs[i], scene.ys[i], Color, scene.mask(i), G,
                                       G, G, nullptr);
                else
                    zo_alphaMapBlit32(&scene.rb, scene.xs[i], scene.ys[i], Color, scene.mask(i), G,
                                      G, G, nullptr, tables, false);
            }
        });
        ratio.peer([&] {
            for (int i = 0; i < Glyphs; ++i)
                pixman_image_composite32(PIXMAN_OP_OVER, solid, maskImages[size_t(i % Shapes)],
                                         dest, 0, 0, 0, 0, scene.xs[i], scene.ys[i], G, G);
        });
        benchmark::DoNotOptimize(scene.target.data());
    }
    ratio.report(state);
    for (pixman_image_t *m : maskImages)
        pixman_image_unref(m);
    pixman_image_unref(solid);
    pixman_image_unref(dest);
}

void BM_A8GlyphsOverOpaque(benchmark::State &state) { run(state, true); }
void BM_A8PlainBlendOverOpaque(benchmark::State &state) { run(state, false); }

} // namespace

BENCHMARK(BM_A8GlyphsOverOpaque)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A8PlainBlendOverOpaque)->Iterations(7)->Unit(benchmark::kMillisecond);
