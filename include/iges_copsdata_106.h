// Copious data entity, type 106: a list of points whose meaning the form gives. Five classes,
// one per point layout and role, share one implementation (the class template
// iges_copsdata_106 over the point type):
//
//   class                         forms               points           ZT   root after reading
//   iges_copsdata_106_form11_63   1, 11, 63           iges_genpoint2   yes  from the entry
//   iges_copsdata_106_form12      2, 12               iges_genpoint3   no   from the entry
//   iges_copsdata_106_form3_13    13                  iges_genpoint3   no   from the entry
//   iges_copsdata_106_form20_38   20, 21, 31 to 38    iges_genpoint2   yes  always 1
//   iges_copsdata_106_form40      40                  iges_genpoint2   yes  always 0
//
// Forms 1, 2 and 11 to 13 are points or paths, 63 a closed planar curve, 20 and 21 centre
// lines, 31 to 38 section lines and 40 a witness line. The factory (iges_readCopious) picks the
// class by the form; any other form (3 among them) is not supported.
//
// Parameters (index, name, type, meaning):
//   1      IP    int    interpretation flag; kept and written back, the layout follows the form
//   2      N     int    number of points
//   planar classes (11_63, 20_38, 40):
//   3      ZT    real   common z of all points
//   4+2i   Xi Yi real   point i (i from 0)
//   form 12:
//   3+3i   Xi Yi Zi real point i
//   form 13:
//   3+6i   Xi Yi Zi real point i; the vector of the point (6 + 6i to 8 + 6i) is not kept and
//                        is written back as three empty (default) parameters
// Absent coordinates read as 0.0. N below 1 is kept as read and no point is read. A count of
// points that the record's parameters cannot hold refuses the record. Forms 1, 11, 63, 2 and 12
// refuse a record of exactly two points closer than Hb_Def::FuzzPos (in the plane for the
// planar form). A refused record leaves the entity invalid, without its transformation and
// colour, and its entry unmarked; nothing is reported.
//
// The writer writes the points held and their number as N.
//
// Points are reference-counted objects shared by an entity, its copies and the lines and
// B-spline pieces that the conversions (iges_copious_convert.h) build from it.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_curve.h"
#include "iges_genpoint.h"

#include <type_traits>

class iges_scan;

/// What distinguishes the copious-data classes while they read their record.
struct iges_copiousReading {
    /// Refuse a record of exactly two points closer than Hb_Def::FuzzPos.
    bool m_refuseTwoCoincident = false;
    /// Root flag given after a complete read; -1 keeps the flag of the directory entry.
    int m_rootAfterRead = -1;
};

/// The implementation shared by the copious-data classes: P is iges_genpoint2 (the planar
/// classes, with the common height ZT) or iges_genpoint3.
template <class P>
class iges_copsdata_106 : public iges_curve {
public:
    /// The IGES type number.
    static constexpr int kType = 106;
    /// True for the classes of points in a plane at the common height ZT.
    static constexpr bool kPlanar = std::is_same<P, iges_genpoint2>::value;
    /// Handle on one point.
    using PointHandle =
        std::conditional_t<kPlanar, iges_genpoint2Handle, iges_genpoint3Handle>;
    /// Parameters of one point in the record.
    static constexpr int kCoordinates = kPlanar ? 2 : 3;

    ~iges_copsdata_106() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: "106", IP, N, (ZT), the points; 0 for an invalid entity.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Composes `transform` into the entity's own transformation (a copy of it, scale
    /// included, when the entity has none; otherwise iges_xform_124::apply(transform, true),
    /// once per iges_curveApplyPass for an object shared with other curves). The points are
    /// not touched.
    void apply(const iges_xform_124& transform) override;
    /// Copious data never pushes its transformation down.
    void apply() override {}

    /// The first point (planar classes: its x and y with z = ZT); the unset point when there
    /// is none.
    iges_genpoint3 getStartPoint() const override;
    /// The last point, as getStartPoint.
    iges_genpoint3 getEndPoint() const override;
    double getStartParam() const override { return 0.0; }
    double getEndParam() const override { return 1.0; }
    /// Does nothing: copious data has no parameterisation.
    void setStartPoint(double) override {}
    /// Planar classes: the first point is replaced by a new point (x, y) of `point`; N and ZT
    /// stay (nothing happens without points). Spatial classes: a new point equal to `point` is
    /// inserted before the first one and N grows by 1.
    void setStartPoint(const iges_genpoint3& point) override;
    /// Does nothing.
    void setEndPoint(double) override {}
    /// As setStartPoint, at the last point (appended after it for the spatial classes).
    void setEndPoint(const iges_genpoint3& point) override;
    /// Does nothing: the order of the points never changes.
    void reverse() override {}

    /// The handle of point i (the same object); empty for i outside 0 to N - 1 or beyond the
    /// points held.
    PointHandle getPoint(int i) const;
    PointHandle operator[](int i) const { return getPoint(i); }
    /// Appends the point and adds 1 to N.
    void addPoint(PointHandle point);
    /// N: the number of points held, or the count read or given when that differs.
    int getNumPoints() const { return m_n; }
    /// Number of points actually held.
    int heldPoints() const { return m_points.Count(); }
    /// The interpretation flag IP.
    int getIP() const { return m_ip; }

    /// The common height ZT (planar classes).
    template <bool Planar = kPlanar, std::enable_if_t<Planar, int> = 0>
    double getZvalue() const
    {
        return m_zt;
    }
    template <bool Planar = kPlanar, std::enable_if_t<Planar, int> = 0>
    void setZvalue(double zt)
    {
        m_zt = zt;
    }

protected:
    /// No points, N 0; not valid.
    iges_copsdata_106();
    /// Reads the directory entry of entry DE; the class then calls readCopious.
    iges_copsdata_106(int DE, iges_scan& scan);
    /// From values: the given IP, N (not compared with the points), points and ZT; holds
    /// `transform`; valid. The form is left as it is.
    iges_copsdata_106(int ip, int n, const ZEMODynamicArray<PointHandle>& points, double zt,
                      iges_xform_124Handle transform);
    /// Member by member: the directory entry, the transformation and colour objects (shared),
    /// IP, N, ZT and the point handles (the point objects shared).
    iges_copsdata_106(const iges_copsdata_106& other);
    /// The copy of the copy constructors of the classes 11_63, 12, 20_38 and 40: the default
    /// directory entry; IP and ZT copied; every point held by `other` appended (the point
    /// objects shared); a new copy of `other`'s transformation (none when it has none); no
    /// colour definition; the valid flag copied.
    struct FreshCopy {};
    iges_copsdata_106(const iges_copsdata_106& other, FreshCopy);

    /// Reads the parameter record; see the table at the top of this header.
    void readCopious(iges_scan& scan, const iges_copiousReading& how);

    /// Self: iges_copsdata_106 or const iges_copsdata_106; V: iges_paramIn, iges_refWriter or
    /// iges_paramOut. `unkept` parameters follow each point. Reading stops before the points
    /// when N is below 1 or the record cannot hold N points.
    template <class Self, class V>
    static void walk(Self& s, V& v, int unkept);

    /// Parameters that follow each point in the record of this class.
    virtual int unkeptPerPoint() const { return 0; }

    int m_ip = 0;
    int m_n = 0;
    ZEMODynamicArray<PointHandle> m_points;
    /// Used by the planar classes only.
    double m_zt = 0.0;
};

extern template class iges_copsdata_106<iges_genpoint2>;
extern template class iges_copsdata_106<iges_genpoint3>;

class iges_copsdata_106_form11_63;
class iges_copsdata_106_form12;
class iges_copsdata_106_form3_13;
class iges_copsdata_106_form20_38;
class iges_copsdata_106_form40;

/// Handle on copious data of forms 1, 11 and 63.
class iges_copsdata_106_form11_63Handle : public iges_handle<iges_copsdata_106_form11_63> {
public:
    using iges_handle::iges_handle;
};
/// Handle on copious data of forms 2 and 12.
class iges_copsdata_106_form12Handle : public iges_handle<iges_copsdata_106_form12> {
public:
    using iges_handle::iges_handle;
};
/// Handle on copious data of form 13.
class iges_copsdata_106_form3_13Handle : public iges_handle<iges_copsdata_106_form3_13> {
public:
    using iges_handle::iges_handle;
};
/// Handle on copious data of forms 20, 21 and 31 to 38.
class iges_copsdata_106_form20_38Handle : public iges_handle<iges_copsdata_106_form20_38> {
public:
    using iges_handle::iges_handle;
};
/// Handle on copious data of form 40.
class iges_copsdata_106_form40Handle : public iges_handle<iges_copsdata_106_form40> {
public:
    using iges_handle::iges_handle;
};

/// Points (form 1), a path (11) or a closed curve (63) in a plane at the common height ZT.
class iges_copsdata_106_form11_63 : public iges_copsdata_106<iges_genpoint2> {
public:
    /// No points; not valid.
    iges_copsdata_106_form11_63() = default;
    /// Reads the entity of entry DE; two points closer than Hb_Def::FuzzPos refuse it.
    iges_copsdata_106_form11_63(int DE, iges_scan& scan);
    /// From values (see iges_copsdata_106); the form stays 0 until the caller sets it.
    iges_copsdata_106_form11_63(int ip, int n, ZEMODynamicArray<iges_genpoint2Handle> points,
                                double zt, iges_xform_124Handle transform);
    /// Default directory entry, shared points, a new copy of the transformation, no colour.
    iges_copsdata_106_form11_63(const iges_copsdata_106_form11_63& other);
    ~iges_copsdata_106_form11_63() override;

    iges_entityHandle copy() override;
    iges_curveHandle make_copy() const override;
};

/// Points (form 2) or a path (form 12) in space.
class iges_copsdata_106_form12 : public iges_copsdata_106<iges_genpoint3> {
public:
    /// No points; not valid.
    iges_copsdata_106_form12() = default;
    /// Reads the entity of entry DE; two points closer than Hb_Def::FuzzPos refuse it.
    iges_copsdata_106_form12(int DE, iges_scan& scan);
    /// From values (see iges_copsdata_106); the form becomes 12.
    iges_copsdata_106_form12(int ip, int n, ZEMODynamicArray<iges_genpoint3Handle> points,
                             iges_xform_124Handle transform);
    /// Default directory entry, shared points, a new copy of the transformation, no colour.
    iges_copsdata_106_form12(const iges_copsdata_106_form12& other);
    ~iges_copsdata_106_form12() override;

    using iges_copsdata_106::apply;
    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own the distinct point objects take M; with one, M is composed into it
    /// and they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    iges_entityHandle copy() override;
    iges_curveHandle make_copy() const override;
};

/// A path in space with a vector at each point (form 13); the vectors are not kept.
class iges_copsdata_106_form3_13 : public iges_copsdata_106<iges_genpoint3> {
public:
    /// No points; not valid.
    iges_copsdata_106_form3_13() = default;
    /// Reads the entity of entry DE.
    iges_copsdata_106_form3_13(int DE, iges_scan& scan);
    /// Member by member: directory entry, transformation and colour shared, IP, N, points.
    iges_copsdata_106_form3_13(const iges_copsdata_106_form3_13& other);
    ~iges_copsdata_106_form3_13() override;

    iges_entityHandle copy() override;
    iges_curveHandle make_copy() const override;

protected:
    int unkeptPerPoint() const override { return 3; }
};

/// Centre lines (forms 20, 21) and section lines (31 to 38); a root after reading.
class iges_copsdata_106_form20_38 : public iges_copsdata_106<iges_genpoint2> {
public:
    /// No points; not valid.
    iges_copsdata_106_form20_38() = default;
    /// Reads the entity of entry DE; its root flag becomes 1.
    iges_copsdata_106_form20_38(int DE, iges_scan& scan);
    /// From values (see iges_copsdata_106); the form stays 0 until the caller sets it.
    iges_copsdata_106_form20_38(int ip, int n, ZEMODynamicArray<iges_genpoint2Handle> points,
                                double zt, iges_xform_124Handle transform);
    /// Default directory entry, shared points, a new copy of the transformation, no colour.
    iges_copsdata_106_form20_38(const iges_copsdata_106_form20_38& other);
    ~iges_copsdata_106_form20_38() override;

    iges_entityHandle copy() override;
    iges_curveHandle make_copy() const override;
};

/// A witness line (form 40); never a root after reading.
class iges_copsdata_106_form40 : public iges_copsdata_106<iges_genpoint2> {
public:
    /// No points; not valid.
    iges_copsdata_106_form40() = default;
    /// Reads the entity of entry DE; its root flag becomes 0.
    iges_copsdata_106_form40(int DE, iges_scan& scan);
    /// From values (see iges_copsdata_106); the form stays 0 until the caller sets it.
    iges_copsdata_106_form40(int ip, int n, ZEMODynamicArray<iges_genpoint2Handle> points,
                             double zt, iges_xform_124Handle transform);
    /// Default directory entry, shared points, a new copy of the transformation, no colour.
    iges_copsdata_106_form40(const iges_copsdata_106_form40& other);
    ~iges_copsdata_106_form40() override;

    iges_entityHandle copy() override;
    iges_curveHandle make_copy() const override;
};
