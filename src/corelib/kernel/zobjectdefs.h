#ifndef ZOBJECTDEFS_H
#define ZOBJECTDEFS_H

// Markers that the meta-object code generator reads in class declarations. To the
// compiler most of them are empty; the generator turns what they mark into the class's
// meta-object tables and dispatch function.

#include "corelib/global/zflags.h"
#include "corelib/kernel/zmetaobject.h"

namespace Zo {
enum FindChildOption { FindDirectChildrenOnly = 0x0, FindChildrenRecursively = 0x1 };
Z_DECLARE_FLAGS(FindChildOptions, FindChildOption)
} // namespace Zo

// Signatures for the string forms of connect and disconnect: a code character ('0' method,
// '1' slot, '2' signal), the signature and, in debug builds, the call's location after a
// terminating zero byte, so that warnings can say where the call was written.
Z_CORE_EXPORT const char *zFlagLocation(const char *method);
#ifndef ZO_NO_DEBUG
#  define ZLOCATION "\0" __FILE__ ":" Z_STRINGIFY(__LINE__)
#  define METHOD(a) zFlagLocation("0" #a ZLOCATION)
#  define SLOT(a) zFlagLocation("1" #a ZLOCATION)
#  define SIGNAL(a) zFlagLocation("2" #a ZLOCATION)
#else
#  define METHOD(a) "0" #a
#  define SLOT(a) "1" #a
#  define SIGNAL(a) "2" #a
#endif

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

// A class derived from ZObject. A signal whose last parameter is ZPrivateSignal can be
// emitted only by the class itself; the tag is not part of the signal's signature.
#define Z_OBJECT \
public: \
    static const ZMetaObject staticMetaObject; \
    virtual const ZMetaObject *metaObject() const; \
    virtual void *zo_metacast(const char *); \
    virtual int zo_metacall(ZMetaObject::Call, int, void **); \
private: \
    static void zo_static_metacall(ZObject *, ZMetaObject::Call, int, void **); \
    struct ZPrivateSignal {};

// A namespace whose enumerations are described by one record.
#define Z_NAMESPACE \
    extern const ZMetaObject staticMetaObject;

#endif // ZOBJECTDEFS_H
