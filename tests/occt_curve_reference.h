// Open CASCADE's view of an IGES file's curves and surfaces, behind an interface free of its
// headers (its Handle macro clashes with the host stand-in's names): the shape its reader
// transfers from an entity, and the distance of points from it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

class TopoDS_Shape;

namespace kiges_test {

class OcctCurveFile {
public:
    /// Reads the file with Open CASCADE's IGES reader; ok() tells whether it could.
    explicit OcctCurveFile(const std::string& path);
    ~OcctCurveFile();
    bool ok() const;
    /// Millimetres per unit of the file (Open CASCADE's shapes are in millimetres).
    double unitFactor() const;
    /// The largest distance of `points` (millimetres) from the shape transferred from the
    /// entity of directory entry `de`; false when nothing could be transferred.
    bool worstDistance(int de, const std::vector<std::array<double, 3>>& points, double& worst);
    /// The same for a surface entity, by projection onto the untrimmed surfaces of the faces
    /// transferred from it (the distance to the faces themselves where no projection exists).
    bool worstSurfaceDistance(int de, const std::vector<std::array<double, 3>>& points, double& worst);

private:
    /// The shape transferred from the entity of directory entry `de`; null when none.
    bool transfer(int de, TopoDS_Shape& shape);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kiges_test
