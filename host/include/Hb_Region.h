// The host's view of a body as an envelope of trimmed regions.
//
// An envelope lists regions, one per face. A region is a surface with a parameter span and
// closed contours; a contour is a chain of jordons, the boundary pieces that carry both the
// model-space arc and the parameter curve of one coedge, with the two end points of the piece
// in the coedge's direction and the surface they lie on.
//
// Envelopes, regions and contours are interfaces: a translator implements them over its own
// topology. What they do not override keeps the host's defaults written below: the envelope's
// box is the union of its regions' boxes; a region has no second surface, trim-curve preference
// PREFER_NONE, progenitor identifier 0, and refuses a B-spline approximation of itself with the
// host exception ("Unsupported_Operation"); a contour dumps its chain one jordon to a line.
//
// Progenitor identifier. The identifier names what a region was made from (the face of the
// source system) and is handed back to that system's attribute and callback services. It is
// held as a std::uintptr_t, so that it carries a pointer at full width on every platform; a
// 32-bit value would cut a 64-bit pointer.
#pragma once

#include "Hb_BSSurface3.h"
#include "Hb_BaseSurface3.h"
#include "Hb_BoundedSurface3.h"
#include "Hb_Domain.h"
#include "ZEMOBox.h"
#include "ZEMOCurve.h"
#include "ZEMODynamicArray.h"
#include "ZEMOGeom.h"
#include "ZEMOReferenceCount.h"

#include <cstdint>

class ZEMOStreamFormatter;

/// One boundary piece of a contour: a model-space arc (curve and domain; the curve over the
/// domain runs from the start point to the end point), its end points in the piece's direction, the surface it bounds, its parameter curve on that surface, and a
/// pointer the maker of the piece keeps for itself (not owned, never followed by the host).
class Hb_Jordon : public ZEMOReferenceCount {
public:
    Hb_Jordon(const ZEMOCurve3DHandle& curve, const Hb_Domain& domain, const ZEMOPoint3D& start,
              const ZEMOPoint3D& end, const Hb_Surface3Handle& surface, const ZEMOCurve2DHandle& pcurve,
              void* user);
    const char* GetName() const override { return "Hb_Jordon"; }

    /// The model-space piece: the curve and its used domain.
    const Hb_Arc3& getArc3() const { return m_arc; }
    const ZEMOCurve2DHandle& getPCurve() const { return m_pcurve; }
    const ZEMOPoint3D& getStartPoint() const { return m_start; }
    const ZEMOPoint3D& getEndPoint() const { return m_end; }
    const Hb_Surface3Handle& getSurface() const { return m_surface; }
    void* getUserPointer() const { return m_user; }
    /// Grows `box` by the arc over its domain when it has a curve, else by the two end points.
    void addToBox(ZEMOBox3D& box) const;
    /// One line: the domain and the two end points.
    void dump(ZEMOStreamFormatter& out) const;

private:
    Hb_Arc3 m_arc;
    ZEMOPoint3D m_start;
    ZEMOPoint3D m_end;
    Hb_Surface3Handle m_surface;
    ZEMOCurve2DHandle m_pcurve;
    void* m_user = nullptr;
};
using Hb_JordonHandle = ZEMOTypedHandle<Hb_Jordon>;

/// A closed boundary of a region.
class Hb_Contour : public ZEMOReferenceCount {
public:
    const char* GetName() const override { return "Hb_Contour"; }
    /// The boundary pieces in order, a new array.
    virtual ZEMODynamicArray<Hb_JordonHandle> getJordons() const = 0;
    /// Whether the contour is the region's outer boundary.
    virtual bool isOuter() const = 0;
    /// A stand-alone boundary piece (a contour made of one closed piece), or an empty handle.
    virtual Hb_JordonHandle getJordon() const = 0;
    /// Host default: "contour outer|inner, N jordons" and then one line per jordon.
    virtual void dump(ZEMOStreamFormatter& out) const;
};
using Hb_ContourHandle = ZEMOTypedHandle<Hb_Contour>;

/// A trimmed region of a surface.
class Hb_Region : public ZEMOReferenceCount {
public:
    /// The trim-curve preference of a region's contours.
    enum preferedCurve : int {
        PREFER_PCURVES = 0,  ///< the parameter-space curves are trusted
        PREFER_3DCURVES = 1, ///< the model-space curves are trusted
        PREFER_NONE = 2      ///< no preference
    };

    const char* GetName() const override { return "Hb_Region"; }
    /// The closed boundaries, a new array.
    virtual ZEMODynamicArray<Hb_ContourHandle> getContours() const = 0;
    /// The parameter span of the region on its surface.
    virtual Hb_Span getSpan() const = 0;
    /// The surface, or an empty handle.
    virtual Hb_Surface3Handle getSurface() const = 0;

    // Host defaults.
    /// No second surface: an empty handle.
    virtual Hb_Surface3Handle getSurface2() const { return Hb_Surface3Handle(); }
    virtual preferedCurve getTrimCrvPref() const { return m_trimPref; }
    virtual void setTrimCrvPref(preferedCurve pref) { m_trimPref = pref; }
    /// The progenitor identifier (see the header comment); 0 until set.
    virtual std::uintptr_t getProgenitorId() const { return m_progenitor; }
    virtual void setProgenitorId(std::uintptr_t id) { m_progenitor = id; }
    /// The region as one B-spline surface: refused, through Hb_ErrMgr::raise with
    /// "Unsupported_Operation".
    virtual Hb_BSSurface3Def bspline() const;

    /// Grows `box` by the region: by every jordon of every contour; a region without jordons
    /// by its surface over its span (nothing without a surface or with an empty span).
    void addToBox(ZEMOBox3D& box) const;

private:
    preferedCurve m_trimPref = PREFER_NONE;
    std::uintptr_t m_progenitor = 0;
};
using Hb_RegionHandle = ZEMOTypedHandle<Hb_Region>;

/// A body seen as its trimmed regions.
class Hb_Envelope : public ZEMOReferenceCount {
public:
    const char* GetName() const override { return "Hb_Envelope"; }
    /// The regions, one per face, a new array.
    virtual ZEMODynamicArray<Hb_RegionHandle> getRegionList() const = 0;
    /// Host default: `box` grown by every region of getRegionList (Hb_Region::addToBox); the
    /// answer is the box's Check() (0 when it holds something).
    virtual ZEMIResult GetBoundingBox(ZEMOBox3D& box) const;
};
using Hb_EnvelopeHandle = ZEMOTypedHandle<Hb_Envelope>;

// Envelopes, regions and contours that hold what they were given, for callers that assemble an
// envelope from their own rows.

class Hb_GivenContour : public Hb_Contour {
public:
    Hb_GivenContour(const ZEMODynamicArray<Hb_JordonHandle>& jordons, bool outer) : m_jordons(jordons), m_outer(outer) {}
    const char* GetName() const override { return "Hb_GivenContour"; }
    ZEMODynamicArray<Hb_JordonHandle> getJordons() const override { return m_jordons; }
    bool isOuter() const override { return m_outer; }
    /// No stand-alone piece.
    Hb_JordonHandle getJordon() const override { return Hb_JordonHandle(); }

private:
    ZEMODynamicArray<Hb_JordonHandle> m_jordons;
    bool m_outer;
};

class Hb_GivenRegion : public Hb_Region {
public:
    Hb_GivenRegion(const Hb_Surface3Handle& surface, const Hb_Span& span, const ZEMODynamicArray<Hb_ContourHandle>& contours)
        : m_surface(surface), m_span(span), m_contours(contours)
    {
    }
    const char* GetName() const override { return "Hb_GivenRegion"; }
    ZEMODynamicArray<Hb_ContourHandle> getContours() const override { return m_contours; }
    Hb_Span getSpan() const override { return m_span; }
    Hb_Surface3Handle getSurface() const override { return m_surface; }

private:
    Hb_Surface3Handle m_surface;
    Hb_Span m_span;
    ZEMODynamicArray<Hb_ContourHandle> m_contours;
};

class Hb_GivenEnvelope : public Hb_Envelope {
public:
    explicit Hb_GivenEnvelope(const ZEMODynamicArray<Hb_RegionHandle>& regions) : m_regions(regions) {}
    const char* GetName() const override { return "Hb_GivenEnvelope"; }
    ZEMODynamicArray<Hb_RegionHandle> getRegionList() const override { return m_regions; }

private:
    ZEMODynamicArray<Hb_RegionHandle> m_regions;
};
