// Fixture pieces shared by the group 402 and the subfigure 308/408 tests: two line records,
// a scanned file with its entity cache, and the DE numbers of a member list.
#pragma once

#include "entity_fixture.h"
#include "iges_file_builder.h"
#include "iges_scan.h"

#include <vector>

namespace kiges_test {

/// Line (0,0,0)-(1,0,0).
inline constexpr char kAssemblyLineA[] = "110,0.,0.,0.,1.,0.,0.;";
/// Line (0,0,0)-(0,1,0).
inline constexpr char kAssemblyLineB[] = "110,0.,0.,0.,0.,1.,0.;";

/// A scanned fixture with its entity cache, as the read driver has it.
class CachedFixture {
public:
    explicit CachedFixture(const IgesFileBuilder& builder) : m_file(builder)
    {
        m_file.scan().create_entity_table();
    }
    iges_scan& scan() { return m_file.scan(); }

private:
    ScannedFixture m_file;
};

/// The DE numbers of the members of a group or a subfigure definition, in list order.
template <class MemberList>
std::vector<int> memberDEs(const MemberList& list)
{
    std::vector<int> numbers;
    for (int i = 0; i < list.count(); ++i)
        numbers.push_back(list.get_entity(i)->DE_line());
    return numbers;
}

} // namespace kiges_test
