// Parameter-curve translator: a host plane curve in a surface's parameter box written as a
// planar IGES 126 in the parameter space of the IGES surface it lies on.
//
// Built with the range of the piece (in the host curve's parameter) and the surface map from
// the host surface's parameter box to the IGES surface's parameter space; the host curve
// traverses it and getPCurve() answers the written 126 (an empty handle when nothing was
// written). The 126 has planar flag 1, normal (0, 0, 1), points (u, v, 0) and V0, V1 the
// range as given.
//
// Only B-spline definitions are written: p-curves reach the translator as B-splines.
// Parameter-space ellipses and lines are refused: each reports an assertion to the host
// (source "include\iges_pcurvexltr", line 56 for the ellipse, 52 for the line) and writes
// nothing.
//
// The host hands the definition with the map m from curve to definition parameter
// (ZEMOCurve.h); the knots are brought to the curve's parameter by m^-1, so the range and
// the knots agree for any linear map.
#pragma once

#include "Hb_Domain.h"
#include "ZEMOCurve.h"
#include "iges_curve.h"

class IGES_PCurveTranslator : public ZEMOCurveCallback2D {
public:
    static constexpr const char* kAssertSource = "include\\iges_pcurvexltr";
    static constexpr int kAssertLine = 52;
    static constexpr int kAssertEllipse = 56;

    /// Empty written curve; the range and the surface map copied.
    IGES_PCurveTranslator(const Hb_Domain& range, const Hb_BiLinMap& surfaceMap);
    IGES_PCurveTranslator(const IGES_PCurveTranslator& other) = default;
    IGES_PCurveTranslator(IGES_PCurveTranslator&& other) noexcept : IGES_PCurveTranslator(static_cast<const IGES_PCurveTranslator&>(other)) {}
    IGES_PCurveTranslator& operator=(const IGES_PCurveTranslator& other) = default;
    IGES_PCurveTranslator& operator=(IGES_PCurveTranslator&& other) noexcept
    {
        return *this = static_cast<const IGES_PCurveTranslator&>(other);
    }
    ~IGES_PCurveTranslator() override = default;

    const Hb_Domain& getRange() const { return m_range; }
    const Hb_BiLinMap& getSurfaceMap() const { return m_surfaceMap; }

    /// The held map becomes (held map composed with m, the held map first); not inverted.
    void preProcessMap(const Hb_LinMap& m);

    /// The written 126 (an empty handle when nothing was written).
    iges_curveHandle getPCurve() const { return m_curve; }

    void doCallback(const ZEMOBSCurveDef2D& def) override;
    void doCallback(const ZEMOEllipseDef2D& def) override;
    void doCallback(const ZEMOLineDef2D& def) override;

private:
    iges_curveHandle m_curve;
    Hb_Domain m_range;
    Hb_BiLinMap m_surfaceMap;
};
