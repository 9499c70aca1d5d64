// Conic arc entity, type 104 (form 1 ellipse, 2 hyperbola, 3 parabola; the form is carried by
// the directory entry, neither derived from the coefficients nor tested).
//
// An arc of the conic A x^2 + B xy + C y^2 + D x + E y + F = 0 in the plane z = ZT of its
// definition space, from a start point to an end point. The class has no parameterisation of
// its own: its parameter range is 0 to 1.
//
// Parameters (index, name, type, meaning):
//   1-6     A B C D E F   real   coefficients
//   7       ZT            real   height of the conic's plane
//   8-9     X1 Y1         real   start point
//   10-11   X2 Y2         real   end point
// Absent parameters read as 0.0. A conic without real points in its standard position refuses
// the record without a message: with Q = A C - B^2 / 4, when Q > 0, F >= 0 and (A + C) Q > 0
// (an ellipse-type equation whose constant term is zero or has the sign of A and C).
#pragma once

#include "iges_curve.h"
#include "iges_genpoint.h"

class iges_conicarc_104;

/// Handle on a conic arc entity.
class iges_conicarc_104Handle : public iges_handle<iges_conicarc_104> {
public:
    using iges_handle::iges_handle;
};

/// The conic arc entity (type 104).
class iges_conicarc_104 : public iges_curve {
public:
    /// The IGES type number.
    static constexpr int kType = 104;

    /// Coefficients and ZT 0.0, points unset; not valid.
    iges_conicarc_104();
    /// Reads the conic of entry DE (see the parameter table above).
    iges_conicarc_104(int DE, iges_scan& scan);
    /// The six coefficients A to F (none for null: all 0.0), ZT and the transformation object
    /// shared (none for an empty handle); the points stay unset until they are set by point;
    /// the form stays 0 until the builder sets it; valid.
    iges_conicarc_104(const double* coefficients, double zt, iges_xform_124Handle transform);
    /// Default directory entry; coefficients, ZT, points and the valid flag copied; a new copy
    /// of the source's transformation (none when it has none); no colour definition.
    iges_conicarc_104(const iges_conicarc_104& other);
    ~iges_conicarc_104() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: "104", A to F, ZT and both points, ";".
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Composes `transform` into the conic's own transformation (a copy of it with scale 1 when
    /// the conic has none); with its scale s, ZT and both points are multiplied by s, A, B and
    /// C divided by s^2, D and E by s, so that the equation holds for the scaled points. A
    /// scale that is 0, too small to square or not finite is refused: nothing changes.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// A new conic made by the copy constructor.
    iges_entityHandle copy() override;

    /// The six coefficients, A first, owned by the conic.
    const double* getCoeff() const { return m_coeff; }
    double getZ() const { return m_zt; }
    iges_genpoint2 getStart() const { return m_start; }
    iges_genpoint2 getEnd() const { return m_end; }

    /// (x, y) of the start point at z = ZT, in the definition space.
    iges_genpoint3 getStartPoint() const override;
    /// (x, y) of the end point at z = ZT, in the definition space.
    iges_genpoint3 getEndPoint() const override;
    double getStartParam() const override { return 0.0; }
    double getEndParam() const override { return 1.0; }
    /// Does nothing: the conic has no parameterisation of its own.
    void setStartPoint(double) override {}
    /// The start point becomes (x, y) of `point` (z is ignored; the point is not tested
    /// against the conic).
    void setStartPoint(const iges_genpoint3& point) override;
    /// Does nothing: the conic has no parameterisation of its own.
    void setEndPoint(double) override {}
    /// The end point becomes (x, y) of `point`.
    void setEndPoint(const iges_genpoint3& point) override;
    /// The copy constructor, in a curve handle.
    iges_curveHandle make_copy() const override;
    /// Reverses the direction and keeps the conic where it is in the space of its holder: the
    /// transformation gets the reflection Q that exchanges x and y and negates z (a new matrix
    /// Q when the conic has none), and the data are mirrored by Q to match (A and C exchanged,
    /// D and E exchanged, ZT negated, both points with x and y exchanged), start and end
    /// exchanged.
    void reverse() override;

private:
    /// Self: iges_conicarc_104 or const iges_conicarc_104; V: iges_paramIn, iges_refWriter or
    /// iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v);

    /// The coefficients describe real points.
    bool hasRealPoints() const;

    double m_coeff[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double m_zt = 0.0;
    iges_genpoint2 m_start;
    iges_genpoint2 m_end;
};
