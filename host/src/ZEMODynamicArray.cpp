/*
 * Storage for growable arrays whose element type is known only by its size. Elements are moved and
 * copied as raw bytes and no constructors or destructors run here, so such work is left to the
 * caller. A null block counts as empty, and the growing functions allocate one on first use.
 * Element pointers from zemoArrayAt() may dangle after growth.
 */
#include "ZEMODynamicArray.h"

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A block and its elements are one allocation: the elements start at kHeader, rounded up so
// that any element type is aligned. Growing may move the block, which is why the functions
// that grow take the block by reference.
constexpr std::size_t kAlign = alignof(std::max_align_t);
// With a 40-byte header and an alignment of 16, (40 + 15) / 16 * 16 gives 48.
constexpr std::size_t kHeader = (sizeof(ZEMOArrayBlock) + kAlign - 1) / kAlign * kAlign;

std::size_t blockBytes(long long capacity, std::size_t elementSize)
{
    return kHeader + static_cast<std::size_t>(capacity) * elementSize;
}

// Grows the block so that it has room for `needed` elements; false when that is impossible
// (the block is then as it was).
bool reserve(ZEMOArrayBlock*& array, int needed)
{
    if (needed <= array->capacity)
        return true;
    // Doubling from 10 to hold 25 gives 20, then 40. The wider type lets a capacity of 1500000000
    // double without overflow before it is cut to INT_MAX, which still covers any int request.
    long long capacity = array->capacity > 0 ? array->capacity : 10;
    while (capacity < needed)
        capacity *= 2;
    if (capacity > INT_MAX)
        capacity = INT_MAX;
    // Kept in a separate pointer because a failed realloc leaves the old block valid and still
    // owned by the caller.
    void* grown = std::realloc(array, blockBytes(capacity, array->elementSize));
    if (!grown)
        return false;
    array = static_cast<ZEMOArrayBlock*>(grown);
    // The data pointer points into the block itself, so it must be recomputed after a move.
    array->data = reinterpret_cast<unsigned char*>(array) + kHeader;
    array->capacity = static_cast<int>(capacity);
    return true;
}

} // namespace

ZEMOArrayBlock* zemoArrayAllocate(int capacity, std::size_t elementSize)
{
    const long long room = capacity > 0 ? capacity : 0;
    // Size 0 becomes 1 so that neighbouring elements have distinct addresses.
    const std::size_t size = elementSize ? elementSize : 1;
    ZEMOArrayBlock* array = static_cast<ZEMOArrayBlock*>(std::malloc(blockBytes(room, size)));
    if (!array)
        throw std::bad_alloc();
    array->capacity = static_cast<int>(room);
    array->count = 0;
    array->elementSize = size;
    array->data = reinterpret_cast<unsigned char*>(array) + kHeader;
    return array;
}

int zemoArrayAdd(ZEMOArrayBlock*& array, std::size_t elementSize)
{
    if (!array)
        array = zemoArrayAllocate(10, elementSize);
    // The INT_MAX test comes first because count + 1 would overflow. The new slot is left
    // uninitialised for the caller to fill.
    if (array->count == INT_MAX || !reserve(array, array->count + 1))
        throw std::bad_alloc();
    ++array->count;
    return 1;
}

int zemoArrayReserve(ZEMOArrayBlock*& array, int capacity, std::size_t elementSize)
{
    if (!array)
        array = zemoArrayAllocate(capacity, elementSize);
    // Failed growth returns 0, whereas a failed first allocation above throws.
    return reserve(array, capacity) ? 1 : 0;
}

int zemoArrayCount(const ZEMOArrayBlock* array)
{
    return array ? array->count : 0;
}

void* zemoArrayAt(const ZEMOArrayBlock* array, int index)
{
    if (!array || index < 0 || index >= array->count)
        return nullptr;
    return array->data + static_cast<std::size_t>(index) * array->elementSize;
}

int zemoArrayInsertAt(ZEMOArrayBlock*& array, int index, std::size_t elementSize)
{
    if (!array)
        array = zemoArrayAllocate(10, elementSize);
    if (index < 0 || index > array->count)
        return 0;
    // Must precede the address calculation, since adding may move the block. It also raises count:
    // inserting at 1 among 4 elements shifts 5 - 1 - 1 = 3.
    zemoArrayAdd(array, elementSize);
    unsigned char* at = array->data + static_cast<std::size_t>(index) * array->elementSize;
    std::memmove(at + array->elementSize, at,
                 static_cast<std::size_t>(array->count - 1 - index) * array->elementSize);
    return 1;
}

void zemoArrayRemoveAt(ZEMOArrayBlock* array, int index)
{
    if (!array || index < 0 || index >= array->count)
        return;
    unsigned char* at = array->data + static_cast<std::size_t>(index) * array->elementSize;
    std::memmove(at, at + array->elementSize,
                 static_cast<std::size_t>(array->count - 1 - index) * array->elementSize);
    --array->count;
}

void zemoArrayClear(ZEMOArrayBlock* array)
{
    // The capacity stays, so refilling needs no new allocation.
    if (array)
        array->count = 0;
}

ZEMOArrayBlock* zemoArrayCopy(const ZEMOArrayBlock* array)
{
    if (!array)
        return nullptr;
    // The copy is trimmed to the elements in use, with room for 10 if there are none.
    ZEMOArrayBlock* copy = zemoArrayAllocate(array->count > 0 ? array->count : 10, array->elementSize);
    if (array->count > 0)
        std::memcpy(copy->data, array->data, static_cast<std::size_t>(array->count) * array->elementSize);
    copy->count = array->count;
    return copy;
}

void zemoArrayFree(ZEMOArrayBlock*& array)
{
    std::free(array);
    // Nulling the caller's pointer makes a second call harmless, as free() accepts null.
    array = nullptr;
}
