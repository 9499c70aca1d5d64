// Sectioned area entity, type 230: a boundary curve with island curves, filled with a
// pattern.
//
// Parameters (index, name, type, meaning):
//   1           PTR    pointer  exterior boundary curve
//   2           PTRN   int      fill pattern code
//   3-5         PX PY PZ real   point through which the pattern passes
//   6           D      real     distance between the pattern lines
//   7           A      real     angle of the pattern lines, as read
//   8           N      int      number of islands
//   9 to 8 + N  PTRI   pointer  island boundary curves, in file order
// Absent parameters read as 0 or 0.0. A count N that the record's parameters cannot hold
// refuses the record (the area stays invalid with no islands, nothing is reported); a negative
// N is kept as read and gives no islands.
//
// The exterior curve and the islands come from the curve factory (iges_readCurve); an island
// pointer of 0, or one to anything but a curve, takes its place in the island array as an
// empty handle. An area that has been read is valid and root.
//
// The translator never builds sectioned areas: the annotation dispatcher reports an entry of
// type 230 with message 832 and sends nothing to the host. An area is never written: its
// writer answers 1.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_curve.h"
#include "iges_entity.h"

class iges_sectionarea_230;

/// Handle on a sectioned area.
class iges_sectionarea_230Handle : public iges_handle<iges_sectionarea_230> {
public:
    using iges_handle::iges_handle;
};

/// The sectioned area entity (type 230).
class iges_sectionarea_230 : public iges_entity {
public:
    static constexpr int kType = 230;

    /// No curves, numbers 0; not valid.
    iges_sectionarea_230();
    /// Reads the area of entry DE (see the parameter table above).
    iges_sectionarea_230(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags, the counts and the numbers, and shares the
    /// exterior curve and the islands by handle.
    iges_sectionarea_230(const iges_sectionarea_230& other) = default;
    ~iges_sectionarea_230() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// An area is never written: nothing happens; answers 1.
    int write_to_iges_file(FILE*, FILE*) override { return 1; }
    int convert() override { return 1; }
    /// See iges_applyAnnotationTransform (iges_gennote_212.h).
    void apply(const iges_xform_124& transform) override;
    void apply() override {}

    iges_curveHandle exteriorCrv() const { return m_exterior; }
    int getPatternCode() const { return m_pattern; }
    /// The point through which the pattern passes.
    double x() const { return m_x; }
    double y() const { return m_y; }
    double z() const { return m_z; }
    /// Distance between the pattern lines.
    double distance() const { return m_distance; }
    /// Angle of the pattern lines, as read.
    double sectionAngle() const { return m_angle; }
    /// N, as read.
    int numIslandsCrvs() const { return m_islandCount; }
    /// Island i (from 0); an empty handle for i outside the islands held.
    iges_curveHandle getIsland(int i) const;

private:
    iges_curveHandle m_exterior;
    int m_pattern = 0;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    double m_distance = 0.0;
    double m_angle = 0.0;
    int m_islandCount = 0;
    ZEMODynamicArray<iges_curveHandle> m_islands;
};
