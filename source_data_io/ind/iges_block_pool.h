// Pool of equal small blocks, for the objects that a read makes by the hundred thousand (the
// points of curves and surfaces).
//
// Each thread takes blocks from a list of its own, without a lock: first the blocks released
// on the thread, then the rest of its current chunk, then the blocks that threads gone left
// behind, and only then a new chunk from the heap. A block may be released on any thread; it
// joins that thread's list. Chunks are never handed back to the heap: a block released is
// kept for the next object of its size (the pool's memory is the most the process held in
// such objects at one time). The chunks stay listed, so no leak checker reports them.
//
// With AddressSanitizer, released blocks are poisoned until they are handed out again, so a
// use after release is still reported.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define IGES_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IGES_POOL_ASAN 1
#endif
#endif

#ifdef IGES_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define IGES_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define IGES_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define IGES_POOL_POISON(p, n) ((void)(p), (void)(n))
#define IGES_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

/// Blocks of `Size` bytes aligned on `Align`, for class-specific operator new and delete.
template <std::size_t Size, std::size_t Align>
class iges_blockPool {
public:
    static_assert(Align >= alignof(void*) && (Align & (Align - 1)) == 0 &&
                      Align <= alignof(std::max_align_t),
                  "malloc's alignment serves every block");
    /// Bytes of one block: Size rounded up to the alignment.
    static constexpr std::size_t kBlock = (Size + Align - 1) / Align * Align;
    /// Blocks carved from one chunk of the heap.
    static constexpr std::size_t kBlocksPerChunk = 2048;

    /// A block of kBlock bytes; throws std::bad_alloc when the heap has no chunk to give.
    static void* allocate()
    {
        Local& local = s_local;
        if (Free* block = local.free) {
            IGES_POOL_UNPOISON(block, kBlock);
            local.free = block->next;
            return block;
        }
        if (local.next == local.end)
            refill(local);
        void* block = local.next;
        local.next += kBlock;
        return block;
    }

    /// Takes back a block that allocate() gave (on this thread or another).
    static void release(void* block) noexcept
    {
        if (!block)
            return;
        Local& local = s_local;
        Free* free = static_cast<Free*>(block);
        free->next = local.free;
        IGES_POOL_POISON(block, kBlock);
        local.free = free;
    }

private:
    struct Free {
        Free* next;
    };
    static_assert(kBlock >= sizeof(Free), "a block holds the link of the free list");

    /// What one thread holds: its released blocks and the unused rest of its chunk. Plain
    /// data, so that reaching it costs no initialisation check.
    struct Local {
        Free* free;
        char* next;
        char* end;
    };

    /// What the pool shares: every chunk, and the blocks that threads gone left behind.
    struct Shared {
        std::mutex lock;
        std::vector<void*> chunks;
        Free* orphans = nullptr;
    };

    /// Hands a thread's blocks to the pool when the thread ends.
    struct Farewell {
        ~Farewell()
        {
            Local& local = s_local;
            // The rest of the chunk becomes blocks of the list.
            while (local.next != local.end) {
                release(local.next);
                local.next += kBlock;
            }
            if (!local.free)
                return;
            Free* last = local.free;
            for (;;) {
                IGES_POOL_UNPOISON(last, kBlock);
                Free* following = last->next;
                if (!following)
                    break;
                IGES_POOL_POISON(last, kBlock);
                last = following;
            }
            Shared& shared = sharedState();
            const std::lock_guard<std::mutex> guard(shared.lock);
            last->next = shared.orphans;
            IGES_POOL_POISON(last, kBlock);
            shared.orphans = local.free;
            local.free = nullptr;
        }
    };

    static Shared& sharedState()
    {
        // Never destroyed: blocks may be released while the program's statics go away.
        static Shared* shared = new Shared;
        return *shared;
    }

    /// Gives the thread blocks when its list and its chunk are used up: the orphans of
    /// threads gone, else a new chunk.
    static void refill(Local& local)
    {
        thread_local Farewell farewell;
        (void)farewell;
        Shared& shared = sharedState();
        const std::lock_guard<std::mutex> guard(shared.lock);
        if (shared.orphans) {
            // One block is handed out at once; the rest become the thread's list.
            Free* block = shared.orphans;
            IGES_POOL_UNPOISON(block, kBlock);
            shared.orphans = nullptr;
            local.free = block->next;
            local.next = reinterpret_cast<char*>(block);
            local.end = local.next + kBlock;
            return;
        }
        shared.chunks.reserve(shared.chunks.size() + 1);
        void* chunk = std::malloc(kBlock * kBlocksPerChunk);
        if (!chunk)
            throw std::bad_alloc();
        shared.chunks.push_back(chunk);
        local.next = static_cast<char*>(chunk);
        local.end = local.next + kBlock * kBlocksPerChunk;
    }

    static thread_local Local s_local;
};

template <std::size_t Size, std::size_t Align>
thread_local typename iges_blockPool<Size, Align>::Local iges_blockPool<Size, Align>::s_local{};
