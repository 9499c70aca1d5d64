// Helpers the surface tests share: the parameter bounds of a surface, a fixture file of a
// test's member entries followed by the entry under test, and a round trip through the writer.
#pragma once

#include "entity_fixture.h"
#include "iges_file_builder.h"
#include "iges_scan.h"
#include "iges_surface.h"
#include "scan_fixture.h"

#include <initializer_list>
#include <vector>

namespace kiges_test {

/// uMin, uMax, vMin, vMax of `s`, each -99 where left unset.
inline std::vector<double> bounds(iges_surface& s)
{
    std::vector<double> b(4, -99.0);
    s.getBounds(&b[0], &b[1], &b[2], &b[3]);
    return b;
}

/// A fixture of the members `AddMembers` adds and `under` after them (and `more` after it),
/// scanned with its entity cache.
template <void (*AddMembers)(IgesFileBuilder&)>
struct MembersFixture {
    explicit MembersFixture(const Entity& under, const std::vector<Entity>& more = {})
        : file(build(under, more))
    {
        file.scan().create_entity_table();
    }
    static IgesFileBuilder build(const Entity& under, const std::vector<Entity>& more)
    {
        IgesFileBuilder b;
        AddMembers(b);
        b.entity(under);
        for (const Entity& e : more)
            b.entity(e);
        return b;
    }
    iges_scan& scan() { return file.scan(); }
    ScannedFixture file;
};

/// Reads the entries `des` of `b` as new T objects (each valid) and writes them all into one
/// session; then reads each back from the written file (valid again) and calls
/// `check(second, first)` with the entity read back and the handle on the one written.
template <class T, class H, class Check>
void roundTrip(const IgesFileBuilder& b, std::initializer_list<int> des, Check check)
{
    ScannedFixture file(b);
    file.scan().create_entity_table();
    EntityWriteSession session;
    std::vector<H> written;
    for (int de : des) {
        H s(new T(de, file.scan()));
        ASSERT_TRUE(s->is_Valid());
        ASSERT_EQ(s->write_to_iges_file(session.de(), session.pd()), 1);
        written.push_back(s);
    }
    ScannedFixture again(session.fileText());
    again.scan().create_entity_table();
    for (const H& first : written) {
        SCOPED_TRACE(first->DE_line());
        T second(first->DE_line(), again.scan());
        ASSERT_TRUE(second.is_Valid());
        check(second, first);
    }
}

} // namespace kiges_test
