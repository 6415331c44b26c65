#ifndef BENCH_ZMETAOBJECT_CLASSES_H
#define BENCH_ZMETAOBJECT_CLASSES_H

// A class with a typical number of invokable methods and a subclass, for look-ups that
// walk a class and its super class.

#include "corelib/kernel/zobjectdefs.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zmap.h"

class BenchBase
{
    Z_GADGET
public:
    Z_INVOKABLE void setValue(int v) { value = v; }
    Z_INVOKABLE void setText(const ZString &t, int count = 1) { text = t; value = count; }
    Z_INVOKABLE int sum(int a, int b) const { return a + b; }
    Z_INVOKABLE void clear() { value = 0; }
    Z_INVOKABLE void resize(int w, int h) { value = w * h; }
    Z_INVOKABLE void move(double x, double y) { value = int(x + y); }
    Z_INVOKABLE void setMap(const ZMap<int, ZList<ZString>> &m) { value = m.size(); }
    Z_INVOKABLE void setFlag(bool b) { value = b; }
    Z_INVOKABLE void setName(const ZString &n) { text = n; }
    Z_INVOKABLE void update(uint mask) { value = int(mask); }

    int value = 0;
    ZString text;
};

class BenchDerived : public BenchBase
{
    Z_GADGET
public:
    Z_INVOKABLE void refresh() { value = 1; }
    Z_INVOKABLE void scroll(int dx, int dy) { value = dx + dy; }
    Z_INVOKABLE void select(const ZList<int> &rows) { value = rows.size(); }
    Z_INVOKABLE void setTitle(const ZString &t) { text = t; }
};

#endif // BENCH_ZMETAOBJECT_CLASSES_H
