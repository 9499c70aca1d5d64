// The registry of entity types: rows by type number.
#include "iges_entity_registry.h"

#include <algorithm>
#include <map>

namespace {

/// The rows, by type. A function-local object, so that rows added by static objects of other
/// source files find it built whatever the order in which the library's objects start.
std::map<int, std::vector<iges_entityType>>& table()
{
    static std::map<int, std::vector<iges_entityType>> rows;
    return rows;
}

// An empty form list covers all forms, so it overlaps with anything. Otherwise one common form is
// enough: {1, 7} and {7, 14} overlap at 7.
bool sharesForm(const iges_entityType& a, const iges_entityType& b)
{
    if (a.m_forms.empty() || b.m_forms.empty())
        return true;
    for (int form : a.m_forms)
        if (b.readsForm(form))
            return true;
    return false;
}

} // namespace

bool iges_entityType::readsForm(int form) const
{
    return m_forms.empty() || std::find(m_forms.begin(), m_forms.end(), form) != m_forms.end();
}

// Rows of one type never overlap in form, because an overlapping older row is dropped whole:
// adding {7} over {1, 7} leaves form 1 without a row. The change can invalidate pointers that find
// and findType returned for this type.
void iges_entityRegistry::add(const iges_entityType& row)
{
    std::vector<iges_entityType>& rows = table()[row.m_type];
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const iges_entityType& old) { return sharesForm(old, row); }),
               rows.end());
    rows.push_back(row);
}

void iges_entityRegistry::remove(int type)
{
    table().erase(type);
}

// The result points into the table, so use it before the type's rows are next added to or removed.
const iges_entityType* iges_entityRegistry::find(int type, int form)
{
    auto it = table().find(type);
    if (it == table().end())
        return nullptr;
    for (const iges_entityType& row : it->second)
        if (row.readsForm(form))
            return &row;
    return nullptr;
}

// Takes the earliest remaining row whatever its forms, so it suits types for which selectsByForm
// is false.
const iges_entityType* iges_entityRegistry::findType(int type)
{
    auto it = table().find(type);
    if (it == table().end() || it->second.empty())
        return nullptr;
    return &it->second.front();
}

bool iges_entityRegistry::selectsByForm(int type)
{
    auto it = table().find(type);
    if (it == table().end())
        return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [](const iges_entityType& row) { return !row.m_forms.empty(); });
}

// The rows are copied, so later registry changes do not affect the result.
std::vector<iges_entityType> iges_entityRegistry::rowsOf(int type)
{
    auto it = table().find(type);
    return it == table().end() ? std::vector<iges_entityType>() : it->second;
}

std::vector<iges_entityType> iges_entityRegistry::rows()
{
    std::vector<iges_entityType> all;
    // The map yields types in ascending order, and rows within a type keep the order they were
    // added.
    for (const auto& entry : table())
        all.insert(all.end(), entry.second.begin(), entry.second.end());
    return all;
}
