#include "corelib/kernel/zmetacallevent_p.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zsemaphore.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

bool ZMetaCall::call(ZObject *receiver, void **argv) const
{
    if (slotObj_) {
        slotObj_->call(receiver, argv);
        return true;
    }
    // A receiver whose destructor reached a base class no longer has the method.
    if (callFunction_ && method_offset_ <= receiver->metaObject()->methodOffset()) {
        callFunction_(receiver, ZMetaObject::CallInvoke, method_relative_, argv);
        return true;
    }
    return ZMetaObject::metacall(receiver, ZMetaObject::CallInvoke, methodIndex(), argv) < 0;
}

void ZMetaCall::post(ZObject *receiver, const ZObject *sender, int signalId, const int *argTypes,
                     int argc, void **argv) const
{
    ZCoreApplication::postEvent(receiver,
                                ZMetaCallEvent::create(*this, sender, signalId, argTypes, argc, argv));
}

void ZMetaCall::postAndWait(ZObject *receiver, const ZObject *sender, int signalId, void **argv,
                            ZBasicMutex *heldLock) const
{
    ZSemaphore semaphore;
    ZCoreApplication::postEvent(receiver,
                           new ZMetaCallEvent(*this, sender, signalId, 0, nullptr, argv, &semaphore));
    if (heldLock)
        heldLock->unlock();
    semaphore.acquire();
}

ZMetaCallEvent::ZMetaCallEvent(const ZMetaCall &call, const ZObject *sender, int signalId,
                               int nargs, int *types, void **args, ZSemaphore *semaphore)
    : ZEvent(MetaCall), call_(call), sender_(sender), signalId_(signalId), nargs_(nargs),
      types_(types), args_(args), semaphore_(semaphore)
{
}

ZMetaCallEvent::ZMetaCallEvent(ushort method_offset, ushort method_relative,
                               StaticMetaCallFunction callFunction, const ZObject *sender,
                               int signalId, int nargs, int *types, void **args,
                               ZSemaphore *semaphore)
    : ZEvent(MetaCall), call_(method_offset, method_relative, callFunction), sender_(sender),
      signalId_(signalId), nargs_(nargs), types_(types), args_(args), semaphore_(semaphore)
{
}

ZMetaCallEvent::ZMetaCallEvent(ZoPrivate::ZSlotObjectBase *slotObject, const ZObject *sender,
                               int signalId, int nargs, int *types, void **args,
                               ZSemaphore *semaphore)
    : ZEvent(MetaCall), call_(slotObject), sender_(sender), signalId_(signalId), nargs_(nargs),
      types_(types), args_(args), semaphore_(semaphore)
{
}

namespace {

constexpr size_t BlockAlign = alignof(std::max_align_t);

constexpr size_t alignUp(size_t n)
{
    return (n + BlockAlign - 1) & ~(BlockAlign - 1);
}

// Built-in types have no alignment above the block's; a registered type's alignment is not
// recorded, so its copy goes through its own creator.
int inlineSize(int type)
{
    return type > 0 && type < ZMetaType::User ? ZMetaType::sizeOf(type) : 0;
}

} // namespace

// Queued calls mostly flow one way: one thread allocates the events, another frees them.
// The heap serves that badly: the allocating thread's own cache never refills, so every
// allocation and every free takes the arena lock the other side also wants. Small event
// blocks are recycled instead. A freeing thread gathers them into batches and pushes full
// batches on a process-wide stack; an allocating thread takes the whole stack at once
// into its own list. Nothing ever pops a single node off the shared stack, so it needs no
// ABA guard, and each side pays one atomic operation per batch.
#if defined(__SANITIZE_ADDRESS__)
#  include <sanitizer/asan_interface.h>
#  define ZO_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#  define ZO_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#  define ZO_POISON(p, n) ((void)(p), (void)(n))
#  define ZO_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

struct alignas(BlockAlign) BlockHeader
{
    BlockHeader *next; // in a batch or a thread's list
    BlockHeader *nextBatch; // on the shared stack, for a batch's first block
    BlockHeader *tail; // a batch's last block, for its first block
    uint count; // blocks in the batch, for its first block
    bool pooled; // of PooledBytes, so any thread may recycle it
};

// One size class: the header and an event with a few built-in arguments.
constexpr size_t PooledBytes = 256;
constexpr uint BatchBlocks = 32;
constexpr int SharedLimit = ZMetaCallEvent::RecycledBlocksLimit;

struct SharedBlocks
{
    std::atomic<BlockHeader *> batches{ nullptr };
    std::atomic<int> blocks{ 0 };
};
SharedBlocks sharedBlocks; // constant-initialized and never destroyed: usable at any exit stage

enum class CacheState : unsigned char { Unused, Live, Gone };

// Trivially destructible, so it is usable from other thread-exit destructors; the flusher
// below empties it when the thread ends.
struct ThreadBlocks
{
    BlockHeader *free; // ready for allocation
    BlockHeader *outgoing; // freed here, filling the next batch
    BlockHeader *outgoingTail;
    uint outgoingCount;
    CacheState state;
};
thread_local ThreadBlocks threadBlocks;

void releaseToHeap(BlockHeader *list)
{
    while (list) {
        BlockHeader *next = list->next;
        ZO_UNPOISON(list + 1, PooledBytes - sizeof(BlockHeader));
        ::operator delete(list);
        list = next;
    }
}

// Pushes a chain of n blocks, first to last, or frees it when the stack is full.
void pushBatch(BlockHeader *first, BlockHeader *last, uint n)
{
    if (sharedBlocks.blocks.load(std::memory_order_relaxed) + int(n) > SharedLimit) {
        last->next = nullptr;
        releaseToHeap(first);
        return;
    }
    sharedBlocks.blocks.fetch_add(int(n), std::memory_order_relaxed);
    last->next = nullptr;
    first->tail = last;
    first->count = n;
    BlockHeader *head = sharedBlocks.batches.load(std::memory_order_relaxed);
    do {
        first->nextBatch = head;
    } while (!sharedBlocks.batches.compare_exchange_weak(head, first, std::memory_order_release,
                                                         std::memory_order_relaxed));
}

// Every shared batch, joined into one list.
BlockHeader *takeShared()
{
    if (!sharedBlocks.batches.load(std::memory_order_relaxed))
        return nullptr;
    BlockHeader *batch = sharedBlocks.batches.exchange(nullptr, std::memory_order_acquire);
    BlockHeader *list = nullptr;
    int taken = 0;
    while (batch) {
        BlockHeader *nextBatch = batch->nextBatch;
        batch->tail->next = list;
        list = batch;
        taken += int(batch->count);
        batch = nextBatch;
    }
    sharedBlocks.blocks.fetch_sub(taken, std::memory_order_relaxed);
    return list;
}

struct ThreadBlocksFlusher
{
    ~ThreadBlocksFlusher()
    {
        ThreadBlocks &t = threadBlocks;
        t.state = CacheState::Gone;
        if (t.outgoing)
            pushBatch(t.outgoing, t.outgoingTail, t.outgoingCount);
        t.outgoing = t.outgoingTail = nullptr;
        t.outgoingCount = 0;
        // The thread's unused list returns to the shared stack in batches.
        while (BlockHeader *first = t.free) {
            BlockHeader *last = first;
            uint n = 1;
            while (last->next && n < BatchBlocks) {
                last = last->next;
                ++n;
            }
            t.free = last->next;
            pushBatch(first, last, n);
        }
    }
};

// The first use in a thread arranges the flush at its exit.
inline bool cacheUsable(ThreadBlocks &t)
{
    if (Z_LIKELY(t.state == CacheState::Live))
        return true;
    if (t.state == CacheState::Gone)
        return false;
    static thread_local ThreadBlocksFlusher flusher;
    (void)flusher;
    t.state = CacheState::Live;
    return true;
}

} // namespace

void *ZMetaCallEvent::allocateBlock(size_t bytes)
{
    bytes += sizeof(BlockHeader);
    BlockHeader *h;
    if (bytes <= PooledBytes) {
        ThreadBlocks &t = threadBlocks;
        if (cacheUsable(t)) {
            if (!t.free)
                t.free = takeShared();
            if ((h = t.free)) {
                ZO_UNPOISON(h + 1, PooledBytes - sizeof(BlockHeader));
                t.free = h->next;
                return h + 1;
            }
        }
        h = static_cast<BlockHeader *>(::operator new(PooledBytes));
        h->pooled = true;
    } else {
        h = static_cast<BlockHeader *>(::operator new(bytes));
        h->pooled = false;
    }
    return h + 1;
}

void ZMetaCallEvent::freeBlock(void *p) noexcept
{
    if (!p)
        return;
    BlockHeader *h = static_cast<BlockHeader *>(p) - 1;
    ThreadBlocks &t = threadBlocks;
    if (!h->pooled || !cacheUsable(t)) {
        ::operator delete(h);
        return;
    }
    ZO_POISON(h + 1, PooledBytes - sizeof(BlockHeader));
    h->next = t.outgoing;
    if (!t.outgoing)
        t.outgoingTail = h;
    t.outgoing = h;
    if (++t.outgoingCount == BatchBlocks) {
        pushBatch(t.outgoing, t.outgoingTail, t.outgoingCount);
        t.outgoing = t.outgoingTail = nullptr;
        t.outgoingCount = 0;
    }
}

int zMetaCallEventSharedBlocks()
{
    return sharedBlocks.blocks.load(std::memory_order_relaxed);
}

ZMetaCallEvent::ZMetaCallEvent(ZMetaCall &&call, const ZObject *sender, int signalId)
    : ZEvent(MetaCall), call_(std::move(call)), sender_(sender), signalId_(signalId), nargs_(0),
      types_(nullptr), args_(nullptr), semaphore_(nullptr)
{
}

ZMetaCallEvent *ZMetaCallEvent::create(ZMetaCall call, const ZObject *sender, int signalId,
                                       const int *argTypes, int argc, void **argv)
{
    const int nargs = argc + 1;
    const size_t head = alignUp(sizeof(ZMetaCallEvent));
    const size_t tables = alignUp(size_t(nargs) * (sizeof(int) + sizeof(void *)));
    size_t values = 0;
    for (int n = 0; n < argc; ++n)
        values += alignUp(size_t(std::max(inlineSize(argTypes[n]), 0)));

    ZMetaCallEvent *e = new (Extra{ head - sizeof(ZMetaCallEvent) + tables + values })
        ZMetaCallEvent(std::move(call), sender, signalId);
    char *base = reinterpret_cast<char *>(e);
    void **args = reinterpret_cast<void **>(base + head);
    int *types = reinterpret_cast<int *>(args + nargs);
    char *value = base + head + tables;
    for (int n = 0; n < nargs; ++n) {
        args[n] = nullptr;
        types[n] = 0;
    }
    e->nargs_ = nargs;
    e->types_ = types;
    e->args_ = args;
    e->blockEnd_ = value + values;
    // A copy that throws leaves the ones made before it to the destructor.
    struct Guard
    {
        ZMetaCallEvent *e;
        ~Guard() { delete e; }
    } guard{ e };
    for (int n = 1; n < nargs; ++n) {
        const int type = argTypes[n - 1];
        if (const int size = inlineSize(type); size > 0
            && ZMetaType::construct(type, value, argv[n])) {
            args[n] = value;
            value += alignUp(size_t(size));
        } else {
            args[n] = ZMetaType::create(type, argv[n]);
        }
        types[n] = type;
    }
    guard.e = nullptr;
    return e;
}

ZMetaCallEvent::~ZMetaCallEvent()
{
    if (blockEnd_) {
        const char *base = reinterpret_cast<const char *>(this);
        for (int i = 0; i < nargs_; ++i) {
            if (!types_[i] || !args_[i])
                continue;
            const char *at = static_cast<const char *>(args_[i]);
            if (at >= base && at < blockEnd_)
                ZMetaType::destruct(types_[i], args_[i]);
            else
                ZMetaType::destroy(types_[i], args_[i]);
        }
    } else if (types_) {
        for (int i = 0; i < nargs_; ++i) {
            if (types_[i] && args_[i])
                ZMetaType::destroy(types_[i], args_[i]);
        }
        std::free(types_);
        std::free(args_);
    }
    // A blocking caller wakes whether the call ran or the event was discarded.
    if (semaphore_)
        semaphore_->release();
    // call_ drops its slot-object reference after the wake.
}

void ZMetaCallEvent::placeMetaCall(ZObject *object)
{
    call_.call(object, args_);
}
