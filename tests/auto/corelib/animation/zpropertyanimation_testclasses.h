#ifndef ZPROPERTYANIMATION_TESTCLASSES_H
#define ZPROPERTYANIMATION_TESTCLASSES_H

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

// A target with properties of the types property animations write, counting writes.
class AnimationTarget : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(int number READ number WRITE setNumber)
    Z_PROPERTY(double real READ real WRITE setReal)
    Z_PROPERTY(ZPoint point READ point WRITE setPoint)
    Z_PROPERTY(ZSize size READ size WRITE setSize)
    Z_PROPERTY(ZRectF rect READ rect WRITE setRect)
    Z_PROPERTY(int fixed READ fixed)
    Z_PROPERTY(ZVariant anything READ anything WRITE setAnything)

public:
    explicit AnimationTarget(ZObject *parent = nullptr) : ZObject(parent) {}

    int number() const { return m_number; }
    void setNumber(int v) { m_number = v; ++writes; }
    double real() const { return m_real; }
    void setReal(double v) { m_real = v; ++writes; }
    ZPoint point() const { return m_point; }
    void setPoint(const ZPoint &v) { m_point = v; ++writes; }
    ZSize size() const { return m_size; }
    void setSize(const ZSize &v) { m_size = v; ++writes; }
    ZRectF rect() const { return m_rect; }
    void setRect(const ZRectF &v) { m_rect = v; ++writes; }
    int fixed() const { return 7; }
    ZVariant anything() const { return m_anything; }
    void setAnything(const ZVariant &v) { m_anything = v; ++writes; }

    int writes = 0;

private:
    int m_number = 0;
    double m_real = 0;
    ZPoint m_point;
    ZSize m_size;
    ZRectF m_rect;
    ZVariant m_anything;
};

#endif // ZPROPERTYANIMATION_TESTCLASSES_H
