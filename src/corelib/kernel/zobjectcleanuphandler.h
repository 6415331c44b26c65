#ifndef ZOBJECTCLEANUPHANDLER_H
#define ZOBJECTCLEANUPHANDLER_H

// Owns a group of objects without parent links: whatever is still listed is deleted by
// clear() or with the handler; an object deleted elsewhere leaves the list by itself.

#include "corelib/kernel/zobject.h"

class Z_CORE_EXPORT ZObjectCleanupHandler : public ZObject
{
    Z_OBJECT

public:
    ZObjectCleanupHandler();
    ~ZObjectCleanupHandler();

    // Returns the object; null adds nothing. Adding twice lists the object twice.
    ZObject *add(ZObject *object);
    // Drops the first entry of the object without deleting it.
    void remove(ZObject *object);
    bool isEmpty() const;
    // Deletes the listed objects, last added first.
    void clear();

private Z_SLOTS:
    void objectDestroyed(ZObject *);

private:
    ZObjectList cleanupObjects; // newest first
    Z_DISABLE_COPY(ZObjectCleanupHandler)
};

#endif // ZOBJECTCLEANUPHANDLER_H
