#ifndef ZLOCALE_P_H
#define ZLOCALE_P_H

// Helpers the locale object's files share: the system locale's answers and reading the
// texts of a record.

#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zsystemlocale_p.h"

// The answer of the system locale when d is on the system record (rebuilt first when
// stale), else a null variant.
Z_CORE_EXPORT ZVariant zo_systemLocaleAnswer(const ZLocalePrivate *d, ZSystemLocale::QueryType type,
                                             const ZVariant &in = ZVariant());

// The text (index, size) of one of the record's text tables.
Z_CORE_EXPORT ZString zo_localeTableText(const char16_t *table, zuint16 index, zuint16 size);

// Entry n (from 0) of a list field whose entries each end in ';'; empty past the end.
Z_CORE_EXPORT ZString zo_readListEntry(const char16_t *table, zuint16 index, zuint16 size, int n);

#endif // ZLOCALE_P_H
