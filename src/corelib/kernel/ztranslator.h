#ifndef ZTRANSLATOR_H
#define ZTRANSLATOR_H

// A source of translations that the application object consults; loading catalogues
// belongs to the concrete translators.

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstring.h"

class ZTranslatorPrivate;

class Z_CORE_EXPORT ZTranslator : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZTranslator)

public:
    explicit ZTranslator(ZObject *parent = nullptr);
    // Leaves the application's translators, so a deleted translator is never asked again.
    ~ZTranslator() override;

    // A null string when this translator has nothing for the text.
    virtual ZString translate(const char *context, const char *sourceText,
                              const char *disambiguation = nullptr, int n = -1) const;
    // True when nothing is loaded.
    virtual bool isEmpty() const;

protected:
    ZTranslator(ZTranslatorPrivate &dd, ZObject *parent);
};

#endif // ZTRANSLATOR_H
