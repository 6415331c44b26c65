#include "corelib/thread/zexception.h"

#include "corelib/thread/zatomic.h"

ZException::~ZException() = default;

void ZException::raise() const
{
    ZException e = *this;
    throw e;
}

ZException *ZException::clone() const
{
    return new ZException(*this);
}

ZUnhandledException::~ZUnhandledException() = default;

void ZUnhandledException::raise() const
{
    ZUnhandledException e = *this;
    throw e;
}

ZUnhandledException *ZUnhandledException::clone() const
{
    return new ZUnhandledException(*this);
}

namespace ZoPrivate {

class ExceptionHolderData
{
public:
    explicit ExceptionHolderData(ZException *e) : ref(1), exception(e), hasThrown(false) {}
    ~ExceptionHolderData() { delete exception; }
    Z_DISABLE_COPY(ExceptionHolderData)

    ZAtomicInt ref;
    ZException *exception;
    bool hasThrown;
};

ExceptionHolder::ExceptionHolder(ZException *exception)
    : base(new ExceptionHolderData(exception))
{
}

ExceptionHolder::ExceptionHolder(const ExceptionHolder &other)
    : base(other.base)
{
    base->ref.ref();
}

ExceptionHolder &ExceptionHolder::operator=(const ExceptionHolder &other)
{
    if (other.base != base) {
        other.base->ref.ref();
        if (!base->ref.deref())
            delete base;
        base = other.base;
    }
    return *this;
}

ExceptionHolder::~ExceptionHolder()
{
    if (!base->ref.deref())
        delete base;
}

ZException *ExceptionHolder::exception() const
{
    return base->exception;
}

void ExceptionStore::setException(const ZException &e)
{
    if (!hasException())
        exceptionHolder = ExceptionHolder(e.clone());
}

bool ExceptionStore::hasException() const
{
    return exceptionHolder.exception() != nullptr;
}

ExceptionHolder ExceptionStore::exception()
{
    return exceptionHolder;
}

void ExceptionStore::throwPossibleException()
{
    if (hasException()) {
        exceptionHolder.base->hasThrown = true;
        exceptionHolder.exception()->raise();
    }
}

bool ExceptionStore::hasThrown() const
{
    return exceptionHolder.base->hasThrown;
}

} // namespace ZoPrivate
