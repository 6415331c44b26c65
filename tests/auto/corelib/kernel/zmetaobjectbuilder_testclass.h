#ifndef ZMETAOBJECTBUILDER_TESTCLASS_H
#define ZMETAOBJECTBUILDER_TESTCLASS_H

// One class described twice: here for zmoc, and member by member in the builder test.

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstring.h"

class Gauge : public ZObject
{
    Z_OBJECT
    Z_CLASSINFO("unit", "bar")
    Z_PROPERTY(int level READ level WRITE setLevel NOTIFY levelChanged)
    Z_PROPERTY(ZString label READ label WRITE setLabel)
    Z_PROPERTY(Scale scale READ scale WRITE setScale)

public:
    enum Scale { Linear, Log = 4 };
    Z_ENUM(Scale)

    Z_INVOKABLE explicit Gauge(int start) : m_level(start) {}

    int level() const { return m_level; }
    void setLevel(int l) { m_level = l; }
    ZString label() const { return m_label; }
    void setLabel(const ZString &l) { m_label = l; }
    Scale scale() const { return m_scale; }
    void setScale(Scale s) { m_scale = s; }

    Z_INVOKABLE double ratio(int part, int whole) const { return double(part) / whole; }

Z_SIGNALS:
    void levelChanged(int level);

public Z_SLOTS:
    void clear() { m_level = 0; }

private:
    int m_level = 0;
    ZString m_label;
    Scale m_scale = Linear;
};

#endif // ZMETAOBJECTBUILDER_TESTCLASS_H
