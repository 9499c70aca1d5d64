// Curve on a parametric surface, type 142: a curve given in the parameter space of a surface
// (B), in model space (C), or both. The boundaries of a trimmed surface 144; the trimmed
// surface reads them anew and hands them its own surface.
//
// Parameters (index, name, type, meaning):
//   0       142    int      the entity type; any other value refuses the record
//   1       CRTN   int      how the curve was created: 0 unspecified, 1 projection,
//                           2 intersection, 3 isoparametric
//   2       SPTR   pointer  the surface, through iges_readSurface; not read when the reader
//                           is handed a surface
//   3       BPTR   pointer  B, through iges_readCurve; 0 for none
//   4       CPTR   pointer  C, through iges_readCurve (a failure other than an abort leaves
//                           C empty); 0 for none
//   5       PREF   int      preferred representation: 0 unspecified, 1 B, 2 C, 3 either
//
// The curve is valid when at least one of B and C is present and valid.
#pragma once

#include "iges_curve.h"
#include "iges_factories.h"
#include "iges_surface.h"

class iges_crvparsurf_142;

/// Handle on a curve on a parametric surface.
class iges_crvparsurf_142Handle : public iges_handle<iges_crvparsurf_142> {
public:
    using iges_handle::iges_handle;
};

/// The curve on a parametric surface entity (type 142).
class iges_crvparsurf_142 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 142;

    /// Creation flag 1, preference 0, empty surface and curves; not valid (setPreference makes
    /// it valid).
    iges_crvparsurf_142();
    /// Reads the curve of entry DE (see the parameter table above); a non-empty `surface` is
    /// taken as the curve's surface instead of the one its record names.
    iges_crvparsurf_142(int DE, iges_scan& scan, iges_surfaceHandle surface);
    /// Copies the directory entry, the flags and every field; shares the transformation,
    /// colour, surface and curve objects with the source.
    iges_crvparsurf_142(const iges_crvparsurf_142& other);
    ~iges_crvparsurf_142() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: the surface, B and C first, then "142," CRTN, the surface, B, C and
    /// PREF (0 for a missing surface or curve).
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own C (not B or the surface) take M; with one, M is composed into it
    /// and they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Applies the curve's own transformation (when it holds one) and then holds none.
    void apply() override;
    /// A new curve on a surface made by the copy constructor.
    iges_entityHandle copy() override;

    iges_surfaceHandle get_surface() const { return m_surface; }
    /// B, the curve in the parameter space of the surface.
    iges_curveHandle get_2D_curve() const { return m_parameterCurve; }
    /// C, the curve in model space.
    iges_curveHandle get_3D_curve() const { return m_modelCurve; }
    int getPreference() const { return m_preference; }

    void setGeometry(iges_surfaceHandle surface) { m_surface = surface; }
    void set2DCurve(iges_curveHandle curve) { m_parameterCurve = curve; }
    void set3DCurve(iges_curveHandle curve) { m_modelCurve = curve; }
    /// Sets the preference; the curve becomes valid.
    void setPreference(int preference);

    /// False when C is a composite curve 102 of exactly one member that is a line 110 or of
    /// exactly two members that are both lines; true otherwise (also without C).
    bool isValid() const;

private:
    /// Self: iges_crvparsurf_142; V: iges_paramIn, iges_refWriter or iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v, bool surfaceGiven)
    {
        v.integer(s.m_creation);                      // 1 CRTN
        if (surfaceGiven)
            v.skip();                                 // 2 SPTR, not read
        else
            v.ref(s.m_surface, iges_readSurface);     // 2 SPTR
        v.ref(s.m_parameterCurve, iges_readCurve);    // 3 BPTR
        v.ref(s.m_modelCurve, &readModelCurve);       // 4 CPTR
        v.integer(s.m_preference);                    // 5 PREF
    }

    /// iges_readCurve in a guard: the host's abort exception is passed on, any other failure
    /// gives an empty handle.
    static iges_curveHandle readModelCurve(int pointer, iges_scan& scan);

    int m_creation = 1;
    iges_surfaceHandle m_surface;
    iges_curveHandle m_parameterCurve;
    iges_curveHandle m_modelCurve;
    int m_preference = 0;
};
