#ifndef ITEMMODELS_TESTCLASSES_H
#define ITEMMODELS_TESTCLASSES_H

// Test models that need meta-object code.

#include "testmodels.h"

// Declares its own resetInternalData slot, which the end of a reset must reach by name.
class ResetTrackingModel : public TestTableModel
{
    Z_OBJECT

public:
    explicit ResetTrackingModel(int rows, int columns) : TestTableModel(rows, columns) {}

    int resetInternalDataCalls = 0;
    int persistentAtResetInternalData = -1;
    bool modelResetBeforeIt = false;
    bool modelResetSeen = false;

protected Z_SLOTS:
    void resetInternalData()
    {
        ++resetInternalDataCalls;
        persistentAtResetInternalData = persistentIndexList().size();
        modelResetBeforeIt = modelResetSeen;
    }
};

#endif // ITEMMODELS_TESTCLASSES_H
