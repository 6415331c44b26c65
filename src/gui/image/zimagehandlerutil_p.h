#ifndef ZIMAGEHANDLERUTIL_P_H
#define ZIMAGEHANDLERUTIL_P_H

// Rules the built-in image handlers share.

#include "corelib/global/zglobal.h"

class ZImage;

// Whether a header's declared payload of `needed` bytes is believable with `available` bytes left
// on the device: up to 1 MiB may be missing outright; beyond that the data present must hold at
// least a 64th, so a few header bytes cannot make a reader allocate and clear gigabytes.
bool zo_declaredDataCanBack(zint64 needed, zint64 available);

// Formats of their own are written through ARGB32 (with alpha) or RGB32 (without); every other
// image is written as it is.
ZImage zo_imageForThirtyTwoBitWriting(const ZImage &source);

#endif
