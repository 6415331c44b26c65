#include "corelib/statemachine/zabstractstate.h"

#include "corelib/kernel/zmetatype.h"
#include "corelib/statemachine/zabstractstate_p.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstatemachine.h"

namespace {

template <typename T>
void registerObjectPointer(const char *name)
{
    typedef ZoMetaTypePrivate::ZMetaTypeFunctionHelper<T *> Fn;
    ZMetaType::registerNormalizedType(zMetaTypeNormalizedTypeName(name), Fn::Delete, Fn::Create, Fn::Destruct,
                                      Fn::Construct, int(sizeof(T *)),
                                      ZMetaType::TypeFlags(ZMetaType::ByteMovable | ZMetaType::PlainPointerToZObject),
                                      &T::staticMetaObject);
}

} // namespace

void ZAbstractStatePrivate::registerPointerTypes()
{
    static const bool done = [] {
        registerObjectPointer<ZAbstractState>("ZAbstractState*");
        registerObjectPointer<ZState>("ZState*");
        return true;
    }();
    (void)done;
}

ZAbstractStatePrivate::ZAbstractStatePrivate(StateType type)
    : stateType(uint(type)), isMachine(0)
{
}

ZAbstractStatePrivate::~ZAbstractStatePrivate() = default;

ZStateMachine *ZAbstractStatePrivate::machine() const
{
    ZObject *par = parent;
    while (par) {
        if (ZAbstractState *s = zobject_cast<ZAbstractState *>(par)) {
            if (get(s)->isMachine)
                return static_cast<ZStateMachine *>(s);
        }
        par = par->parent();
    }
    return nullptr;
}

void ZAbstractStatePrivate::callOnEntry(ZEvent *e)
{
    Z_Z(ZAbstractState);
    z->onEntry(e);
}

void ZAbstractStatePrivate::callOnExit(ZEvent *e)
{
    Z_Z(ZAbstractState);
    z->onExit(e);
}

void ZAbstractStatePrivate::emitEntered()
{
    Z_Z(ZAbstractState);
    z->entered(ZAbstractState::ZPrivateSignal());
}

void ZAbstractStatePrivate::emitExited()
{
    Z_Z(ZAbstractState);
    z->exited(ZAbstractState::ZPrivateSignal());
}

ZAbstractState::ZAbstractState(ZState *parent)
    : ZObject(*new ZAbstractStatePrivate(ZAbstractStatePrivate::AbstractState), parent)
{
    ZAbstractStatePrivate::registerPointerTypes();
}

ZAbstractState::ZAbstractState(ZAbstractStatePrivate &dd, ZState *parent)
    : ZObject(dd, parent)
{
    ZAbstractStatePrivate::registerPointerTypes();
}

ZAbstractState::~ZAbstractState() = default;

ZState *ZAbstractState::parentState() const
{
    Z_D(const ZAbstractState);
    ZObject *par = parent();
    if (d->parentState != par)
        d->parentState = zobject_cast<ZState *>(par);
    return d->parentState;
}

ZStateMachine *ZAbstractState::machine() const
{
    Z_D(const ZAbstractState);
    return d->machine();
}

bool ZAbstractState::event(ZEvent *e)
{
    return ZObject::event(e);
}
