#ifndef ZPROPERTYASSIGNMENT_P_H
#define ZPROPERTYASSIGNMENT_P_H

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zpointer.h"

// One property assignment of a state: copied by value between the state, the microstep and the
// animations. The object is guarded: an assignment whose object was destroyed writes nothing.
class ZPropertyAssignment
{
public:
    ZPropertyAssignment() = default;
    ZPropertyAssignment(ZObject *o, const ZByteArray &n, const ZVariant &v, bool es = true)
        : object(o), propertyName(n), value(v), explicitlySet(es)
    {}

    bool objectDeleted() const { return object.isNull(); }
    bool hasTarget(ZObject *o, const ZByteArray &pn) const { return object == o && propertyName == pn; }
    void write() const
    {
        if (ZObject *o = object.data())
            o->setProperty(propertyName.constData(), value);
    }

    ZPointer<ZObject> object;
    ZByteArray propertyName;
    ZVariant value;
    bool explicitlySet = true;
};

// The key of a saved property value: (object, property name). The raw address keeps the hash
// stable after the object dies; the guard tells a dead object from a new one at the same address,
// so a stale saved value is never taken for a live object's.
class RestorableKey
{
public:
    RestorableKey() = default;
    RestorableKey(ZObject *o, const ZByteArray &n) : guard(o), address(o), propertyName(n) {}

    ZObject *object() const { return guard.data(); }
    const ZByteArray &property() const { return propertyName; }

    bool operator==(const RestorableKey &other) const
    {
        return address == other.address && propertyName == other.propertyName
            && guard.isNull() == other.guard.isNull();
    }
    bool operator!=(const RestorableKey &other) const { return !(*this == other); }

    const ZObject *objectAddress() const { return address; }

private:
    ZPointer<ZObject> guard;
    const ZObject *address = nullptr;
    ZByteArray propertyName;
};

inline uint zHash(const RestorableKey &key, uint seed = 0) noexcept
{
    return zHash(key.objectAddress(), seed) ^ zHash(key.property(), seed);
}

#endif // ZPROPERTYASSIGNMENT_P_H
