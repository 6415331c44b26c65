#include "corelib/tools/zlinkedlist.h"

// The empty ring: both links point back at the record itself.
const ZLinkedListData ZLinkedListData::shared_null = {
    { const_cast<ZLinkedListData *>(&ZLinkedListData::shared_null),
      const_cast<ZLinkedListData *>(&ZLinkedListData::shared_null) },
    Z_REFCOUNT_INITIALIZE_STATIC, 0, true
};
