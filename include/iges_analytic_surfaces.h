// Analytic surfaces, types 190 to 198: plane surface 190, right circular cylindrical surface
// 192, right circular conical surface 194, spherical surface 196, toroidal surface 198.
//
// Forms: 0 unparametrised (no reference direction; for the sphere no axis either); 1
// parametrised. Every form other than exactly 1 reads as form 0; the form is written as held.
//
// Parameters (index, name, type, meaning):
//   190  1 LOCATION ptr (116)  2 NORMAL ptr (123)  3 REFDIR ptr (123, form 1)
//   192  1 LOCATION ptr (116)  2 AXIS ptr (123)    3 RADIUS real  4 REFDIR ptr (123, form 1)
//   194  1 LOCATION ptr (116)  2 AXIS ptr (123)    3 RADIUS real  4 SANG real
//        5 REFDIR ptr (123, form 1)
//   196  1 LOCATION ptr (116, the centre)          2 RADIUS real  3 AXIS ptr (123, form 1)
//        4 REFDIR ptr (123, form 1)
//   198  1 LOCATION ptr (116, the centre)          2 AXIS ptr (123)  3 MAJRAD real
//        4 MINRAD real  5 REFDIR ptr (123, form 1)
// Absent reals read as 0.0. Radii and angles are not checked: zero, negative or
// inconsistent values stay as read. The cone's semi-angle is kept as read, except that with
// the read option ir_read_for_AutoCAD it is taken from degrees to radians.
//
// The point and direction members are entities of their own (116 and 123) that the surface
// builds as new objects from their entries, never through the entity cache; each surface that
// names a point builds its own. A surface is valid only when every member its form needs is
// there, every member it holds was read completely, and every direction it holds has a length
// above Hb_Def::FuzzReal: a pointer outside the Directory Entry section (message 824), to an
// entry of another type or to a record that cannot be read leaves the surface invalid.
//
// Writing puts the members first, in parameter order; a reference direction (and the sphere's
// axis) is written whenever the surface holds one.
#pragma once

#include "iges_direction_123.h"
#include "iges_point_116.h"
#include "iges_surface.h"

class iges_analytic_surface;
class iges_planesurf_190;
class iges_cylsurf_192;
class iges_conesurf_194;
class iges_sphsurf_196;
class iges_torsurf_198;

/// Handle on any analytic surface.
class iges_analytic_surfaceHandle : public iges_handle<iges_analytic_surface> {
public:
    using iges_handle::iges_handle;
};
/// Handle on a plane surface.
class iges_planesurf_190Handle : public iges_handle<iges_planesurf_190> {
public:
    using iges_handle::iges_handle;
};
/// Handle on a right circular cylindrical surface.
class iges_cylsurf_192Handle : public iges_handle<iges_cylsurf_192> {
public:
    using iges_handle::iges_handle;
};
/// Handle on a right circular conical surface.
class iges_conesurf_194Handle : public iges_handle<iges_conesurf_194> {
public:
    using iges_handle::iges_handle;
};
/// Handle on a spherical surface.
class iges_sphsurf_196Handle : public iges_handle<iges_sphsurf_196> {
public:
    using iges_handle::iges_handle;
};
/// Handle on a toroidal surface.
class iges_torsurf_198Handle : public iges_handle<iges_torsurf_198> {
public:
    using iges_handle::iges_handle;
};

/// What the five analytic surfaces share: a location (or centre) point, an axis (the normal of
/// the plane surface) and a reference direction, their reading, writing and transformation.
class iges_analytic_surface : public iges_surface {
public:
    /// Copies the directory entry, the flags and the values; shares the transformation, the
    /// colour definition and the point and direction members.
    iges_analytic_surface(const iges_analytic_surface& other) = default;
    ~iges_analytic_surface() override;

    int read_from_iges_file(FILE*) override { return 1; }
    int convert() override { return 1; }

    /// The location point applies `transform` itself (scale included); the axis and the
    /// reference direction, when held, apply its rotation only; the lengths of the surface are
    /// multiplied by its scale s and so is the translation of the surface's own
    /// transformation, when it holds one. Nothing is composed into that transformation.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// 0, 1 or 2 pi, 0, 1 or 2 pi, per class.
    void getBounds(double* uMin, double* uMax, double* vMin, double* vMax) override;

    /// The location (the centre of a sphere or torus); empty when absent.
    iges_point_116Handle get_location() const { return m_location; }
    /// The reference direction; empty for form 0.
    iges_direction_123Handle get_refdir() const { return m_refdir; }

protected:
    /// Empty members; not valid.
    iges_analytic_surface() = default;
    /// Reads the directory entry of entry DE; the class's constructor reads the members.
    iges_analytic_surface(int DE, iges_scan& scan) : iges_surface(DE, scan) {}
    /// From values: a new point entity at `location`, a new direction entity for `axis` and
    /// for `refdir` (when not null; form 1, else form 0), the transformation held; valid when
    /// the members are sound.
    iges_analytic_surface(const iges_genpoint3& location, const iges_genpoint3* axis,
                          const iges_genpoint3* refdir, iges_xform_124Handle transform);

    /// Reads the parameters through `fields` (a walk over the class's layout) and accepts the
    /// record when the members are sound.
    template <class Fields>
    bool readSurface(iges_scan& scan, Fields&& fields)
    {
        return readParameters(scan, fields, [this](const iges_paramIn& in) {
            return in.badRefs() == 0 && membersSound();
        });
    }
    /// The common writer over `fields`.
    template <class Fields>
    int writeSurface(FILE* de, FILE* pd, Fields&& fields)
    {
        return writeParameters(de, pd, entity_id(), fields);
    }

    /// Walk steps of a member point, a member direction and a direction present only in form
    /// 1 (read when the form is exactly 1, written when held).
    template <class V, class H>
    static void pointField(V& v, H& member)
    {
        v.ref(member, &readPoint);
    }
    template <class V, class H>
    static void directionField(V& v, H& member)
    {
        v.ref(member, &readDirection);
    }
    template <class V, class Self, class H>
    static void formOneDirectionField(V& v, Self& s, H& member)
    {
        if constexpr (V::reading) {
            if (s.form() == 1)
                v.ref(member, &readDirection);
        } else {
            if (member.IsValid())
                v.ref(member, &readDirection);
        }
    }

    /// True when the class needs an axis in its current form (all but a form-0 sphere).
    virtual bool needsAxis() const { return true; }
    /// Multiplies the class's lengths by `factor`; nothing by default (no lengths).
    virtual void scaleLengths(double) {}
    /// The u and v maxima of getBounds; 1 by default.
    virtual double uMax() const { return 1.0; }
    virtual double vMax() const { return 1.0; }

    iges_point_116Handle m_location;
    /// The axis; the normal of a plane surface.
    iges_direction_123Handle m_axis;
    iges_direction_123Handle m_refdir;

    /// The location is there, the axis when needed, the reference direction in form 1; every
    /// member held is valid and every direction held longer than Hb_Def::FuzzReal.
    bool membersSound() const;

private:
    /// A new point entity read from the 116 of entry DE; empty for an entry of another type.
    static iges_point_116Handle readPoint(int DE, iges_scan& scan);
    /// A new direction entity read from the 123 of entry DE; empty for an entry of another
    /// type.
    static iges_direction_123Handle readDirection(int DE, iges_scan& scan);
};

/// What each of the five classes writes the same way over its own walk: the entity type,
/// writing, copying and reading the parameters. `Derived` names this class a friend so its
/// private walk can be reached.
template <class Derived>
class iges_analytic_surface_of : public iges_analytic_surface {
public:
    int entity_id() const override { return Derived::kType; }
    int write_to_iges_file(FILE* de, FILE* pd) override
    {
        return writeSurface(de, pd, [this](auto& v) { Derived::walk(self(), v); });
    }
    /// A new surface made by the copy constructor (members shared).
    iges_entityHandle copy() override { return iges_entityHandle(new Derived(self())); }

protected:
    using iges_analytic_surface::iges_analytic_surface;
    iges_analytic_surface_of() = default;
    iges_analytic_surface_of(const iges_analytic_surface_of&) = default;

    /// Reads the parameters of the class's walk; see readSurface.
    bool readOwn(iges_scan& scan)
    {
        return readSurface(scan, [this](auto& v) { Derived::walk(self(), v); });
    }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

/// The plane surface (type 190): a location point and a normal.
class iges_planesurf_190 : public iges_analytic_surface_of<iges_planesurf_190> {
    friend iges_analytic_surface_of<iges_planesurf_190>;

public:
    static constexpr int kType = 190;

    /// Empty members; not valid.
    iges_planesurf_190();
    /// Reads the surface of entry DE.
    iges_planesurf_190(int DE, iges_scan& scan);
    /// New member entities from the values; a reference direction (when not null) makes it
    /// form 1. Valid when the normal (and the reference direction) are not of zero length.
    iges_planesurf_190(const iges_genpoint3& location, const iges_genpoint3& normal,
                       const iges_genpoint3* refdir, iges_xform_124Handle transform);
    iges_planesurf_190(const iges_planesurf_190& other);
    ~iges_planesurf_190() override;

    iges_direction_123Handle get_normal() const { return m_axis; }

private:
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        pointField(v, s.m_location);             // 1 LOCATION
        directionField(v, s.m_axis);             // 2 NORMAL
        formOneDirectionField(v, s, s.m_refdir); // 3 REFDIR
    }

};

/// The right circular cylindrical surface (type 192): location, axis and radius.
class iges_cylsurf_192 : public iges_analytic_surface_of<iges_cylsurf_192> {
    friend iges_analytic_surface_of<iges_cylsurf_192>;

public:
    static constexpr int kType = 192;

    /// Empty members, radius 0; not valid.
    iges_cylsurf_192();
    /// Reads the surface of entry DE.
    iges_cylsurf_192(int DE, iges_scan& scan);
    /// New member entities from the values; a reference direction makes it form 1.
    iges_cylsurf_192(const iges_genpoint3& location, const iges_genpoint3& axis, double radius,
                     const iges_genpoint3* refdir, iges_xform_124Handle transform);
    iges_cylsurf_192(const iges_cylsurf_192& other);
    ~iges_cylsurf_192() override;

    iges_direction_123Handle get_axis() const { return m_axis; }
    double get_radius() const { return m_radius; }

private:
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        pointField(v, s.m_location);             // 1 LOCATION
        directionField(v, s.m_axis);             // 2 AXIS
        v.real(s.m_radius);                      // 3 RADIUS
        formOneDirectionField(v, s, s.m_refdir); // 4 REFDIR
    }

    void scaleLengths(double factor) override { m_radius *= factor; }
    double vMax() const override;

    double m_radius = 0.0;
};

/// The right circular conical surface (type 194): location, axis, the radius at the location
/// and the semi-angle.
class iges_conesurf_194 : public iges_analytic_surface_of<iges_conesurf_194> {
    friend iges_analytic_surface_of<iges_conesurf_194>;

public:
    static constexpr int kType = 194;

    /// Empty members, radius and semi-angle 0; not valid.
    iges_conesurf_194();
    /// Reads the surface of entry DE.
    iges_conesurf_194(int DE, iges_scan& scan);
    /// New member entities from the values; a reference direction makes it form 1.
    iges_conesurf_194(const iges_genpoint3& location, const iges_genpoint3& axis, double radius,
                      double angle, const iges_genpoint3* refdir, iges_xform_124Handle transform);
    iges_conesurf_194(const iges_conesurf_194& other);
    ~iges_conesurf_194() override;

    iges_direction_123Handle get_axis() const { return m_axis; }
    double get_radius() const { return m_radius; }
    /// The semi-angle as stored (see the header comment).
    double get_angle() const { return m_angle; }

private:
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        pointField(v, s.m_location);             // 1 LOCATION
        directionField(v, s.m_axis);             // 2 AXIS
        v.real(s.m_radius);                      // 3 RADIUS
        v.real(s.m_angle);                       // 4 SANG
        formOneDirectionField(v, s, s.m_refdir); // 5 REFDIR
    }

    void scaleLengths(double factor) override { m_radius *= factor; }
    double vMax() const override;

    double m_radius = 0.0;
    double m_angle = 0.0;
};

/// The spherical surface (type 196): centre and radius, with axis and reference direction in
/// form 1.
class iges_sphsurf_196 : public iges_analytic_surface_of<iges_sphsurf_196> {
    friend iges_analytic_surface_of<iges_sphsurf_196>;

public:
    static constexpr int kType = 196;

    /// Empty members, radius 0; not valid.
    iges_sphsurf_196();
    /// Reads the surface of entry DE.
    iges_sphsurf_196(int DE, iges_scan& scan);
    /// New member entities from the values; a null axis gives the axis (0, 0, 1), so a sphere
    /// built from values always has one; a reference direction makes it form 1.
    iges_sphsurf_196(const iges_genpoint3& centre, double radius, const iges_genpoint3* axis,
                     const iges_genpoint3* refdir, iges_xform_124Handle transform);
    iges_sphsurf_196(const iges_sphsurf_196& other);
    ~iges_sphsurf_196() override;

    double get_radius() const { return m_radius; }
    /// The axis; empty for a form-0 sphere read from a file.
    iges_direction_123Handle get_axis() const { return m_axis; }

private:
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        pointField(v, s.m_location);             // 1 LOCATION (centre)
        v.real(s.m_radius);                      // 2 RADIUS
        formOneDirectionField(v, s, s.m_axis);   // 3 AXIS
        formOneDirectionField(v, s, s.m_refdir); // 4 REFDIR
    }

    bool needsAxis() const override { return form() == 1; }
    void scaleLengths(double factor) override { m_radius *= factor; }
    double uMax() const override;
    double vMax() const override;

    double m_radius = 0.0;
};

/// The toroidal surface (type 198): centre, axis, major and minor radius.
class iges_torsurf_198 : public iges_analytic_surface_of<iges_torsurf_198> {
    friend iges_analytic_surface_of<iges_torsurf_198>;

public:
    static constexpr int kType = 198;

    /// Empty members, radii 0; not valid.
    iges_torsurf_198();
    /// Reads the surface of entry DE.
    iges_torsurf_198(int DE, iges_scan& scan);
    /// New member entities from the values; a reference direction makes it form 1.
    iges_torsurf_198(const iges_genpoint3& centre, const iges_genpoint3& axis, double majorRadius,
                     double minorRadius, const iges_genpoint3* refdir,
                     iges_xform_124Handle transform);
    iges_torsurf_198(const iges_torsurf_198& other);
    ~iges_torsurf_198() override;

    iges_direction_123Handle get_axis() const { return m_axis; }
    double get_maj_rad() const { return m_majorRadius; }
    double get_min_rad() const { return m_minorRadius; }

private:
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        pointField(v, s.m_location);             // 1 LOCATION (centre)
        directionField(v, s.m_axis);             // 2 AXIS
        v.real(s.m_majorRadius);                 // 3 MAJRAD
        v.real(s.m_minorRadius);                 // 4 MINRAD
        formOneDirectionField(v, s, s.m_refdir); // 5 REFDIR
    }

    void scaleLengths(double factor) override
    {
        m_majorRadius *= factor;
        m_minorRadius *= factor;
    }
    double uMax() const override;
    double vMax() const override;

    double m_majorRadius = 0.0;
    double m_minorRadius = 0.0;
};
