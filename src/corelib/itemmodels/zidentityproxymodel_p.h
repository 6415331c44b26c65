#ifndef ZIDENTITYPROXYMODEL_P_H
#define ZIDENTITYPROXYMODEL_P_H

#include "corelib/itemmodels/zabstractproxymodel_p.h"
#include "corelib/itemmodels/zidentityproxymodel.h"

class Z_CORE_EXPORT ZIdentityProxyModelPrivate : public ZAbstractProxyModelPrivate
{
    Z_DECLARE_PUBLIC(ZIdentityProxyModel)

public:
    ZIdentityProxyModelPrivate() {}

    // Filled only between the source's layoutAboutToBeChanged and layoutChanged: entry i of
    // one list belongs to entry i of the other.
    ZList<ZPersistentModelIndex> savedSourceIndexes;
    ZList<ZModelIndex> savedProxyIndexes;
};

#endif // ZIDENTITYPROXYMODEL_P_H
