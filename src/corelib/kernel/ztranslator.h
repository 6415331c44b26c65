#ifndef ZTRANSLATOR_H
#define ZTRANSLATOR_H

// Holds one compiled translation catalogue (.zmt) and answers look-ups by context, source
// text, disambiguation and count. The application object asks its installed translators,
// newest first.

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

class ZTranslatorPrivate;

class Z_CORE_EXPORT ZTranslator : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZTranslator)

public:
    explicit ZTranslator(ZObject *parent = nullptr);
    // Leaves the application's translators first, so a deleted translator is never asked
    // again and posts no language change.
    ~ZTranslator() override;

    // A null string when neither this catalogue nor its dependencies have the text. A
    // negative n means that no count applies.
    virtual ZString translate(const char *context, const char *sourceText,
                              const char *disambiguation = nullptr, int n = -1) const;
    // True when nothing is loaded.
    virtual bool isEmpty() const;

    // Tries filename + suffix, then filename, cutting the name at the last search delimiter
    // after each miss (app_de_DE: app_de_DE.zmt, app_de_DE, app_de.zmt, ... app). Null
    // arguments select the defaults "_." and ".zmt"; empty ones are used as given.
    bool load(const ZString &filename, const ZString &directory = ZString(),
              const ZString &searchDelimiters = ZString(), const ZString &suffix = ZString());
    // Tries filename + prefix + language + suffix for each of the user-interface languages
    // ("de-CH" style names, most preferred first), then their shorter forms.
    bool load(const ZStringList &uiLanguages, const ZString &filename,
              const ZString &prefix = ZString(), const ZString &directory = ZString(),
              const ZString &suffix = ZString());
    // Uses the bytes in place: they must stay alive and unchanged while loaded.
    bool load(const uchar *data, int len, const ZString &directory = ZString());

protected:
    ZTranslator(ZTranslatorPrivate &dd, ZObject *parent);
};

#endif // ZTRANSLATOR_H
