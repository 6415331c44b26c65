#ifndef ZFILESELECTOR_H
#define ZFILESELECTOR_H

// Picks the most specific variant of a file for the running environment. Variants sit in
// folders named '+' and a selector beside the file: images/+de_DE/logo.png is the "de_DE"
// variant of images/logo.png; folders nest to combine selectors.

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstringlist.h"

class ZFileSelectorPrivate;
class ZUrl;

class Z_CORE_EXPORT ZFileSelector : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZFileSelector)

public:
    explicit ZFileSelector(ZObject *parent = nullptr);
    ~ZFileSelector();

    // The path itself when it does not exist or no variant of it does.
    ZString select(const ZString &filePath) const;
    // A "zrc" URL selects among resources, a local-file URL among files; any other URL
    // is returned as it is.
    ZUrl select(const ZUrl &filePath) const;

    ZStringList extraSelectors() const;
    void setExtraSelectors(const ZStringList &list);

    // The extra selectors first, then those of the environment, the libraries, the
    // locale and the platform.
    ZStringList allSelectors() const;

private:
    Z_DISABLE_COPY(ZFileSelector)
};

#endif // ZFILESELECTOR_H
