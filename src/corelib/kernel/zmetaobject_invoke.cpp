// Calling methods and constructors by name, in the caller's thread or the object's.

#include "corelib/kernel/zmetaobject_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zmetacallevent_p.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zthread_p.h"

#include <cstdlib>
#include <cstring>

namespace {

enum { MaximumParamCount = 11 }; // the return slot and ten arguments

// A signature assembled on the stack; long ones move to the heap.
class SignatureBuffer
{
public:
    SignatureBuffer() : ptr(stack), len(0), cap(int(sizeof stack)) { stack[0] = '\0'; }
    ~SignatureBuffer()
    {
        if (ptr != stack)
            std::free(ptr);
    }
    SignatureBuffer(const SignatureBuffer &) = delete;
    SignatureBuffer &operator=(const SignatureBuffer &) = delete;

    void append(const char *s, int n)
    {
        if (len + n + 1 > cap) {
            int newCap = cap * 2;
            while (len + n + 1 > newCap)
                newCap *= 2;
            char *p = static_cast<char *>(std::malloc(size_t(newCap)));
            Z_CHECK_PTR(p);
            std::memcpy(p, ptr, size_t(len));
            if (ptr != stack)
                std::free(ptr);
            ptr = p;
            cap = newCap;
        }
        std::memcpy(ptr + len, s, size_t(n));
        len += n;
        ptr[len] = '\0';
    }
    void append(const char *s) { append(s, int(std::strlen(s))); }
    void append(char c) { append(&c, 1); }
    void chop() { ptr[--len] = '\0'; }
    char last() const { return len ? ptr[len - 1] : '\0'; }
    const char *constData() const { return ptr; }

private:
    char stack[512];
    char *ptr;
    int len;
    int cap;
};

bool isArgument(const ZGenericArgument &a)
{
    return a.name() && *a.name();
}

// The signature name(type0,type1,...), up to the first argument without a name.
void buildSignature(SignatureBuffer &sig, const char *name, const ZGenericArgument *const *args)
{
    sig.append(name);
    sig.append('(');
    for (int i = 0; i < MaximumParamCount - 1 && isArgument(*args[i]); ++i) {
        sig.append(args[i]->name());
        sig.append(',');
    }
    if (sig.last() == ',')
        sig.chop();
    sig.append(')');
}

} // namespace

bool ZMetaObject::invokeMethod(ZObject *obj, const char *member, Zo::ConnectionType type,
                               ZGenericReturnArgument ret, ZGenericArgument val0, ZGenericArgument val1,
                               ZGenericArgument val2, ZGenericArgument val3, ZGenericArgument val4,
                               ZGenericArgument val5, ZGenericArgument val6, ZGenericArgument val7,
                               ZGenericArgument val8, ZGenericArgument val9)
{
    if (!obj || !member || !*member)
        return false;
    const ZGenericArgument *args[] = { &val0, &val1, &val2, &val3, &val4,
                                       &val5, &val6, &val7, &val8, &val9 };
    SignatureBuffer sig;
    buildSignature(sig, member, args);

    const ZMetaObject *meta = obj->metaObject();
    int idx = meta->indexOfMethod(sig.constData());
    if (idx < 0) {
        const ZByteArray norm = ZMetaObject::normalizedSignature(sig.constData());
        idx = meta->indexOfMethod(norm.constData());
    }
    if (idx < 0 || idx >= meta->methodCount()) {
        zWarning("ZMetaObject::invokeMethod: No such method %s::%s", meta->className(), sig.constData());
        return false;
    }
    return meta->method(idx).invoke(obj, type, ret, val0, val1, val2, val3, val4, val5, val6, val7,
                                    val8, val9);
}

ZObject *ZMetaObject::newInstance(ZGenericArgument val0, ZGenericArgument val1, ZGenericArgument val2,
                                  ZGenericArgument val3, ZGenericArgument val4, ZGenericArgument val5,
                                  ZGenericArgument val6, ZGenericArgument val7, ZGenericArgument val8,
                                  ZGenericArgument val9) const
{
    // Constructors are stored under the class name without its namespace.
    const char *name = className();
    if (const char *colon = std::strrchr(name, ':'))
        name = colon + 1;
    const ZGenericArgument *args[] = { &val0, &val1, &val2, &val3, &val4,
                                       &val5, &val6, &val7, &val8, &val9 };
    SignatureBuffer sig;
    buildSignature(sig, name, args);

    int idx = indexOfConstructor(sig.constData());
    if (idx < 0) {
        const ZByteArray norm = ZMetaObject::normalizedSignature(sig.constData());
        idx = indexOfConstructor(norm.constData());
    }
    if (idx < 0)
        return nullptr;

    ZObject *result = nullptr;
    void *param[] = { &result, val0.data(), val1.data(), val2.data(), val3.data(), val4.data(),
                      val5.data(), val6.data(), val7.data(), val8.data(), val9.data() };
    if (static_metacall(CallCreateInstance, idx, param) >= 0)
        return nullptr;
    return result;
}

bool ZMetaMethod::invoke(ZObject *object, Zo::ConnectionType connectionType,
                         ZGenericReturnArgument returnValue, ZGenericArgument val0, ZGenericArgument val1,
                         ZGenericArgument val2, ZGenericArgument val3, ZGenericArgument val4,
                         ZGenericArgument val5, ZGenericArgument val6, ZGenericArgument val7,
                         ZGenericArgument val8, ZGenericArgument val9) const
{
    if (!object || !mobj)
        return false;
    Z_ASSERT(mobj->cast(object));

    if (returnValue.data()) {
        const char *retType = typeName();
        if (std::strcmp(returnValue.name(), retType) != 0) {
            const ZByteArray normalized = ZMetaObject::normalizedType(returnValue.name());
            if (normalized != retType) {
                const int t = returnType();
                if (!t || t != ZMetaType::type(normalized.constData()))
                    return false;
            }
        }
    }

    const ZGenericArgument *args[] = { &val0, &val1, &val2, &val3, &val4,
                                       &val5, &val6, &val7, &val8, &val9 };
    int paramCount = 1;
    while (paramCount < MaximumParamCount && isArgument(*args[paramCount - 1]))
        ++paramCount;
    if (paramCount <= parameterCount())
        return false;

    const ZThreadData *objectData = ZObjectPrivate::get(object)->loadThreadData();
    const bool receiverInSameThread =
        !objectData || objectData->threadId.loadAcquire() == ZThread::currentThreadId();
    if (connectionType == Zo::AutoConnection)
        connectionType = receiverInSameThread ? Zo::DirectConnection : Zo::QueuedConnection;

    void *param[] = { returnValue.data(), val0.data(), val1.data(), val2.data(), val3.data(),
                      val4.data(), val5.data(), val6.data(), val7.data(), val8.data(), val9.data() };

    const int idx_relative = int(handle - uint(ZMetaObjectPrivate::get(mobj)->methodData)) / 5;
    const int idx_offset = mobj->methodOffset();
    Z_ASSERT(ZMetaObjectPrivate::get(mobj)->revision >= 6);
    const ZMetaObject::StaticMetacallFunction callFunction = mobj->d.static_metacall;

    const ZMetaCall call(idx_offset, idx_relative, callFunction);
    if (connectionType == Zo::DirectConnection)
        return call.call(object, param);

    // The event stores offset and index in 16 bits each; a larger one would run another method.
    if (idx_offset > 0xffff || idx_relative > 0xffff) {
        zWarning("ZMetaMethod::invoke: Unable to invoke %s::%s across threads: method index %d is beyond 65535",
                 mobj->className(), methodSignature().constData(), idx_offset + idx_relative);
        return false;
    }

    if (connectionType == Zo::QueuedConnection) {
        if (returnValue.data()) {
            zWarning("ZMetaMethod::invoke: Unable to invoke methods with return values in queued connections");
            return false;
        }
        // Every type is known before anything is copied.
        int types[MaximumParamCount - 1];
        const int argc = paramCount - 1;
        for (int i = 0; i < argc; ++i) {
            types[i] = ZMetaType::type(args[i]->name());
            if (!types[i] && param[i + 1]) {
                // The class may know how to register the type.
                int position = i;
                void *regArgv[] = { &types[i], &position };
                ZMetaObject::metacall(object, ZMetaObject::CallRegisterArgumentType,
                                      idx_relative + idx_offset, regArgv);
            }
            // Without a type there is no copy: the receiver would get an unset pointer.
            if (!types[i] || types[i] == -1) {
                zWarning("ZMetaMethod::invoke: Unable to handle unregistered datatype '%s'", args[i]->name());
                return false;
            }
        }
        call.post(object, nullptr, -1, types, argc, param);
        return true;
    }

    // Any other value is a blocking call.
    if (receiverInSameThread) {
        // Waiting would wait for this very thread: nothing is posted.
        zWarning("ZMetaMethod::invoke: Dead lock detected in BlockingQueuedConnection: Receiver is %s(%p)",
                 mobj->className(), static_cast<void *>(object));
        return false;
    }
    call.postAndWait(object, nullptr, -1, param);
    return true;
}
