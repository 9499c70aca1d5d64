// Curve translator: a host space curve written as one IGES curve entity.
//
// The translator is a visitor over the host curve kinds. A caller builds one with the range of
// the piece to write (in the host curve's parameter), lets the host curve traverse it (the host
// sets the callback's parameter map and calls exactly one doCallback with the curve's
// definition) and takes the written entity with getCurve(); an empty handle means that
// nothing was written (a curve kind without an operation).
//
// Entities written:
//   B-spline definition   126 rational B-spline curve (always)
//   ellipse               100 circular arc (radius ratio within Hb_Def::FuzzPos of 1) or
//                         104 conic arc form 1, each placed by a new 124; a 126 instead when
//                         "/Kiges/Write/Curves/Splines" or "/Kiges/Write/Curves/SplineBody" is
//                         on and the generator flag is clear
//   line                  110 line; a 126 over [0, 1] when either spline option is on
//
// Parameter maps. The host hands the definition with the map m from curve parameter t to
// definition parameter s (ZEMOCurve.h). Each operation first composes the held map with the
// identity and inverts it, so the held map is then g = m^-1 (definition to curve), the map it
// applies to B-spline knots. The written entity covers the host curve over the range in the
// same direction for any linear map: a reversing map (negative scale) is the "reversed" flag
// under which circles and conics are placed about the negated normal.
//
// Ranges. A B-spline keeps the part of the range that lies in its knot domain (all of its
// domain when the two do not overlap; a periodic one takes the range as it is). An ellipse
// whose range is no longer than Hb_Def::FuzzReal is written as a full turn from the range's
// start (a conic then has coinciding start and end points, the IGES form of a closed conic).
// A line with a range of length exactly 0 is not written as a spline.
#pragma once

#include "Hb_Domain.h"
#include "ZEMOCurve.h"
#include "iges_curve.h"

class IGES_CurveTranslator : public ZEMOCurveCallback3D {
public:
    /// Empty written curve, the range copied, generator flag clear.
    explicit IGES_CurveTranslator(const Hb_Domain& range);
    IGES_CurveTranslator(const IGES_CurveTranslator& other) = default;
    IGES_CurveTranslator& operator=(const IGES_CurveTranslator& other) = default;
    ~IGES_CurveTranslator() override = default;

    /// With the flag set, ellipses are written as native arcs or conics whatever the spline
    /// options say (the surface translators set it for generatrix and directrix curves).
    void SetGenerator(bool generator) { m_generator = generator; }
    bool isGenerator() const { return m_generator; }
    const Hb_Domain& getRange() const { return m_range; }

    /// The held map becomes the inverse of (held map composed with m, the held map first).
    void preProcessMap(const Hb_LinMap& m);

    /// The written curve (an empty handle when nothing was written).
    iges_curveHandle getCurve() const { return m_curve; }
    /// The written curve as the reader sees it: the host curve of a read-side curve tag built
    /// over it (an empty handle when nothing was written or it makes no host curve).
    ZEMOBaseCurve3DHandle getData() const;

    void doCallback(const ZEMOBSCurveDef3D& def) override;
    void doCallback(const ZEMOEllipseDef3D& def) override;
    void doCallback(const ZEMOLineDef3D& def) override;

protected:
    /// The ellipse as a full-circle 100 placed by a new 124, cut to the range.
    iges_curveHandle iwx_circle(const ZEMOEllipseDef3D& def);
    /// The ellipse as a 104 form 1 placed by a new 124, from the range's start to its end.
    iges_curveHandle iwx_conic(const ZEMOEllipseDef3D& def);

private:
    /// Composes the held map with the identity and inverts it.
    void normalizeMap();
    /// The definition parameters m(t0) and m(t1) of the range ends, after normalizeMap (m the
    /// map the host handed, the inverse of the held one).
    void definitionParameters(double& s0, double& s1) const;

    iges_curveHandle m_curve;
    Hb_Domain m_range;
    bool m_generator = false;
};
