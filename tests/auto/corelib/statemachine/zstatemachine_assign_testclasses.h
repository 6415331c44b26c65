#ifndef ZSTATEMACHINE_ASSIGN_TESTCLASSES_H
#define ZSTATEMACHINE_ASSIGN_TESTCLASSES_H

#include "corelib/kernel/zobject.h"
#include "corelib/tools/zlist.h"

#include <utility>

// A target with declared properties that logs every write, so a test sees when and in which
// order the machine wrote them, not only the final values.
class PropertyHolder : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(int x READ x WRITE setX)
    Z_PROPERTY(int y READ y WRITE setY)
    Z_PROPERTY(double z READ z WRITE setZ)

public:
    explicit PropertyHolder(ZObject *parent = nullptr) : ZObject(parent) {}

    int x() const { return m_x; }
    void setX(int v) { m_x = v; writes.append(std::make_pair('x', double(v))); }
    int y() const { return m_y; }
    void setY(int v) { m_y = v; writes.append(std::make_pair('y', double(v))); }
    double z() const { return m_z; }
    void setZ(double v) { m_z = v; writes.append(std::make_pair('z', v)); }

    ZList<std::pair<char, double>> writes;

private:
    int m_x = 0;
    int m_y = 0;
    double m_z = 0;
};

#endif // ZSTATEMACHINE_ASSIGN_TESTCLASSES_H
