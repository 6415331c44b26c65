#ifndef ZTRANSLATOR_P_H
#define ZTRANSLATOR_P_H

#include "corelib/kernel/zobject_p.h"
#include "corelib/kernel/ztranslator.h"

class Z_CORE_EXPORT ZTranslatorPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZTranslator)

public:
    ZTranslatorPrivate() : ZObjectPrivate(ZO_VERSION) {}
    ~ZTranslatorPrivate() override;
};

#endif // ZTRANSLATOR_P_H
