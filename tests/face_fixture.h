// Small trimmed-surface files for the face tests: a unit-square trim on a flat 128, on a
// tabulated cylinder 122 or on a surface of revolution 120, its model-space and parameter-space
// boundaries given as composites of lines in an order the test chooses, read into roots.
#pragma once

#include "IGES_ShellTag.h"
#include "ZEMOFilePath.h"
#include "iges_api_read.h"
#include "iges_entity.h"
#include "iges_file_builder.h"
#include "temp_files.h"

#include <array>
#include <string>
#include <vector>

namespace kiges_test {

/// A file written to a temporary folder and read into its roots.
struct ReadFixture {
    explicit ReadFixture(const IgesFileBuilder& b)
    {
        IGES_ShellTag::clearSharingMaps();
        int count = 0;
        api_iges_read(ZEMOFilePath(b.write(dir)), nullptr, 0, count, roots);
    }
    ~ReadFixture() { IGES_ShellTag::clearSharingMaps(); }
    /// The root entity of directory entry `de`; empty when there is none.
    iges_entityHandle at(int de) const
    {
        for (const iges_entityHandle& r : roots)
            if (r.IsValid() && r->DE_line() == de)
                return r;
        return iges_entityHandle();
    }
    TempDir dir;
    ZEMODynamicArray<iges_entityHandle> roots;
};

/// The three coordinates as IGES reals.
inline std::string xyz(const std::array<double, 3>& p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

/// Adds a line 110 (a member) and answers its DE number.
inline int addLine(IgesFileBuilder& b, const std::array<double, 3>& a, const std::array<double, 3>& c)
{
    return b.entity(110, "110," + xyz(a) + "," + xyz(c) + ";", 0, "00010000");
}

/// Adds a composite 102 of lines through `points` (a closed polygon when the last point is the
/// first) and answers its DE number.
inline int addPolyline(IgesFileBuilder& b, const std::vector<std::array<double, 3>>& points)
{
    std::string params = "102," + std::to_string(points.size() - 1);
    std::vector<int> lines;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        lines.push_back(addLine(b, points[i], points[i + 1]));
    for (int de : lines)
        params += "," + std::to_string(de);
    return b.entity(102, params + ";", 0, "00010000");
}

/// The surfaces the trims lie on. Each maps the entity's unit square (u, v) to model space as
/// `point` says.
enum class TrimBase { Flat128, Pinched128, TabCyl122 };

/// Model-space point of (u, v) on the base: the flat 128 is (10u, 10v, 0); the pinched 128 the
/// same square with its v = 1 side collapsed to the point (5, 10, 0); the 122 (a line directrix
/// along x swept up z) is (10u, 0, 10v).
inline std::array<double, 3> basePoint(TrimBase base, double u, double v)
{
    switch (base) {
    case TrimBase::Flat128:
        return {10 * u, 10 * v, 0};
    case TrimBase::Pinched128:
        return {10 * u * (1 - v) + 5 * v, 10 * v, 0};
    default:
        return {10 * u, 0, 10 * v};
    }
}

/// Adds the base surface (a member) and answers its DE number.
inline int addBase(IgesFileBuilder& b, TrimBase base)
{
    if (base != TrimBase::TabCyl122) {
        const std::string top = base == TrimBase::Flat128 ? "0.,10.,0.,10.,10.,0." : "5.,10.,0.,5.,10.,0.";
        return b.entity(128,
                        "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.," + top +
                            ",0.,1.,0.,1.;",
                        0, "00010000");
    }
    const int directrix = addLine(b, {0, 0, 0}, {10, 0, 0});
    return b.entity(122, "122," + std::to_string(directrix) + ",0.,0.,10.;", 0, "00010000");
}

/// A 144 on `base` with one outer 142 (preference `pref`, 1: parameter space, 2: model space)
/// whose model-space boundary is the polygon of the unit square's corners `corners3D` and whose
/// parameter-space boundary the polygon of `corners2D` (corner indices 0 (0,0), 1 (1,0), 2 (1,1),
/// 3 (0,1); an index -1 repeats the previous corner, a point-like piece). Answers the 144's DE.
inline int addSquareTrim(IgesFileBuilder& b, TrimBase base, const std::vector<int>& corners3D,
                         const std::vector<int>& corners2D, int pref)
{
    static const double cu[4] = {0, 1, 1, 0};
    static const double cv[4] = {0, 0, 1, 1};
    auto polygon = [&](const std::vector<int>& corners, bool model) {
        std::vector<std::array<double, 3>> points;
        int last = 0;
        for (int c : corners) {
            const int k = c < 0 ? last : c;
            last = k;
            points.push_back(model ? basePoint(base, cu[k], cv[k]) : std::array<double, 3>{cu[k], cv[k], 0});
        }
        return points;
    };
    const int surface = addBase(b, base);
    const int model = addPolyline(b, polygon(corners3D, true));
    const int param = addPolyline(b, polygon(corners2D, false));
    const int cps = b.entity(142,
                             "142,1," + std::to_string(surface) + "," + std::to_string(param) + "," +
                                 std::to_string(model) + "," + std::to_string(pref) + ";",
                             0, "00010000");
    return b.entity(144, "144," + std::to_string(surface) + ",1,0," + std::to_string(cps) + ";");
}

} // namespace kiges_test
