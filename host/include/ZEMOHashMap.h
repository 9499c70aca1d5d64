// Hash containers of the host framework: ZEMOHashMap, ZEMOHashSet and ZEMOHashList.
//
// ZEMOHashMap<K, V> is an open-addressing table with linear probing. A new (or cleared) map
// has 17 empty buckets. Before an insertion that would take the number of entries above
// 0.75 of the buckets, the bucket count is doubled and every entry is placed anew; the map
// never shrinks except through Clear(). Removal shifts the entries that follow back into
// the freed bucket, so lookups never meet a tombstone.
//
// Iteration walks the buckets from the first, so the order of the entries follows their
// hashes and the bucket count, not the order of insertion; it is the same for two walks of an
// unchanged map. Inserting or removing entries invalidates iterators and entry pointers.
//
// Keys are hashed and compared through a traits class ZEMOHashTraits<K>:
//   - integers, enumerations and pointers: by value, the value mixed before it picks a bucket
//     (pointers that are multiples of 16 would otherwise crowd a few buckets);
//   - `const char*` and `char*`: by the text they point to (a null text equals only itself);
//   - handles (classes derived from ZEMOReferenceHandle): by the identity of the object held;
//   - std::pair: by both members, each through its own traits (a handle and an index, say);
//   - any other key: std::hash<K> and operator==.
// A key type with its own notion of equality passes its own traits as the third argument:
//   struct ListEntryTraits {
//       static std::size_t hash(const Entry& e);
//       static bool equal(const Entry& a, const Entry& b);
//   };
//   ZEMOHashMap<Entry, IGES_EdgeTagHandle, ListEntryTraits> map;
//
// Keys and values are held by value and must be default-constructible and copyable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "ZEMODynamicArray.h"
#include "ZEMOReferenceCount.h"

/// Mixes the bits of a 64-bit value (the finaliser of splitmix64).
inline std::size_t zemoHashMix(std::uint64_t value)
{
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    value ^= value >> 31;
    return static_cast<std::size_t>(value);
}

/// Hashing and equality of hash-map keys; see the header comment for the kinds of keys.
template <class K, class Enable = void>
struct ZEMOHashTraits {
    static std::size_t hash(const K& key) { return zemoHashMix(std::hash<K>()(key)); }
    static bool equal(const K& a, const K& b) { return a == b; }
};

template <class K>
struct ZEMOHashTraits<K, std::enable_if_t<std::is_integral<K>::value || std::is_enum<K>::value>> {
    static std::size_t hash(const K& key) { return zemoHashMix(static_cast<std::uint64_t>(key)); }
    static bool equal(const K& a, const K& b) { return a == b; }
};

template <class K>
struct ZEMOHashTraits<K, std::enable_if_t<std::is_pointer<K>::value &&
                                          !std::is_same<std::remove_cv_t<std::remove_pointer_t<K>>, char>::value>> {
    static std::size_t hash(const K& key)
    {
        return zemoHashMix(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)));
    }
    static bool equal(const K& a, const K& b) { return a == b; }
};

template <class K>
struct ZEMOHashTraits<K, std::enable_if_t<std::is_pointer<K>::value &&
                                          std::is_same<std::remove_cv_t<std::remove_pointer_t<K>>, char>::value>> {
    static std::size_t hash(const char* key)
    {
        // FNV-1a over the text.
        std::uint64_t h = 1469598103934665603ULL;
        for (const char* c = key; c && *c; ++c) {
            h ^= static_cast<unsigned char>(*c);
            h *= 1099511628211ULL;
        }
        return zemoHashMix(h);
    }
    static bool equal(const char* a, const char* b)
    {
        if (!a || !b)
            return a == b;
        return std::strcmp(a, b) == 0;
    }
};

template <class K>
struct ZEMOHashTraits<K, std::enable_if_t<std::is_base_of<ZEMOReferenceHandle, K>::value>> {
    static std::size_t hash(const K& key)
    {
        return zemoHashMix(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key.object())));
    }
    static bool equal(const K& a, const K& b) { return a.object() == b.object(); }
};

template <class A, class B>
struct ZEMOHashTraits<std::pair<A, B>> {
    static std::size_t hash(const std::pair<A, B>& key)
    {
        return zemoHashMix(static_cast<std::uint64_t>(ZEMOHashTraits<A>::hash(key.first)) * 31u +
                           ZEMOHashTraits<B>::hash(key.second));
    }
    static bool equal(const std::pair<A, B>& a, const std::pair<A, B>& b)
    {
        return ZEMOHashTraits<A>::equal(a.first, b.first) && ZEMOHashTraits<B>::equal(a.second, b.second);
    }
};

/// Open-addressing hash map with linear probing (see the header comment).
template <class K, class V, class Traits = ZEMOHashTraits<K>>
class ZEMOHashMap {
public:
    /// Buckets of a new or cleared map.
    static constexpr int kInitialBuckets = 17;

    /// One entry as iteration shows it.
    struct Entry {
        K key;
        V value;
    };

    ZEMOHashMap() { m_slots.resize(kInitialBuckets); }

    /// Number of entries.
    int Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    /// Number of buckets (17, 34, 68, ...).
    int BucketCount() const { return static_cast<int>(m_slots.size()); }

    /// Stores `value` for `key`: a new entry, or the value of the present entry replaced.
    /// Answers true when the entry is new.
    bool Insert(const K& key, const V& value)
    {
        int index = find(key);
        if (index >= 0) {
            m_slots[static_cast<std::size_t>(index)].entry.value = value;
            return false;
        }
        if (static_cast<double>(m_count + 1) > kLoadFactor * BucketCount())
            rehash(BucketCount() * 2);
        Slot& slot = m_slots[freeSlotFor(key)];
        slot.used = true;
        slot.entry.key = key;
        slot.entry.value = value;
        ++m_count;
        return true;
    }
    /// The value stored for `key`, or null; the pointer lives until the map changes.
    V* Lookup(const K& key)
    {
        int index = find(key);
        return index >= 0 ? &m_slots[static_cast<std::size_t>(index)].entry.value : nullptr;
    }
    const V* Lookup(const K& key) const { return const_cast<ZEMOHashMap*>(this)->Lookup(key); }
    /// Copies the value stored for `key` into `value` and answers true; false (and `value`
    /// unchanged) when there is none.
    bool Find(const K& key, V& value) const
    {
        const V* found = Lookup(key);
        if (found)
            value = *found;
        return found != nullptr;
    }
    bool Contains(const K& key) const { return find(key) >= 0; }
    /// Removes the entry of `key`; false when there is none.
    bool Remove(const K& key)
    {
        int index = find(key);
        if (index < 0)
            return false;
        std::size_t hole = static_cast<std::size_t>(index);
        m_slots[hole] = Slot();
        --m_count;
        // Move back every entry of the run after the hole that may occupy it.
        std::size_t n = m_slots.size();
        for (std::size_t next = (hole + 1) % n; m_slots[next].used; next = (next + 1) % n) {
            std::size_t home = bucketOf(m_slots[next].entry.key);
            bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
            if (movable) {
                m_slots[hole] = std::move(m_slots[next]);
                m_slots[next] = Slot();
                hole = next;
            }
        }
        return true;
    }
    /// Removes every entry; the map is back to 17 empty buckets.
    void Clear()
    {
        std::vector<Slot> fresh(kInitialBuckets);
        m_slots.swap(fresh);
        m_count = 0;
    }

    /// Forward iteration over the entries in bucket order.
    template <class MapT, class EntryT>
    class Iterator {
    public:
        Iterator(MapT* map, std::size_t slot) : m_map(map), m_slot(slot) { skip(); }
        EntryT& operator*() const { return m_map->m_slots[m_slot].entry; }
        EntryT* operator->() const { return &m_map->m_slots[m_slot].entry; }
        Iterator& operator++()
        {
            ++m_slot;
            skip();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_slot == other.m_slot; }
        bool operator!=(const Iterator& other) const { return m_slot != other.m_slot; }

    private:
        void skip()
        {
            while (m_slot < m_map->m_slots.size() && !m_map->m_slots[m_slot].used)
                ++m_slot;
        }
        MapT* m_map;
        std::size_t m_slot;
    };
    using iterator = Iterator<ZEMOHashMap, Entry>;
    using const_iterator = Iterator<const ZEMOHashMap, const Entry>;

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_slots.size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_slots.size()); }

    /// The first entry of the walk, or null for an empty map.
    const Entry* First() const { return m_count ? &*begin() : nullptr; }

private:
    static constexpr double kLoadFactor = 0.75;

    struct Slot {
        Entry entry{};
        bool used = false;
    };

    std::size_t bucketOf(const K& key) const { return Traits::hash(key) % m_slots.size(); }

    // Index of the entry of `key`, -1 when there is none.
    int find(const K& key) const
    {
        std::size_t n = m_slots.size();
        for (std::size_t i = bucketOf(key), probes = 0; probes < n; i = (i + 1) % n, ++probes) {
            const Slot& slot = m_slots[i];
            if (!slot.used)
                return -1;
            if (Traits::equal(slot.entry.key, key))
                return static_cast<int>(i);
        }
        return -1;
    }
    // First free bucket of the run that starts at the home bucket of `key`.
    std::size_t freeSlotFor(const K& key) const
    {
        std::size_t n = m_slots.size();
        std::size_t i = bucketOf(key);
        while (m_slots[i].used)
            i = (i + 1) % n;
        return i;
    }
    void rehash(int buckets)
    {
        std::vector<Slot> old(static_cast<std::size_t>(buckets));
        old.swap(m_slots);
        for (Slot& slot : old) {
            if (slot.used)
                m_slots[freeSlotFor(slot.entry.key)] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    int m_count = 0;
};

/// Set of keys over ZEMOHashMap: the same buckets, growth, clearing and iteration order.
template <class K, class Traits = ZEMOHashTraits<K>>
class ZEMOHashSet {
public:
    /// Adds `key`; false when it is present already.
    bool Add(const K& key) { return m_map.Insert(key, true); }
    bool Contains(const K& key) const { return m_map.Contains(key); }
    bool Remove(const K& key) { return m_map.Remove(key); }
    void Clear() { m_map.Clear(); }
    int Count() const { return m_map.Count(); }
    bool IsEmpty() const { return m_map.IsEmpty(); }
    int BucketCount() const { return m_map.BucketCount(); }

    /// The keys in iteration order, as a new array.
    ZEMODynamicArray<K> Keys() const
    {
        ZEMODynamicArray<K> keys;
        for (const auto& entry : m_map)
            keys.Add(entry.key);
        return keys;
    }

    /// Iteration over the entries of the underlying map; each entry's `key` is a member.
    auto begin() const { return m_map.begin(); }
    auto end() const { return m_map.end(); }

private:
    ZEMOHashMap<K, bool, Traits> m_map;
};

/// List of distinct keys in the order they were first added, with a hash set for the
/// membership test.
template <class K, class Traits = ZEMOHashTraits<K>>
class ZEMOHashList {
public:
    /// Appends `key` unless it is present; false when it was present.
    bool Add(const K& key)
    {
        if (!m_set.Add(key))
            return false;
        m_items.Add(key);
        return true;
    }
    bool Contains(const K& key) const { return m_set.Contains(key); }
    /// Removes `key`, keeping the order of the others; false when it was not present.
    bool Remove(const K& key)
    {
        if (!m_set.Remove(key))
            return false;
        for (int i = 0; i < m_items.Count(); ++i) {
            if (Traits::equal(m_items[i], key)) {
                m_items.RemoveAt(i);
                break;
            }
        }
        return true;
    }
    void Clear()
    {
        m_items.Clear();
        m_set.Clear();
    }
    int Count() const { return m_items.Count(); }
    bool IsEmpty() const { return m_items.IsEmpty(); }
    /// Key `index` in order of addition; the index must be in range.
    const K& operator[](int index) const { return m_items[index]; }
    const K* begin() const { return m_items.begin(); }
    const K* end() const { return m_items.end(); }

private:
    ZEMODynamicArray<K> m_items;
    ZEMOHashSet<K, Traits> m_set;
};
