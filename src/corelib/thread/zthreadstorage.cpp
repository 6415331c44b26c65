#include "corelib/thread/zthreadstorage.h"

#include "corelib/global/zlogging.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread_p.h"

typedef void (*DestructorFunction)(void *);
typedef std::vector<DestructorFunction> DestructorTable;

namespace {

// Zero-filled, so unlocked before any constructor runs.
ZBasicMutex destructorTableMutex;
// Indexed by slot id; a null entry is a free id. Created on first use, gone for
// good once the library unloads.
DestructorTable *destructorTable = nullptr;
bool destructorTableGone = false;

// Null for a free or unknown id, or once the table is gone.
DestructorFunction destructorOf(int id)
{
    ZMutexLocker locker(&destructorTableMutex);
    if (!destructorTable || id < 0 || size_t(id) >= destructorTable->size())
        return nullptr;
    return (*destructorTable)[size_t(id)];
}

int allocateId(DestructorFunction func)
{
    ZMutexLocker locker(&destructorTableMutex);
    if (destructorTableGone) {
        // Unloading: the slot still works in this thread, but its values are
        // never destroyed.
        return int(ZThreadData::current()->storageValues.size());
    }
    if (!destructorTable)
        destructorTable = new DestructorTable;
    for (size_t i = 0; i < destructorTable->size(); ++i) {
        if (!(*destructorTable)[i]) {
            (*destructorTable)[i] = func;
            return int(i);
        }
    }
    destructorTable->push_back(func);
    return int(destructorTable->size() - 1);
}

void **entryOf(int id)
{
    std::vector<void *> &values = ZThreadData::current()->storageValues;
    if (size_t(id) >= values.size())
        values.resize(size_t(id) + 1, nullptr);
    return &values[size_t(id)];
}

// The unloading thread ends here as far as the library is concerned: its values
// go while their destructors are still known, then the table goes.
struct UnloadCleanup {
    ~UnloadCleanup()
    {
        ZThreadData::finishCurrentThread();
        ZMutexLocker locker(&destructorTableMutex);
        delete destructorTable;
        destructorTable = nullptr;
        destructorTableGone = true;
    }
} unloadCleanup;

} // namespace

ZThreadStorageData::ZThreadStorageData(void (*func)(void *))
    : id(allocateId(func))
{
}

ZThreadStorageData::~ZThreadStorageData()
{
    ZMutexLocker locker(&destructorTableMutex);
    if (destructorTable && size_t(id) < destructorTable->size())
        (*destructorTable)[size_t(id)] = nullptr;
}

void **ZThreadStorageData::get() const
{
    void **entry = entryOf(id);
    return *entry ? entry : nullptr;
}

void **ZThreadStorageData::set(void *p)
{
    void **entry = entryOf(id);
    if (*entry) {
        DestructorFunction destroy = destructorOf(id);
        void *old = *entry;
        *entry = nullptr;
        // May use thread storage itself and so move the vector.
        if (destroy)
            destroy(old);
        entry = entryOf(id);
    }
    *entry = p;
    return entry;
}

void ZThreadStorageData::finish(std::vector<void *> *values)
{
    if (!values || values->empty())
        return;
    {
        ZMutexLocker locker(&destructorTableMutex);
        if (destructorTableGone)
            return;
    }
    while (!values->empty()) {
        const size_t i = values->size() - 1;
        void *value = values->back();
        values->pop_back();
        if (!value)
            continue;
        DestructorFunction destroy = destructorOf(int(i));
        if (!destroy) {
            ZThreadData *data = ZThreadData::current(false);
            zWarning("ZThreadStorage: Thread %p exited after ZThreadStorage %d destroyed",
                     static_cast<void *>(data ? data->thread.loadAcquire() : nullptr), int(i));
            continue;
        }
        destroy(value);
        // A value stored for this slot by its own destructor is dropped, so the loop ends.
        if (values->size() > i)
            (*values)[i] = nullptr;
    }
    values->clear();
}
