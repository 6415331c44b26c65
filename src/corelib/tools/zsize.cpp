#include "corelib/tools/zsize.h"

namespace {

// One rule for both size types: keep this size's aspect ratio while fitting the target
// inside (KeepAspectRatio) or around (KeepAspectRatioByExpanding). The integer form
// computes in 64 bits and truncates toward zero; Wide is the type of that arithmetic.
template <typename Wide, typename Size, typename Value>
Size scaledToTarget(Value w, Value h, bool degenerate, const Size &s, Zo::AspectRatioMode mode)
{
    if (mode == Zo::IgnoreAspectRatio || degenerate)
        return s;
    const Value rw = Value(Wide(s.height()) * Wide(w) / Wide(h));
    const bool useHeight = (mode == Zo::KeepAspectRatio) ? (rw <= s.width()) : (rw >= s.width());
    if (useHeight)
        return Size(rw, s.height());
    return Size(s.width(), Value(Wide(s.width()) * Wide(h) / Wide(w)));
}

} // namespace

ZSize ZSize::scaled(const ZSize &s, Zo::AspectRatioMode mode) const noexcept
{
    return scaledToTarget<zint64>(wd, ht, wd == 0 || ht == 0, s, mode);
}

ZSizeF ZSizeF::scaled(const ZSizeF &s, Zo::AspectRatioMode mode) const noexcept
{
    return scaledToTarget<zreal>(wd, ht, zIsNull(wd) || zIsNull(ht), s, mode);
}
