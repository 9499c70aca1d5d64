// Circular arc entity, type 100 (form 0).
//
// An arc of a circle in the plane z = ZT of its definition space, running counter-clockwise
// about its centre from the start point to the end point. Its parameter is the angle in
// radians about the centre.
//
// Parameters (index, name, type, meaning):
//   1     ZT       real   height of the arc's plane
//   2-3   X1 Y1    real   centre
//   4-5   X2 Y2    real   start point
//   6-7   X3 Y3    real   end point
// Absent parameters read as 0.0; no record is refused once it can be opened (the end point is
// not tested for lying on the circle). The radius is the distance from the centre to the start
// point; the start and end angles are those of the start and end points about the centre, the
// end angle raised by 2 pi when it does not exceed the start angle, so that coinciding start
// and end points give a full circle. Radius and angles are not written.
//
// The helpers after the class serve the planar curves that are placed like the arc (the conic
// arc 104 as well): a plane point walked as two reals, the common composition of a
// transformation into the curve's own, and the reflection that reverses such a curve.
#pragma once

#include "iges_curve.h"
#include "iges_genpoint.h"

class iges_arc_100;

/// Handle on a circular arc entity.
class iges_arc_100Handle : public iges_handle<iges_arc_100> {
public:
    using iges_handle::iges_handle;
};

/// The circular arc entity (type 100).
class iges_arc_100 : public iges_curve {
public:
    /// The IGES type number.
    static constexpr int kType = 100;

    /// Points unset, ZT, radius and angles 0.0; not valid.
    iges_arc_100();
    /// Reads the arc of entry DE (see the parameter table above).
    iges_arc_100(int DE, iges_scan& scan);
    /// An arc through the given points: radius and angles derived as when reading; the
    /// transformation object is shared (none for an empty handle); valid.
    iges_arc_100(const iges_genpoint2& centre, const iges_genpoint2& start,
                 const iges_genpoint2& end, double zt, iges_xform_124Handle transform);
    /// A full circle about `centre`: start angle 0, end angle 2 pi, the start and end points
    /// unset until setStartPoint(double) and setEndPoint(double) place them; the transformation
    /// object is shared; valid.
    iges_arc_100(const iges_genpoint2& centre, double zt, double radius,
                 iges_xform_124Handle transform);
    /// Default directory entry; geometry and the valid flag copied; a new copy of the source's
    /// transformation (none when it has none); no colour definition.
    iges_arc_100(const iges_arc_100& other);
    ~iges_arc_100() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: "100", ZT and the three points, ";".
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Composes `transform` into the arc's own transformation (a copy of it with scale 1 when
    /// the arc has none); then, when its scale s is not 1, ZT, the radius and the three points
    /// are multiplied by s. The angles stay.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// A new arc made by the copy constructor.
    iges_entityHandle copy() override;

    iges_genpoint2 getCenter() const { return m_centre; }
    iges_genpoint2 getStart() const { return m_start; }
    iges_genpoint2 getEnd() const { return m_end; }
    double getZ() const { return m_zt; }
    /// Replaces the start angle only; the points stay.
    void setStartParam(double angle) { m_startAngle = angle; }
    /// Replaces the end angle only; the points stay.
    void setEndParam(double angle) { m_endAngle = angle; }

    /// (x, y) of the start point at z = ZT, in the definition space.
    iges_genpoint3 getStartPoint() const override;
    /// (x, y) of the end point at z = ZT, in the definition space.
    iges_genpoint3 getEndPoint() const override;
    double getStartParam() const override { return m_startAngle; }
    double getEndParam() const override { return m_endAngle; }
    /// The start point becomes centre + radius (cos t, sin t) and the start angle t.
    void setStartPoint(double t) override;
    /// Not supported for arcs: reports an assertion failure (after the host's abort test),
    /// then stores x and y of `point` as the start point and an angle taken from the point's
    /// own coordinates, which callers do not rely on.
    void setStartPoint(const iges_genpoint3& point) override;
    /// The end point becomes centre + radius (cos t, sin t) and the end angle t.
    void setEndPoint(double t) override;
    /// Not supported for arcs; as setStartPoint(const iges_genpoint3&) for the end.
    void setEndPoint(const iges_genpoint3& point) override;
    /// The copy constructor, in a curve handle.
    iges_curveHandle make_copy() const override;
    /// Reverses the direction and keeps the arc where it is in the space of its holder: the
    /// transformation gets the reflection Q that exchanges x and y and negates z (a new matrix
    /// Q when the arc has none), and the data are mirrored by Q to match (centre, start and end
    /// with x and y exchanged, ZT negated), start and end exchanged. The angles follow the
    /// mirrored points (pi/2 minus the former end and start angles, moved by whole turns so
    /// that the start lies in (-pi, pi]); the radius stays.
    void reverse() override;

private:
    /// Self: iges_arc_100 or const iges_arc_100; V: iges_paramIn, iges_refWriter or
    /// iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v);

    /// Radius and angles from the three points.
    void deriveFromPoints();

    double m_zt = 0.0;
    iges_genpoint2 m_centre;
    iges_genpoint2 m_start;
    iges_genpoint2 m_end;
    double m_radius = 0.0;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
};

/// A plane point held by value, walked as two real parameters, x then y: read into `point`
/// by iges_paramIn, passed to the writing visitors otherwise.
template <class V, class P>
void iges_walkXY(V& v, P& point)
{
    if constexpr (V::reading) {
        double x = 0.0;
        double y = 0.0;
        v.real(x);
        v.real(y);
        point = iges_genpoint2(x, y);
    } else {
        v.real(point.x());
        v.real(point.y());
    }
}

template <class Self, class V>
void iges_arc_100::walk(Self& s, V& v)
{
    v.real(s.m_zt);            // 1 ZT
    iges_walkXY(v, s.m_centre); // 2-3 X1 Y1
    iges_walkXY(v, s.m_start);  // 4-5 X2 Y2
    iges_walkXY(v, s.m_end);    // 6-7 X3 Y3
}

/// Adds the reflection Q (rows 0 1 0 0 / 1 0 0 0 / 0 0 -1 0) on the right of the entity's
/// transformation (iges_xform_124::reverse), or makes Q its transformation when it has none.
void iges_addReflection(iges_entity& entity);

/// The plane point mirrored by Q: (y, x).
iges_genpoint2 iges_swapXY(const iges_genpoint2& point);
