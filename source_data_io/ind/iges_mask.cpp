/*
 * Keeps two process-wide integer lists, one for types and one for directory-entry pointers, each a
 * static object behind an accessor function. Setting a list replaces it whole, reading it back
 * hands out a fresh array, and the lookups search a sorted copy. A list stays in force until the
 * next set or release.
 */
#include "iges_mask.h"

#include <algorithm>
#include <vector>

namespace {

// One mask: the count as given, the values in the order given, and a sorted copy for lookups
// (one lookup per directory entry of a scan).
struct MaskList {
    int m_count = 0;
    bool m_exists = false;
    std::vector<int> m_values;
    std::vector<int> m_sorted;

    int set(int count, const int* values)
    {
        release();
        // The old mask is already gone here, so a refused call leaves the list empty.
        if (count > 0 && !values) {
            m_count = 0;
            return 0;
        }
        // A count of zero or below is kept as given without values; get reports it and lookups
        // find nothing.
        m_count = count;
        if (count > 0) {
            m_values.assign(values, values + count);
            m_sorted = m_values;
            std::sort(m_sorted.begin(), m_sorted.end());
            m_exists = true;
        }
        return 1;
    }

    int get(int& count, int*& values) const
    {
        count = m_count;
        if (m_count >= 1) {
            // The caller owns this array and frees it with delete[]; for an empty mask `values` is
            // left untouched.
            values = new int[m_values.size()];
            std::copy(m_values.begin(), m_values.end(), values);
        }
        return 1;
    }

    bool contains(int value) const
    {
        return m_count >= 1 && std::binary_search(m_sorted.begin(), m_sorted.end(), value);
    }

    void release()
    {
        if (m_exists)
            m_count = 0;
        m_exists = false;
        // Swapping with an empty vector gives the memory back, which clear() would not.
        std::vector<int>().swap(m_values);
        std::vector<int>().swap(m_sorted);
    }
};

MaskList& typeMask()
{
    static MaskList mask;
    return mask;
}

MaskList& deMask()
{
    static MaskList mask;
    return mask;
}

} // namespace

int api_iges_mask_entities(int count, const int* types)
{
    return typeMask().set(count, types);
}

int api_iges_mask_entities_with_DE(int count, const int* dePointers)
{
    return deMask().set(count, dePointers);
}

int api_iges_get_mask_entities(int& count, int*& types)
{
    return typeMask().get(count, types);
}

int api_iges_get_mask_entities_with_DE(int& count, int*& dePointers)
{
    return deMask().get(count, dePointers);
}

bool iges_typeMaskContains(int type)
{
    return typeMask().contains(type);
}

bool iges_deMaskContains(int dePointer)
{
    return deMask().contains(dePointer);
}

bool iges_typeMaskIsEmpty()
{
    return typeMask().m_count < 1;
}

bool iges_deMaskIsEmpty()
{
    return deMask().m_count < 1;
}

void iges_releaseMaskLists()
{
    typeMask().release();
    deMask().release();
}
