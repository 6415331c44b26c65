#ifndef ZOBJECTDEFS_H
#define ZOBJECTDEFS_H

// Markers that the meta-object code generator reads in class declarations. To the
// compiler most of them are empty; the generator turns what they mark into the class's
// meta-object tables and dispatch function.

#include "corelib/kernel/zmetaobject.h"

// Section labels: "Z_SIGNALS:" and "public Z_SLOTS:" (or protected, private).
#define Z_SIGNALS public
#define Z_SLOTS
// Makes one member function (or a constructor) callable by name.
#define Z_INVOKABLE
#define Z_REVISION(v)
#define Z_PROPERTY(...)
#define Z_ENUM(x)
#define Z_FLAGS(x)
#define Z_CLASSINFO(name, value)

// A class (not derived from ZObject) with a static meta-object: invokable methods,
// properties and enumerators, no signals.
#define Z_GADGET \
public: \
    static const ZMetaObject staticMetaObject; \
private: \
    static void zo_static_metacall(ZObject *, ZMetaObject::Call, int, void **);

// A class derived from ZObject.
#define Z_OBJECT \
public: \
    static const ZMetaObject staticMetaObject; \
    virtual const ZMetaObject *metaObject() const; \
    virtual void *zo_metacast(const char *); \
    virtual int zo_metacall(ZMetaObject::Call, int, void **); \
private: \
    static void zo_static_metacall(ZObject *, ZMetaObject::Call, int, void **);

// A namespace whose enumerations are described by one record.
#define Z_NAMESPACE \
    extern const ZMetaObject staticMetaObject;

#endif // ZOBJECTDEFS_H
