// Offset curve entity, type 130: a curve offset from a base curve, in the plane of the given
// normal, by a distance that is uniform, varies linearly or follows a function curve.
//
// Parameters (index, name, type, meaning):
//   1    BASE   pointer  the base curve (through iges_readCurve, shared with other referrers)
//   2    FLAG   int      1 uniform, 2 varying linearly, 3 given by the function curve
//   3    DEF    pointer  the distance function curve; 0 for none
//   4    NDIM   int      the coordinate of the function curve that gives the distance
//   5    TT     int      taper: 1 function of arc length, 2 function of parameter
//   6    D1     real     first distance
//   7    TD1    real     parameter of D1
//   8    D2     real     second distance
//   9    TD2    real     parameter of D2
//   10-12 VX VY VZ real  normal of the plane of offset
//   13   TT1    real     start of the offset curve's parameter range
//   14   TT2    real     end of it
// No value is tested: a flag outside 1 to 3, a base curve that cannot be read (a pointer to
// an entry that is not a curve, an invalid curve, or the offset curve itself) or a missing
// function curve still give a valid entity, which holds an empty handle there. Absent reals
// read as 0.0. A pointer written for a missing or unwritten curve is 0.
//
// The curve operations answer those of the base curve (the offset is not applied); without a
// base curve the points are the unset point and the parameters 0.0.
#pragma once

#include "iges_curve.h"
#include "iges_factories.h"
#include "iges_genpoint.h"

class iges_offsetcrv_130;

/// Handle on an offset curve.
class iges_offsetcrv_130Handle : public iges_handle<iges_offsetcrv_130> {
public:
    using iges_handle::iges_handle;
};

/// The offset curve entity (type 130).
class iges_offsetcrv_130 : public iges_curve {
public:
    /// The IGES type number.
    static constexpr int kType = 130;

    /// No base or function curve, every value 0; not valid.
    iges_offsetcrv_130();
    /// Reads the offset curve of entry DE (see the parameter table above).
    iges_offsetcrv_130(int DE, iges_scan& scan);
    /// Default directory entry; the base and function curves each replaced by their own
    /// make_copy (an empty one stays empty); flags, distances, parameters and normal copied; a
    /// new copy of the transformation (none when the source has none); no colour definition;
    /// the valid flag copied.
    iges_offsetcrv_130(const iges_offsetcrv_130& other);
    ~iges_offsetcrv_130() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: the base and function curves first, then the record.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Composes `transform` into the curve's own transformation (a copy of it with scale 1
    /// when the curve has none, else iges_xform_124::apply(transform, false)); then, when its
    /// scale s is not 1, D1 and D2 are multiplied by s. The base and function curves, the
    /// normal and the parameters stay.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// The copy constructor, in an entity handle.
    iges_entityHandle copy() override;

    /// The base curve's start point; the unset point without a base curve.
    iges_genpoint3 getStartPoint() const override;
    /// The base curve's end point; the unset point without a base curve.
    iges_genpoint3 getEndPoint() const override;
    /// The base curve's start parameter; 0.0 without a base curve.
    double getStartParam() const override;
    /// The base curve's end parameter; 0.0 without a base curve.
    double getEndParam() const override;
    void setStartPoint(double) override {}
    void setStartPoint(const iges_genpoint3&) override {}
    void setEndPoint(double) override {}
    void setEndPoint(const iges_genpoint3&) override {}
    /// The copy constructor, in a curve handle.
    iges_curveHandle make_copy() const override;
    /// Reverses the base curve in place (for every holder of it); nothing without one.
    void reverse() override;

    /// The base curve (shared); empty when there is none.
    iges_curveHandle getCurve() const { return m_base; }
    /// The distance function curve (shared); empty when there is none.
    iges_curveHandle getFunctionCurve() const { return m_function; }

    /// FLAG: 1 uniform, 2 linear, 3 by the function curve.
    int getFlag() const { return m_flag; }
    /// NDIM: the coordinate of the function curve that gives the distance.
    int getFunctionCoordinate() const { return m_functionCoordinate; }
    /// TT: 1 function of arc length, 2 of parameter.
    int getTaperType() const { return m_taperType; }
    double getD1() const { return m_d1; }
    double getTD1() const { return m_td1; }
    double getD2() const { return m_d2; }
    double getTD2() const { return m_td2; }
    /// VX, VY, VZ: the normal of the plane of offset.
    iges_genpoint3 getNormal() const { return m_normal; }
    /// TT1: start of the offset curve's parameter range.
    double getTT1() const { return m_tt1; }
    /// TT2: end of it.
    double getTT2() const { return m_tt2; }

private:
    /// Self: iges_offsetcrv_130 or const iges_offsetcrv_130; V: iges_paramIn, iges_refWriter
    /// or iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.ref(s.m_base, iges_readCurve);       // 1 BASE
        v.integer(s.m_flag);                   // 2 FLAG
        v.ref(s.m_function, iges_readCurve);   // 3 DEF
        v.integer(s.m_functionCoordinate);     // 4 NDIM
        v.integer(s.m_taperType);              // 5 TT
        v.real(s.m_d1);                        // 6 D1
        v.real(s.m_td1);                       // 7 TD1
        v.real(s.m_d2);                        // 8 D2
        v.real(s.m_td2);                       // 9 TD2
        v.point(s.m_normal);                   // 10-12 VX VY VZ
        v.real(s.m_tt1);                       // 13 TT1
        v.real(s.m_tt2);                       // 14 TT2
    }

    iges_curveHandle m_base;
    iges_curveHandle m_function;
    /// FLAG: 1 uniform, 2 linear, 3 by the function curve.
    int m_flag = 0;
    /// NDIM: the coordinate of the function curve that gives the distance.
    int m_functionCoordinate = 0;
    /// TT: 1 function of arc length, 2 of parameter.
    int m_taperType = 0;
    double m_d1 = 0.0;
    double m_td1 = 0.0;
    double m_d2 = 0.0;
    double m_td2 = 0.0;
    /// VX, VY, VZ.
    iges_genpoint3 m_normal{0.0, 0.0, 0.0};
    /// TT1 and TT2.
    double m_tt1 = 0.0;
    double m_tt2 = 0.0;
};
