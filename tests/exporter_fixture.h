// The bodies of a fixture file as the stand-in host sees them: a reader document's B-rep
// exporter whose body rows answer the bodies a read builds of the file's roots.
#pragma once

#include "IGES_DocumentTag.h"
#include "ZEMOFilePath.h"
#include "ZEMOIgesBRepExporter.h"
#include "body_walk.h"
#include "iges_api_read.h"
#include "iges_file_builder.h"
#include "temp_files.h"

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
/// (FixtureExporter or a class derived from it that changes some rows).
template <class Exporter = FixtureExporter>
class ExporterWalk {
public:
    explicit ExporterWalk(const IgesFileBuilder& b) { read(b.write(m_dir)); }
    explicit ExporterWalk(const std::string& path) { read(path); }
    ~ExporterWalk()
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

private:
    void read(const std::string& path)
    {
        ZEMODynamicArray<iges_entityHandle> roots;
        int count = 0;
        if (api_iges_read(ZEMOFilePath(path), nullptr, 0, count, roots) == 1) {
            exporter.bodies = kiges_buildBodies(roots);
            result = 0;
        }
    }
    TempDir m_dir;
    IGES_DocumentTag m_document{true, false};

public:
    Exporter exporter{m_document};
    int result = -1;
};

} // namespace kiges_test
