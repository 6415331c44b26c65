#include "corelib/kernel/zobjectcleanuphandler.h"

ZObjectCleanupHandler::ZObjectCleanupHandler() : ZObject(nullptr) {}

ZObjectCleanupHandler::~ZObjectCleanupHandler()
{
    clear();
}

ZObject *ZObjectCleanupHandler::add(ZObject *object)
{
    if (!object)
        return nullptr;
    connect(object, "2destroyed(ZObject*)", this, "1objectDestroyed(ZObject*)");
    cleanupObjects.prepend(object);
    return object;
}

void ZObjectCleanupHandler::remove(ZObject *object)
{
    const int index = cleanupObjects.indexOf(object);
    if (index != -1) {
        cleanupObjects.removeAt(index);
        disconnect(object, "2destroyed(ZObject*)", this, "1objectDestroyed(ZObject*)");
    }
}

bool ZObjectCleanupHandler::isEmpty() const
{
    return cleanupObjects.isEmpty();
}

// Each object is off the list before its deletion, so its destroyed() finds nothing.
void ZObjectCleanupHandler::clear()
{
    while (!cleanupObjects.isEmpty())
        delete cleanupObjects.takeFirst();
}

void ZObjectCleanupHandler::objectDestroyed(ZObject *object)
{
    remove(object);
}
