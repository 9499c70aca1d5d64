// Growable arrays of the host framework.
//
// The C-style functions manage a block of equally sized elements; they never construct or
// destroy elements: callers build an element in the room that zemoArrayAdd/zemoArrayInsertAt
// make, and destroy elements before clearing or freeing the array. Elements are moved by
// copying their bytes, so they must not point into themselves (handles, numbers, plain records
// and pointers are fine). ZEMODynamicArray<T> does the construction and destruction, and moves
// elements that are not trivially copyable (texts, records holding texts) through their own
// move operations.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

/// Storage block of a growable array: the header and its elements in one allocation (`data`
/// points just past the header), so a block may move when it grows.
struct ZEMOArrayBlock {
    int capacity;
    int count;
    std::size_t elementSize;
    unsigned char* data;
};

/// A new empty array with room for `capacity` elements of `elementSize` bytes.
ZEMOArrayBlock* zemoArrayAllocate(int capacity, std::size_t elementSize);
/// Appends room for one element (allocating the array when there is none yet); answers
/// non-zero on success. The new element is the last one: build it there.
int zemoArrayAdd(ZEMOArrayBlock*& array, std::size_t elementSize);
/// Makes room for `capacity` elements in all (allocating the array when there is none yet);
/// answers non-zero on success. The elements and their count stay.
int zemoArrayReserve(ZEMOArrayBlock*& array, int capacity, std::size_t elementSize);
/// Number of elements (0 for no array).
int zemoArrayCount(const ZEMOArrayBlock* array);
/// Address of element `index`, null when out of range.
void* zemoArrayAt(const ZEMOArrayBlock* array, int index);
/// Makes room for one element at `index` (0 to count), moving later elements up; non-zero on
/// success.
int zemoArrayInsertAt(ZEMOArrayBlock*& array, int index, std::size_t elementSize);
/// Drops the room of element `index` (already destroyed by the caller); later elements move down.
void zemoArrayRemoveAt(ZEMOArrayBlock* array, int index);
/// Sets the count to 0 (elements already destroyed by the caller).
void zemoArrayClear(ZEMOArrayBlock* array);
/// A new array holding a byte copy of the elements (callers of typed arrays copy-construct).
ZEMOArrayBlock* zemoArrayCopy(const ZEMOArrayBlock* array);
/// Releases the array (elements already destroyed by the caller).
void zemoArrayFree(ZEMOArrayBlock*& array);

/// Growable array of T over the zemoArray functions. Copies share the objects that handle
/// elements point to. An array made empty allocates nothing until its first element or
/// Reserve (then room for 10 elements, or as many as reserved), so empty members cost no heap.
template <class T>
class ZEMODynamicArray {
public:
    ZEMODynamicArray() noexcept : m_block(nullptr) {}
    /// An empty array with room for `capacity` elements.
    explicit ZEMODynamicArray(int capacity) : m_block(capacity > 0 ? zemoArrayAllocate(capacity, sizeof(T)) : nullptr) {}
    ZEMODynamicArray(const ZEMODynamicArray& other)
        : m_block(other.Count() > 0 ? zemoArrayAllocate(other.Count(), sizeof(T)) : nullptr)
    {
        for (int i = 0; i < other.Count(); ++i)
            Add(other[i]);
    }
    ZEMODynamicArray(ZEMODynamicArray&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    ZEMODynamicArray& operator=(const ZEMODynamicArray& other)
    {
        if (this != &other) {
            ZEMODynamicArray copy(other);
            swap(copy);
        }
        return *this;
    }
    ZEMODynamicArray& operator=(ZEMODynamicArray&& other) noexcept
    {
        swap(other);
        return *this;
    }
    ~ZEMODynamicArray()
    {
        Clear();
        zemoArrayFree(m_block);
    }

    int Count() const { return m_block ? m_block->count : 0; }
    /// Makes room for `capacity` elements in all, so that adding up to that many allocates
    /// nothing more.
    void Reserve(int capacity)
    {
        if (capacity <= 0)
            return;
        if (!m_block) {
            m_block = zemoArrayAllocate(capacity, sizeof(T));
        } else if (kBytewise) {
            if (!zemoArrayReserve(m_block, capacity, sizeof(T)))
                throw std::bad_alloc();
        } else {
            reserve(capacity);
        }
    }
    bool IsEmpty() const { return Count() == 0; }

    /// Appends a copy of `value` (which may be an element of this array); answers its index.
    int Add(const T& value) { return Add(T(value)); }
    int Add(T&& value)
    {
        reserve(Count() + 1);
        if (m_block && m_block->count < m_block->capacity)
            ++m_block->count;  // the room is there already
        else
            zemoArrayAdd(m_block, sizeof(T));
        new (ptr(Count() - 1)) T(std::move(value));
        return Count() - 1;
    }
    /// Inserts a copy of `value` before element `index` (0 to Count()); false when out of range.
    bool InsertAt(int index, const T& value)
    {
        if (index < 0 || index > Count())
            return false;
        T copy(value); // `value` may live in the block that moves
        if (kBytewise) {
            zemoArrayInsertAt(m_block, index, sizeof(T));
            new (zemoArrayAt(m_block, index)) T(std::move(copy));
        } else {
            Add(std::move(copy));
            for (int i = Count() - 1; i > index; --i)
                std::swap(*ptr(i), *ptr(i - 1));
        }
        return true;
    }
    /// Removes element `index`; false when out of range.
    bool RemoveAt(int index)
    {
        T* element = ptr(index);
        if (!element)
            return false;
        if (kBytewise) {
            element->~T();
            zemoArrayRemoveAt(m_block, index);
        } else {
            for (int i = index; i + 1 < Count(); ++i)
                *ptr(i) = std::move(*ptr(i + 1));
            ptr(Count() - 1)->~T();
            zemoArrayRemoveAt(m_block, Count() - 1);
        }
        return true;
    }
    void Clear()
    {
        for (int i = 0; i < Count(); ++i)
            ptr(i)->~T();
        zemoArrayClear(m_block);
    }

    /// Element `index`; the index must be in range.
    T& operator[](int index) { return *ptr(index); }
    const T& operator[](int index) const { return *ptr(index); }
    /// Element `index` or null when out of range.
    T* ptr(int index) const
    {
        if (!m_block || index < 0 || index >= m_block->count)
            return nullptr;
        return reinterpret_cast<T*>(m_block->data + static_cast<std::size_t>(index) * sizeof(T));
    }

    T* begin() { return Count() ? ptr(0) : nullptr; }
    T* end() { return Count() ? ptr(0) + Count() : nullptr; }
    const T* begin() const { return Count() ? ptr(0) : nullptr; }
    const T* end() const { return Count() ? ptr(0) + Count() : nullptr; }

    void swap(ZEMODynamicArray& other) noexcept { std::swap(m_block, other.m_block); }

private:
    static constexpr bool kBytewise = std::is_trivially_copyable<T>::value;

    // Makes room for `needed` elements; elements that cannot be moved as bytes are moved into
    // a new block one by one.
    void reserve(int needed)
    {
        if (kBytewise || !m_block || needed <= m_block->capacity)
            return;
        int capacity = m_block->capacity > 0 ? m_block->capacity : 10;
        while (capacity < needed)
            capacity = capacity > (1 << 29) ? needed : capacity * 2;
        ZEMOArrayBlock* grown = zemoArrayAllocate(capacity, sizeof(T));
        for (int i = 0; i < Count(); ++i) {
            zemoArrayAdd(grown, sizeof(T));
            new (zemoArrayAt(grown, i)) T(std::move(*ptr(i)));
            ptr(i)->~T();
        }
        zemoArrayFree(m_block);
        m_block = grown;
    }

    ZEMOArrayBlock* m_block;
};
