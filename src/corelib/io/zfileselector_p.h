#ifndef ZFILESELECTOR_P_H
#define ZFILESELECTOR_P_H

#include "corelib/io/zfileselector.h"
#include "corelib/kernel/zobject_p.h"

class Z_CORE_EXPORT ZFileSelectorPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZFileSelector)

public:
    // Selectors offered by other libraries; they count only until the process-wide list
    // has been filled by the first allSelectors().
    static void addStatics(const ZStringList &statics);

    ZStringList extras;
};

#endif // ZFILESELECTOR_P_H
