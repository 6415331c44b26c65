#ifndef ZEXCEPTION_H
#define ZEXCEPTION_H

#include "corelib/global/zglobal.h"

#include <exception>

// Base of exceptions that can be caught in one thread and thrown again in
// another. Subclasses whose type must survive the trip override raise and clone.
class Z_CORE_EXPORT ZException : public std::exception
{
public:
    ZException() = default;
    ZException(const ZException &) = default;
    ZException &operator=(const ZException &) = default;
    ~ZException() override;

    virtual void raise() const;
    virtual ZException *clone() const;
};

// Stands for any exception that was not a ZException.
class Z_CORE_EXPORT ZUnhandledException : public ZException
{
public:
    ZUnhandledException() = default;
    ZUnhandledException(const ZUnhandledException &) = default;
    ZUnhandledException &operator=(const ZUnhandledException &) = default;
    ~ZUnhandledException() override;

    void raise() const override;
    ZUnhandledException *clone() const override;
};

namespace ZoPrivate {

class ExceptionHolderData;

// Shared, counted handle to one stored exception; always has a record.
class Z_CORE_EXPORT ExceptionHolder
{
public:
    explicit ExceptionHolder(ZException *exception = nullptr);
    ExceptionHolder(const ExceptionHolder &other);
    ExceptionHolder &operator=(const ExceptionHolder &other);
    ~ExceptionHolder();

    ZException *exception() const;

    ExceptionHolderData *base;
};

// Keeps the first exception reported for a computation. Not locked: callers serialise.
class Z_CORE_EXPORT ExceptionStore
{
public:
    void setException(const ZException &e);
    bool hasException() const;
    ExceptionHolder exception();
    void throwPossibleException();
    bool hasThrown() const;

    ExceptionHolder exceptionHolder;
};

} // namespace ZoPrivate

#endif
