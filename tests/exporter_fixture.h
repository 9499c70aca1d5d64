// The bodies of a small IGES file behind a reader document's B-rep exporter, as the host sees
// them after a read: the file is read, its roots become bodies as a read builds them, and the
// exporter answers those bodies through its body rows.
#pragma once

#include "IGES_BodyTag.h"
#include "IGES_Def.h"
#include "IGES_DocumentTag.h"
#include "ZEMOFilePath.h"
#include "ZEMOIgesBRepExporter.h"
#include "body_walk.h"
#include "iges_api_read.h"
#include "iges_file_builder.h"
#include "temp_files.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kiges_test {

/// The reader's exporter over bodies built from the roots of a file as a read builds them; its
/// body rows answer those bodies, every other row is the reader's.
class FixtureExporter : public ZEMOIgesBRepExporter {
public:
    using ZEMOIgesBRepExporter::ZEMOIgesBRepExporter;
    int NumberOfBodies() override { return static_cast<int>(bodies.size()); }
    void* BodyAt(int i) override
    {
        return i >= 0 && i < NumberOfBodies() ? static_cast<IGES_EntityTag*>(bodies[static_cast<std::size_t>(i)].body.get()) : nullptr;
    }
    std::vector<kiges_Body> bodies;
};

/// The bodies of the file `b` (or of the file at `path`) behind a reader document's exporter
/// of type `Exporter` (a FixtureExporter or a class derived from it).
template <class Exporter>
class BasicWalk {
public:
    explicit BasicWalk(const kiges_test::IgesFileBuilder& b) { read(b.write(m_dir)); }
    explicit BasicWalk(const std::string& path) { read(path); }
    ~BasicWalk()
    {
        for (kiges_Body& b : exporter.bodies)
            b.body->release();
    }
    /// The body made of the root of directory entry `de`; null when there is none.
    void* bodyOf(int de)
    {
        for (int i = 0; i < exporter.NumberOfBodies(); ++i)
            if (exporter.bodies[static_cast<std::size_t>(i)].source->DE_line() == de)
                return exporter.BodyAt(i);
        return nullptr;
    }
    /// Adds one body made of the roots at `indices` (0-based, in file order), as a read makes
    /// one body of several solids, and answers it.
    void* joined(const std::vector<int>& indices)
    {
        ZEMODynamicArray<iges_entityHandle> entities;
        for (int i : indices)
            entities.Add(m_roots[i]);
        const IGES_Def::STATUS status = IGES_Def::current_status;
        IGES_Def::current_status = IGES_Def::STATUS_READING;
        exporter.bodies.push_back({IGES_BodyTagHandle(new IGES_BodyTag(entities)), m_roots[indices[0]]});
        IGES_Def::current_status = status;
        return exporter.BodyAt(exporter.NumberOfBodies() - 1);
    }

private:
    void read(const std::string& path)
    {
        int count = 0;
        if (api_iges_read(ZEMOFilePath(path), nullptr, 0, count, m_roots) == 1) {
            exporter.bodies = kiges_buildBodies(m_roots);
            result = 0;
        }
    }
    kiges_test::TempDir m_dir;
    IGES_DocumentTag m_document{true, false};
    ZEMODynamicArray<iges_entityHandle> m_roots;

public:
    Exporter exporter{m_document};
    int result = -1;
};

using Walk = BasicWalk<FixtureExporter>;

} // namespace kiges_test
