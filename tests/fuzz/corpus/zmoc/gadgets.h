#ifndef ZMETAOBJECT_TESTCLASSES_H
#define ZMETAOBJECT_TESTCLASSES_H

// Classes whose meta-object code zmoc writes at build time; the tests read it back.

#include "corelib/global/zflags.h"
#include "corelib/kernel/zobjectdefs.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zmap.h"

struct Unregistered
{
    int tag;
};

class Calculator
{
    Z_GADGET
    Z_CLASSINFO("author", "Zo \"kernel\" team")
    Z_CLASSINFO("version", "2")
    Z_PROPERTY(int value READ value WRITE setValue RESET clear)
    Z_PROPERTY(ZString label MEMBER m_label)
    Z_PROPERTY(Mode mode READ mode WRITE setMode USER true)
    Z_PROPERTY(Options options READ options WRITE applyOptions DESIGNABLE false FINAL)
    Z_PROPERTY(uint revisionedCount READ count CONSTANT REVISION 2)
    Z_PROPERTY(bool dirty READ isDirty SCRIPTABLE isScriptableNow STORED false)

public:
    enum Mode { Integer, Fixed = 4, Scientific };
    enum class Option { None = 0, Round = 1, Clamp = 2, Trace = 4 };
    Z_DECLARE_FLAGS(Options, Option)
    Z_ENUM(Mode)
    Z_FLAGS(Options)

    Z_INVOKABLE Calculator() = default;
    Z_INVOKABLE explicit Calculator(int start, Mode m = Fixed) : m_value(start), m_mode(m) {}

    Z_INVOKABLE int add(int a, int b = 1) { m_value += a + b; return m_value; }
    Z_INVOKABLE void append(const ZString &text, unsigned int times);
    Z_INVOKABLE ZString describe() const;
    Z_REVISION(3) Z_INVOKABLE void reset() { m_value = 0; }
    Z_INVOKABLE ZList<ZString> split(const ZMap<int, ZList<ZString>> &parts, Unregistered *) const;
    Z_INVOKABLE void twice(int &out) const { out = 2 * m_value; }

    int value() const { return m_value; }
    void setValue(int v) { m_value = v; }
    void clear() { m_value = -1; }
    Mode mode() const { return m_mode; }
    void setMode(Mode m) { m_mode = m; }
    Options options() const { return m_options; }
    void applyOptions(Options o) { m_options = o; }
    uint count() const { return 7; }
    bool isDirty() const { return true; }
    bool isScriptableNow() const { return false; }

public Z_SLOTS:
    void setValueFrom(const ZString & text);
protected Z_SLOTS:
    void protectedSlot() {}
private Z_SLOTS:
    void privateSlot(void) {}

public:
    int m_value = 0;
    ZString m_label;
    ZString m_text;
    Mode m_mode = Integer;
    Options m_options;
};

class ScientificCalculator : public Calculator
{
    Z_GADGET
    Z_PROPERTY(double precision READ precision)

public:
    // Hides the base class's method of the same signature.
    Z_INVOKABLE int add(int a, int b) { m_value += 100 * (a + b); return m_value; }
    Z_INVOKABLE double precision() const { return 0.5; }
};

namespace Shapes {
Z_NAMESPACE

enum Kind { Circle = 1, Square, Triangle = -3 };
enum Edge { Top = 0x1, Bottom = 0x2, Left = 0x4, Right = 0x8 };
Z_DECLARE_FLAGS(Edges, Edge)
Z_ENUM(Kind)
Z_FLAGS(Edges)
Z_CLASSINFO("unit", "mm")
}

#endif // ZMETAOBJECT_TESTCLASSES_H
