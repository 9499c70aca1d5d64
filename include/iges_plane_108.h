// Plane entity, type 108: the plane A x + B y + C z = D.
//
// Forms: 0 unbounded; 1 bounded by a closed curve; -1 bounded, a hole. The reader tells only
// form 0 from the others; the form is written back as held.
//
// Parameters (index, name, type, meaning):
//   1-4   A B C D   real      coefficients; absent ones read as 0.0
//   5     PTR       pointer   the closed bounding curve; followed only when the form is not 0
//   6-8   X Y Z     real      location of the display symbol
//   9     SIZE      real      size of the display symbol
//
// A plane without a bounding curve (form 0, or a pointer 0) reports the extent given by the
// read option ir_read_UnboundPlnBnd from getBounds. While that option is not positive an
// unbounded plane that is not physically dependent is refused with message 834. The bounding curve is
// in the plane's definition space: the plane's transformation places both (it is not taken
// into the curve).
//
// A plane that a trimmed surface names as its base is read in a mode of its own: the pointer
// is read and dropped, the bound size stays 1.0, message 834 never applies, and the plane is
// marked converted.
#pragma once

#include "iges_curve.h"
#include "iges_factories.h"
#include "iges_genpoint.h"
#include "iges_surface.h"

class iges_plane_108;

/// Handle on a plane entity.
class iges_plane_108Handle : public iges_handle<iges_plane_108> {
public:
    using iges_handle::iges_handle;
};

/// The plane entity (type 108).
class iges_plane_108 : public iges_surface {
public:
    /// The IGES type number.
    static constexpr int kType = 108;

    /// Coefficients 0, no bounding curve, location (0, 0, 0), SIZE 0, bound size 1.0; not
    /// valid.
    iges_plane_108();
    /// Reads the plane of entry DE (see the parameter table above).
    iges_plane_108(int DE, iges_scan& scan);
    /// Reads the plane of entry DE as the base surface of a trimmed surface: no bounding curve,
    /// bound size 1.0, conversion status 1 once read. The flag is not used.
    iges_plane_108(int DE, iges_scan& scan, bool trimBase);
    /// From values: the four coefficients, the transformation, the bounding curve (shared),
    /// the display-symbol location (copied; (0, 0, 0) for an empty handle), SIZE and the bound
    /// size; valid. The form stays 0.
    iges_plane_108(double a, double b, double c, double d, iges_xform_124Handle transform,
                   iges_curveHandle boundingCurve, iges_genpoint3Handle location, double size,
                   double boundSize);
    /// Copies the directory entry, the flags and the values; shares the transformation, the
    /// colour definition and the bounding curve.
    iges_plane_108(const iges_plane_108& other);
    ~iges_plane_108() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: the bounding curve first, then "108", A, B, C, D, the curve's DE
    /// number (0 for none), X, Y, Z and SIZE.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Composes `transform` into the plane's own transformation (a copy of it with scale 1
    /// when the plane has none); then, when its scale s is neither 1 nor 0, A, B and C are
    /// divided by s. D, the display symbol, the bound size and the bounding curve stay.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// A new plane made by the copy constructor.
    iges_entityHandle copy() override;
    /// 0, bound size, 0, bound size.
    void getBounds(double* uMin, double* uMax, double* vMin, double* vMax) override;

    double get_A() const { return m_a; }
    double get_B() const { return m_b; }
    double get_C() const { return m_c; }
    double get_D() const { return m_d; }
    /// The bounding curve; empty for an unbounded plane.
    iges_curveHandle bounding_curve() const { return m_boundingCurve; }
    /// True when a bounding curve is held.
    bool is_bounded() const { return m_boundingCurve.IsValid(); }
    void setBoundingCurve(iges_curveHandle curve) { m_boundingCurve = curve; }
    /// X (1), Y (2) or Z (3) of the display-symbol location; any other index reports an
    /// assertion and answers 0.0.
    double get_location(int i) const;
    /// Size of the display symbol.
    double get_size() const { return m_size; }
    /// True when |D - (A x + B y + C z)| < 0.01, an absolute tolerance in model units.
    bool isPointOnPlane(const iges_genpoint3& p) const;

protected:
    /// A and B are exactly 0.
    bool isXYPlane() const { return m_a == 0.0 && m_b == 0.0; }
    /// B and C are exactly 0.
    bool isYZPlane() const { return m_b == 0.0 && m_c == 0.0; }
    /// A and C are exactly 0.
    bool isZXPlane() const { return m_a == 0.0 && m_c == 0.0; }

private:
    /// Self: iges_plane_108 or const iges_plane_108; V: iges_paramIn, iges_refWriter or
    /// iges_paramOut. The pointer is only taken as a number when read: whether it is followed
    /// depends on the form and the reading mode (see read).
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.real(s.m_a); // 1 A
        v.real(s.m_b); // 2 B
        v.real(s.m_c); // 3 C
        v.real(s.m_d); // 4 D
        if constexpr (V::reading) {
            s.m_boundingPtr = v.reader().getInt(v.index()); // 5 PTR
            v.skip();
        } else {
            v.ref(s.m_boundingCurve, iges_readCurve); // 5 PTR
        }
        v.point(s.m_location); // 6-8 X Y Z
        v.real(s.m_size);      // 9 SIZE
    }

    /// The reading of both constructors.
    void read(iges_scan& scan, bool trimBase);

    double m_a = 0.0;
    double m_b = 0.0;
    double m_c = 0.0;
    double m_d = 0.0;
    iges_curveHandle m_boundingCurve;
    iges_genpoint3 m_location{0.0, 0.0, 0.0};
    double m_size = 0.0;
    double m_boundSize = 1.0;
    /// The bounding-curve pointer as read.
    int m_boundingPtr = 0;
};
