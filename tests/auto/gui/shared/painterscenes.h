#ifndef PAINTERSCENES_H
#define PAINTERSCENES_H
// Scenes drawn twice, once through ZPainter and once through cairo on an image surface of the
// same size and format, so that any painter backend can be held against the same oracle.

#include <string>
#include <vector>

class ZImage;
class ZPainter;
typedef struct _cairo cairo_t;

struct ZoPainterScene
{
    std::string name;
    int width;
    int height;
    bool antialiased;
    void (*ours)(ZPainter &p);
    void (*oracle)(cairo_t *cr);
    // Antialiased scenes: the mean |delta| allowed, in 1/255.
    double meanLimit = 1.0;
    // Antialiased scenes: the share of pixels allowed a channel more than 48 off.
    double overLimit = 0.005;
};

struct ZoSceneDifference
{
    double meanDifference = 0; // mean |delta| over every channel of every pixel, 0..255
    double overShare = 0;      // share of pixels with a channel differing by more than 48
    int maxDifference = 0;
};

// Every scene of the table.
const std::vector<ZoPainterScene> &zo_painterScenes();

// The oracle's rendering, premultiplied ARGB32 on transparent black.
ZImage zo_renderOracle(const ZoPainterScene &scene);

ZoSceneDifference zo_sceneDifference(const ZImage &ours, const ZImage &oracle);

// Writes <dir>/<scene>-ours.png and <scene>-cairo.png; dir is made when missing.
void zo_writeScenePngs(const std::string &dir, const ZoPainterScene &scene, const ZImage &ours,
                       const ZImage &oracle);

#endif // PAINTERSCENES_H
