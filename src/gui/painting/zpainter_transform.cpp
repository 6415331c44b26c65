#include "gui/painting/zpainter.h"

#include "corelib/global/zlogging.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/zpaintdevice.h"
#include "gui/painting/zpaintengineex_p.h"
#include "gui/painting/zpainterprivate_p.h"
#include "gui/painting/ztransform.h"

ZTransform ZPainterPrivate::viewTransform() const
{
    // A zero-sized window has no scale to map by: the view transform stays off.
    if (state->viewTransformEnabled && state->window.width() != 0 && state->window.height() != 0) {
        const double scaleW = double(state->viewport.width()) / double(state->window.width());
        const double scaleH = double(state->viewport.height()) / double(state->window.height());
        return ZTransform(scaleW, 0, 0, scaleH, state->viewport.x() - state->window.x() * scaleW,
                          state->viewport.y() - state->window.y() * scaleH);
    }
    return ZTransform();
}

void ZPainterPrivate::recomputeDeviceTransform()
{
    state->deviceTransform = state->worldMatrixEnabled ? state->worldTransform : ZTransform();
    if (state->viewTransformEnabled)
        state->deviceTransform *= viewTransform();
    txinv = false;
    state->deviceTransform *= state->redirectionTransform;
    if (extended)
        extended->transformChanged();
    else
        dirty(ZPaintEngine::DirtyTransform);
    state->deviceTransform *= pixelRatioTransform();
}

void ZPainterPrivate::computeInverseTransform()
{
    Z_ASSERT_X(!txinv, "ZPainterPrivate::computeInverseTransform", "txinv == false");
    txinv = true;
    inverseTransform = state->deviceTransform.inverted();
}

void ZPainter::setWorldTransform(const ZTransform &matrix, bool combine)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setWorldTransform: Painter not active");
        return;
    }
    d->state->worldTransform = combine ? matrix * d->state->worldTransform : matrix;
    d->state->worldMatrixEnabled = true;
    d->recomputeDeviceTransform();
}

void ZPainter::setTransform(const ZTransform &transform, bool combine)
{
    setWorldTransform(transform, combine);
}

const ZTransform &ZPainter::worldTransform() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::worldTransform: Painter not active");
        return d_ptr->inactive().transform;
    }
    return d_ptr->state->worldTransform;
}

const ZTransform &ZPainter::transform() const
{
    return worldTransform();
}

const ZTransform &ZPainter::deviceTransform() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::deviceTransform: Painter not active");
        return d_ptr->inactive().transform;
    }
    return d_ptr->state->deviceTransform;
}

ZTransform ZPainter::combinedTransform() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::combinedTransform: Painter not active");
        return ZTransform();
    }
    return d_ptr->state->worldTransform * d_ptr->viewTransform() * d_ptr->pixelRatioTransform();
}

void ZPainter::resetTransform()
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::resetMatrix: Painter not active");
        return;
    }
    const int w = zo_paint_device_metric(d->device, ZPaintDevice::MetricWidth);
    const int h = zo_paint_device_metric(d->device, ZPaintDevice::MetricHeight);
    d->state->window = ZRect(0, 0, w, h);
    d->state->viewport = ZRect(0, 0, w, h);
    d->state->worldTransform = ZTransform();
    setWorldMatrixEnabled(false);
    setViewTransformEnabled(false);
    if (d->extended)
        d->extended->transformChanged();
    else
        d->dirty(ZPaintEngine::DirtyTransform);
}

void ZPainter::setWorldMatrixEnabled(bool enable)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setMatrixEnabled: Painter not active");
        return;
    }
    if (bool(d->state->worldMatrixEnabled) == enable)
        return;
    d->state->worldMatrixEnabled = enable;
    d->recomputeDeviceTransform();
}

bool ZPainter::worldMatrixEnabled() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::worldMatrixEnabled: Painter not active");
        return false;
    }
    return d_ptr->state->worldMatrixEnabled;
}

void ZPainter::scale(double sx, double sy)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::scale: Painter not active");
        return;
    }
    d->state->worldTransform.scale(sx, sy);
    d->state->worldMatrixEnabled = true;
    d->recomputeDeviceTransform();
}

void ZPainter::shear(double sh, double sv)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::shear: Painter not active");
        return;
    }
    d->state->worldTransform.shear(sh, sv);
    d->state->worldMatrixEnabled = true;
    d->recomputeDeviceTransform();
}

void ZPainter::rotate(double a)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::rotate: Painter not active");
        return;
    }
    d->state->worldTransform.rotate(a);
    d->state->worldMatrixEnabled = true;
    d->recomputeDeviceTransform();
}

void ZPainter::translate(const ZPointF &offset)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::translate: Painter not active");
        return;
    }
    d->state->worldTransform.translate(offset.x(), offset.y());
    d->state->worldMatrixEnabled = true;
    d->recomputeDeviceTransform();
}

void ZPainter::translate(const ZPoint &offset)
{
    translate(ZPointF(offset));
}

void ZPainter::translate(double dx, double dy)
{
    translate(ZPointF(dx, dy));
}

void ZPainter::setWindow(const ZRect &r)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setWindow: Painter not active");
        return;
    }
    d->state->window = r;
    d->state->viewTransformEnabled = true;
    d->recomputeDeviceTransform();
}

void ZPainter::setWindow(int x, int y, int w, int h)
{
    setWindow(ZRect(x, y, w, h));
}

ZRect ZPainter::window() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::window: Painter not active");
        return ZRect();
    }
    return d_ptr->state->window;
}

void ZPainter::setViewport(const ZRect &r)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setViewport: Painter not active");
        return;
    }
    d->state->viewport = r;
    d->state->viewTransformEnabled = true;
    d->recomputeDeviceTransform();
}

void ZPainter::setViewport(int x, int y, int w, int h)
{
    setViewport(ZRect(x, y, w, h));
}

ZRect ZPainter::viewport() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::viewport: Painter not active");
        return ZRect();
    }
    return d_ptr->state->viewport;
}

void ZPainter::setViewTransformEnabled(bool enable)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setViewTransformEnabled: Painter not active");
        return;
    }
    if (bool(d->state->viewTransformEnabled) == enable)
        return;
    d->state->viewTransformEnabled = enable;
    d->recomputeDeviceTransform();
}

bool ZPainter::viewTransformEnabled() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::viewTransformEnabled: Painter not active");
        return false;
    }
    return d_ptr->state->viewTransformEnabled;
}

// ---- the affine-only forms

void ZPainter::setMatrix(const ZMatrix &matrix, bool combine)
{
    setWorldTransform(ZTransform(matrix), combine);
}

void ZPainter::setWorldMatrix(const ZMatrix &matrix, bool combine)
{
    setWorldTransform(ZTransform(matrix), combine);
}

const ZMatrix &ZPainter::worldMatrix() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::worldMatrix: Painter not active");
        return d_ptr->inactive().transform.toAffine();
    }
    return d_ptr->state->worldTransform.toAffine();
}

const ZMatrix &ZPainter::matrix() const
{
    return worldMatrix();
}

const ZMatrix &ZPainter::deviceMatrix() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::deviceMatrix: Painter not active");
        return d_ptr->inactive().transform.toAffine();
    }
    return d_ptr->state->deviceTransform.toAffine();
}

ZMatrix ZPainter::combinedMatrix() const
{
    return combinedTransform().toAffine();
}

void ZPainter::resetMatrix()
{
    resetTransform();
}

void ZPainter::setMatrixEnabled(bool enable)
{
    setWorldMatrixEnabled(enable);
}

bool ZPainter::matrixEnabled() const
{
    return worldMatrixEnabled();
}
