// Surface translator: a host surface written as one untrimmed IGES surface entity.
//
// The translator is a visitor over the host surface kinds. A caller builds one with the
// parameter box of the face (in the face's parameters), lets the host surface traverse it (the
// host sets the callback's map and sense and calls exactly one doCallback with the definition
// and a forward flag) and takes the written entity with getSurface(); an empty handle means
// that nothing was written (a blend surface, a kind without an operation).
//
// Entities written:
//   plane              190 (reference direction: the first axis)
//   cone               194 (angle in degrees, in radians for the AutoCAD flavour), or 192 when
//                      the half-angle is 0 or within Hb_Def::FuzzReal of a right angle
//   ellipsoid          196 (radius: the length of the first axis)
//   torus              198 (a negative major radius for a torus of type 1)
//   spun surface       120 of the generatrix (arcs and conics stay native) about the axis
//   swept surface      122 of the directrix, moved to the low end of the v range
//   B-spline surface   128 over the whole net
//   offset surface     140 over the base surface's entity
// The analytic kinds carry their reference directions (and the 196 its axis) only when
// "iw_MSBO_param" is on. No entity gets a transformation, except a moved directrix.
//
// Sense. The callback's sense flag tells whether the face runs with its surface. Every
// operation first inverts it when the map swaps u and v while the definition runs forward (or
// the other way round); a false sense then means that the written surface runs against the
// face. The solid creator takes that flag as the face's orientation.
//
// Maps. Inside the conversions the held map goes from the definition's parameters to the
// face's (the inverse of the map the host hands the callback, see Hb_BaseSurface3.h). Each
// conversion composes into it the map from the written entity's parameters to the
// definition's, so that the map answers face parameters for IGES parameters. The visitor
// operations run their conversion under the identity map with sense true and restore the map
// and the sense flag afterwards: the entity is written in the definition's own orientation
// and only the sense flag tells the face's. The trimmed-surface translator calls the
// conversions directly with a map of its own.
#pragma once

#include "Hb_BSSurface3.h"
#include "Hb_DerivedSurfaces3.h"
#include "iges_curvexltr.h"
#include "iges_surface.h"

/// A host point read for its coordinates.
class IGES_Pt3 : public ZEMOPoint3D {
public:
    IGES_Pt3() = default;
    IGES_Pt3(const ZEMOPoint3D& p) : ZEMOPoint3D(p) {}
    ~IGES_Pt3() = default;
};

class IGES_SurfaceTranslator : public Hb_SurfaceCallback3 {
public:
    /// Empty written surface, the u and v ranges from the span (u first).
    explicit IGES_SurfaceTranslator(const Hb_Span& span);
    IGES_SurfaceTranslator(const IGES_SurfaceTranslator& other) = default;
    IGES_SurfaceTranslator& operator=(const IGES_SurfaceTranslator& other) = default;
    ~IGES_SurfaceTranslator() override = default;

    void doCallback(const Hb_OffsetSurface3Def& def, bool forward) override;
    void doCallback(const Hb_SweptSurface3Def& def, bool forward) override;
    void doCallback(const Hb_SpunSurface3Def& def, bool forward) override;
    void doCallback(const Hb_Torus3Def& def, bool forward) override;
    void doCallback(const Hb_Cone3Def& def, bool forward) override;
    void doCallback(const Hb_Ellipsoid3Def& def, bool forward) override;
    void doCallback(const Hb_BSSurface3Def& def, bool forward) override;
    void doCallback(const Hb_Plane3Def& def, bool forward) override;
    using Hb_SurfaceCallback3::doCallback;

    /// The written surface (an empty handle when nothing was written).
    iges_surfaceHandle getSurface() const { return m_surface; }
    /// The written surface as the reader sees it: the host surface of a read-side surface tag
    /// built over it (empty when nothing was written or the tag makes no host surface).
    Hb_BaseSurface3Handle getData() const;

    const Hb_Domain& getURange() const { return m_uRange; }
    const Hb_Domain& getVRange() const { return m_vRange; }

    /// The conversions, with the held map going from definition to face parameters.
    void convert(const Hb_BSSurface3Def& def, bool forward);
    void convert(const Hb_OffsetSurface3Def& def, bool forward);
    void convert(const Hb_SpunSurface3Def& def, bool forward);
    void convert(const Hb_SweptSurface3Def& def, bool forward);

    /// A new 120 of the generatrix about the line from `from` to `from + direction`, from angle
    /// 0 to 2 pi, without transformation (an empty handle for an empty generatrix).
    static iges_surfaceHandle revolution(const iges_curveHandle& generatrix, const ZEMOPoint3D& from,
                                         const ZEMOPoint3D& direction);
    /// The identity map of the parameter plane (u part marked u, v part marked v).
    static Hb_BiLinMap identityMap();
    /// The bilinear map of two linear maps, the first built for u and the second for v.
    static Hb_BiLinMap forwardMap(const Hb_LinMap& u, const Hb_LinMap& v);
    /// The bilinear map that takes (u, v) to (second(v), first(u)): the definition's u from
    /// the entity's v and the definition's v from the entity's u.
    static Hb_BiLinMap swappedMap(const Hb_LinMap& uFromV, const Hb_LinMap& vFromU);

protected:
    /// Inverts the sense flag when the map's direction differs from `forward`.
    void senseStep(bool forward);
    /// The u and v ranges taken into the definition's parameters (by the inverse of the held
    /// map).
    void rangesToDefinition();
    /// Runs `convert` under the identity map with sense true, then restores map and sense.
    template <class Def>
    void wrapped(const Def& def, bool forward);

    iges_surfaceHandle m_surface;
    IGES_CurveTranslator m_curveTranslator;
    Hb_Domain m_uRange;
    Hb_Domain m_vRange;
};
