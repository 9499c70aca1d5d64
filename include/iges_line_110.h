// Line entity, type 110 (form 0 segment, 1 ray, 2 unbounded line; the form is carried by the
// directory entry and written back unchanged, the class does not interpret it).
//
// Parameters (index, name, type, meaning):
//   1-3   X1 Y1 Z1   real   start point
//   4-6   X2 Y2 Z2   real   end point
// Absent coordinates read as 0.0. A coordinate beyond +-2147483647 or a line whose length is 0
// within Hb_Def::FuzzReal refuses the record (the line stays invalid, nothing is reported).
//
// The two points are reference-counted objects that a line may share with other lines (its
// copy constructor and make_copy share them; copy makes new ones): a change made in place
// through one holder (apply with a scale) is seen by all.
#pragma once

#include "iges_curve.h"
#include "iges_genpoint.h"

class iges_line_110;

/// Handle on a line entity.
class iges_line_110Handle : public iges_handle<iges_line_110> {
public:
    using iges_handle::iges_handle;
};

/// The line entity (type 110): a straight curve from a start point to an end point.
class iges_line_110 : public iges_curve {
public:
    /// The IGES type number.
    static constexpr int kType = 110;

    /// Empty point handles; not valid.
    iges_line_110();
    /// Reads the line of entry DE (see the parameter table above).
    iges_line_110(int DE, iges_scan& scan);
    /// New point objects copied from `start` and `end`; the line holds `transform` (none for
    /// null); valid.
    iges_line_110(const iges_genpoint3& start, const iges_genpoint3& end,
                  iges_xform_124* transform);
    /// Shares the point objects of `start` and `end`; the line holds `transform` (none for
    /// null); valid.
    iges_line_110(iges_genpoint3Handle start, iges_genpoint3Handle end, iges_xform_124* transform);
    /// Default directory entry; shares the source's point objects; a new copy of the source's
    /// transformation (none when it has none); no colour definition; the valid flag copied.
    iges_line_110(const iges_line_110& other);
    ~iges_line_110() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer; 0 also when either point handle is empty.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Composes `transform` into the line's own transformation (a copy of it with scale 1 when
    /// the line has none); then, when its scale s is not 1, both points are scaled by s.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// A new valid line with new copies of both points and of the transformation; default
    /// directory entry, no colour definition.
    iges_entityHandle copy() override;

    /// A copy of the start point; the unset point when there is none.
    iges_genpoint3 getStartPoint() const override;
    /// A copy of the end point; the unset point when there is none.
    iges_genpoint3 getEndPoint() const override;
    double getStartParam() const override { return 0.0; }
    double getEndParam() const override { return 1.0; }
    /// Does nothing: a line has no parameterisation of its own.
    void setStartPoint(double) override {}
    /// The start becomes a new point object copied from `point` (other holders of the old one
    /// keep it).
    void setStartPoint(const iges_genpoint3& point) override;
    /// Does nothing: a line has no parameterisation of its own.
    void setEndPoint(double) override {}
    /// The end becomes a new point object copied from `point`.
    void setEndPoint(const iges_genpoint3& point) override;
    /// The copy constructor, in a curve handle (the copy shares the points).
    iges_curveHandle make_copy() const override;
    /// Exchanges the start and end points (the point objects are unchanged).
    void reverse() override;

private:
    /// Self: iges_line_110 or const iges_line_110; V: iges_paramIn, iges_refWriter or
    /// iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.point(s.m_start); // 1-3 X1 Y1 Z1
        v.point(s.m_end);   // 4-6 X2 Y2 Z2
    }

    /// The record read is a line: coordinates in range and a length above the tolerance.
    bool acceptable() const;

    iges_genpoint3Handle m_start;
    iges_genpoint3Handle m_end;
};
