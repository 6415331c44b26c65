#ifndef ZGRAYRASTER_P_H
#define ZGRAYRASTER_P_H

// Anti-aliasing scan converter: turns an outline of closed contours (lines, quadratic and
// cubic arcs, 26.6 fixed point) into coverage spans for the non-zero or even-odd rule.
// It works inside a caller-supplied pool and renders in bands when the pool is too small
// for the cells of the whole shape; a render never allocates.

#include "gui/kernel/zguiglobal.h"
#include "gui/painting/zdrawhelper_p.h"

struct ZO_FT_Vector
{
    int x;
    int y;
};

struct ZO_FT_BBox
{
    int xMin;
    int yMin;
    int xMax; // exclusive
    int yMax; // exclusive
};

enum {
    ZO_FT_CURVE_TAG_CONIC = 0,
    ZO_FT_CURVE_TAG_ON = 1,
    ZO_FT_CURVE_TAG_CUBIC = 2
};

enum { ZO_FT_OUTLINE_EVEN_ODD_FILL = 2 };

struct ZO_FT_Outline
{
    int n_contours;
    int n_points;
    ZO_FT_Vector *points;
    char *tags; // low two bits: one of the curve tags
    int *contours; // index of each contour's last point
    int flags;
};

// One byte of coverage a pixel; rows are bottom-up when pitch is positive.
struct ZO_FT_Bitmap
{
    int rows;
    int width;
    int pitch;
    unsigned char *buffer;
    short num_grays;
    char pixel_mode;
    char palette_mode;
    void *palette;
};

enum {
    ZO_FT_RASTER_FLAG_AA = 1,
    ZO_FT_RASTER_FLAG_DIRECT = 2,
    ZO_FT_RASTER_FLAG_CLIP = 4
};

struct ZO_FT_Raster_Params
{
    const ZO_FT_Bitmap *target;
    const void *source; // a ZO_FT_Outline
    int flags;
    ZSpanFunc gray_spans;
    ZSpanFunc black_spans; // never called
    void *bit_test; // never called
    void *bit_set; // never called
    void *user;
    ZO_FT_BBox clip_box;
    int skip_spans;
};

enum {
    ZO_FT_Err_Ok = 0,
    ZO_FT_Err_Walk_Failed = 1,
    ZO_FT_Err_Invalid_Outline = -1,
    ZO_FT_Err_Invalid_Mode = -2,
    ZO_FT_Err_Invalid_Argument = -3,
    ZO_FT_Err_Memory_Overflow = -4,
    ZO_FT_Err_Out_Of_Memory = -6
};

// The smallest pool a render accepts.
enum { ZO_RASTER_MIN_POOL_SIZE = 8192 };

struct ZO_TWorker;

struct ZO_TRaster
{
    unsigned char *buffer; // cell area
    long buffer_size;
    long buffer_allocated_size; // the pool size the caller gave
    int band_size; // rows a band
    void *memory; // unused
    ZO_TWorker *worker;
};
typedef ZO_TRaster *ZO_FT_Raster;

typedef int (*ZO_FT_Raster_NewFunc)(ZO_FT_Raster *raster);
typedef void (*ZO_FT_Raster_ResetFunc)(ZO_FT_Raster raster, unsigned char *pool, long size);
typedef int (*ZO_FT_Raster_RenderFunc)(ZO_FT_Raster raster, const ZO_FT_Raster_Params *params);
typedef void (*ZO_FT_Raster_DoneFunc)(ZO_FT_Raster raster);

struct ZO_FT_Raster_Funcs
{
    int glyph_format;
    ZO_FT_Raster_NewFunc raster_new;
    ZO_FT_Raster_ResetFunc raster_reset;
    void *raster_set_mode; // absent
    ZO_FT_Raster_RenderFunc raster_render;
    ZO_FT_Raster_DoneFunc raster_done;
};

Z_GUI_EXPORT int zo_ft_gray_raster_new(ZO_FT_Raster *araster);
Z_GUI_EXPORT void zo_ft_gray_raster_reset(ZO_FT_Raster raster, unsigned char *pool, long size);
Z_GUI_EXPORT int zo_ft_gray_raster_render(ZO_FT_Raster raster, const ZO_FT_Raster_Params *params);
Z_GUI_EXPORT void zo_ft_gray_raster_done(ZO_FT_Raster raster);
// Spans delivered beyond the skip count by the last render: what a retry must skip.
Z_GUI_EXPORT int zo_ft_gray_rendered_spans(ZO_FT_Raster raster);

Z_GUI_EXPORT extern const ZO_FT_Raster_Funcs zo_ft_gray_raster;

#endif // ZGRAYRASTER_P_H
