#ifndef ZABSTRACTPROXYMODEL_P_H
#define ZABSTRACTPROXYMODEL_P_H

#include "corelib/itemmodels/zabstractitemmodel_p.h"
#include "corelib/itemmodels/zabstractproxymodel.h"

class Z_CORE_EXPORT ZAbstractProxyModelPrivate : public ZAbstractItemModelPrivate
{
    Z_DECLARE_PUBLIC(ZAbstractProxyModel)

public:
    ZAbstractProxyModelPrivate();
    ~ZAbstractProxyModelPrivate() override;

    // Runs when the source emits destroyed(); subclasses drop their own mapping state too.
    virtual void _z_sourceModelDestroyed();

    // The source, or the shared empty model; null only when that model is already gone at exit.
    ZAbstractItemModel *model = nullptr;
};

#endif // ZABSTRACTPROXYMODEL_P_H
