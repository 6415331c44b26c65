#include "corelib/kernel/ztranslator.h"
#include "corelib/kernel/ztranslator_p.h"

#include "corelib/kernel/zcoreapplication.h"

ZTranslatorPrivate::~ZTranslatorPrivate() {}

ZTranslator::ZTranslator(ZObject *parent) : ZObject(*new ZTranslatorPrivate, parent) {}

ZTranslator::ZTranslator(ZTranslatorPrivate &dd, ZObject *parent) : ZObject(dd, parent) {}

ZTranslator::~ZTranslator()
{
    if (ZCoreApplication::instance())
        ZCoreApplication::removeTranslator(this);
}

ZString ZTranslator::translate(const char *, const char *, const char *, int) const
{
    return ZString();
}

bool ZTranslator::isEmpty() const
{
    return true;
}
