// The sheet creator: the IGES form of one host sheet body, one face entity per region of the
// sheet's envelope.
//
// Each region becomes a trimmed surface 144 whose boundaries are curves on the surface 142, or,
// when the sheet type option asks for bounded surfaces, a bounded surface 143 with one boundary
// 141 per contour. The surface under the face is written by the trimmed-surface translator;
// the contours' model-space curves by the curve translator and their parameter curves by the
// parameter-curve translator, taken into the written surface's parameters through the inverse
// of the map the surface translator leaves. Within a contour, parameter curves whose ends do
// not meet are joined by straight degree-1 126 segments and the chain is closed from its last
// curve back to its first.
//
// Outer boundary of a 144. A contour flagged outer by the host gives the outer boundary (the
// first such one); when no contour carries the flag, the last contour does. A face whose 144
// would get no outer boundary (the contour meant for it gives no valid 142) is not written: the
// engine's sink receives "Trim face create failed", as for any face that builds no entity.
//
// Parameter box. A region whose span is empty or has no width (a face whose loops carry no
// parameter curves) takes the span of its model-space boundary inverted onto its surface; only
// when that has no width either is the face not written.
//
// Whole surfaces. A face whose contours carry no curve at all (its loops are single vertices,
// as on a closed surface) is written as its bare surface, without 144 or 143 around it.
//
// Refused model curves. A 142 whose model curve is refused as degenerate (a composite of one
// line or of two lines) keeps its parameter curve alone when it has one; without one it is
// dropped.
//
// Preference of a 142 (PREF, 0 to 3 in the file): 2 without a parameter curve, 1 without a
// model curve, otherwise the trim-curve preference option with 5 written as 3, 4 (parameter
// curves only) as 1, 0 to 3 as they are and any other value as 0.
//
// Host identity of a face. The region's progenitor identifier is a pointer-wide integer; it is
// handed to the entity callback and the attribute services as a pointer at full width.
//
// Planar sheets. With the option WritePlanarSheetAsBoundedPlane on, planar faces are written on
// an unbounded plane 108; a 144 without inner boundaries on a 108, and a 143 with exactly one
// boundary on a 108, then become that plane bounded by the outer model-space curve (form 1).
#pragma once

#include "Hb_Region.h"
#include "IGES_BodyTag.h"
#include "ZEMOReferenceCount.h"
#include "iges_bddsurf_143.h"
#include "iges_compcur_102.h"
#include "iges_trimsurf_144.h"

class Hb_BiLinMap;
class Hb_ImportContext;
class ZEMOAttributeExporter;
class ZEMOBRepExporter;

/// The entity made for one face: a trimmed or a bounded surface.
class IGES_SheetBody : public ZEMOReferenceCount {
public:
    IGES_SheetBody() = default;
    /// Releases the bare, the bounded and then the trimmed surface.
    ~IGES_SheetBody() override;
    const char* GetName() const override { return "IGES_SheetBody"; }

    /// The trimmed surface when set, else the bounded surface, else the bare surface (which
    /// may be empty).
    iges_entityHandle getEntity() const;

    iges_trimsurf_144Handle m_trimmed;
    iges_bddsurf_143Handle m_bounded;
    /// The surface alone, for a face that covers all of it.
    iges_surfaceHandle m_surface;
};

class ZEMOIgesSheetCreator {
public:
    static constexpr const char* kAssertSource = "ZEMOIgesSheetCreator";
    static constexpr int kAssertNoBody = 140;

    /// Keeps the exporter and the context (neither owned), makes an empty body tag and takes
    /// the exporter's attribute exporter (none without an exporter).
    ZEMOIgesSheetCreator(ZEMOBRepExporter* exporter, Hb_ImportContext* context);
    ~ZEMOIgesSheetCreator();
    ZEMOIgesSheetCreator(const ZEMOIgesSheetCreator&) = delete;
    ZEMOIgesSheetCreator& operator=(const ZEMOIgesSheetCreator&) = delete;

    /// Builds one face entity per region of `envelope` into the body tag; true when at least
    /// one was added. Reports the "TrimFace" stage and each face to the host. The host's abort
    /// exception passes on; any other failure of a face drops that face.
    bool create(const Hb_EnvelopeHandle& envelope);
    /// The body tag (a copy of the handle).
    IGES_BodyTagHandle getBody() const { return m_body; }

    /// The surface of a 144 or a 143; an empty handle for any other entity.
    static iges_entityHandle getBareSurface(const iges_entityHandle& e);
    /// The box of the contours' model-space curves: each curve's ends and nine samples over
    /// its domain; empty without a curve.
    static ZEMOBox3D getRegionBox(const Hb_Region& region);
    /// The span of the same samples inverted onto the region's surface; empty without a
    /// surface or a curve.
    static Hb_Span getContourSpan(const Hb_Region& region);

private:
    bool createSheetFace(const Hb_Region& region, IGES_SheetBody& holder) const;
    bool createTrimmedSurface(const Hb_Region& region, IGES_SheetBody& holder) const;
    bool createBoundedSurface(const Hb_Region& region, IGES_SheetBody& holder) const;
    /// The surface under the region written with its map inverted into `toIges` (face to
    /// written parameters); an empty handle when the translator wrote nothing.
    iges_surfaceHandle writeSurface(const Hb_Region& region, const Hb_Span& span, Hb_BiLinMap& toIges) const;
    /// The curves of every jordon of `contour` appended to C (model space) and B (parameter
    /// space, through `toIges`); either may be null. True when every jordon gave C a piece,
    /// false when C is null or some piece has no model curve (C then bounds only part of the
    /// contour).
    static bool createContourCurves(const Hb_Contour& contour, iges_compcur_102* C, iges_compcur_102* B,
                                    const Hb_BiLinMap& toIges);
    /// One jordon's curves appended to C and B; the parameter curve is written when the
    /// preference asks for it or when `needParam` (some piece of the contour has no model curve).
    static bool createJordonCurves(const Hb_Jordon& jordon, iges_compcur_102* C, iges_compcur_102* B,
                                   const Hb_BiLinMap& toIges, bool last, bool needParam);
    /// A face whose contours all lack curves (only degenerate loops, as at the poles of a
    /// closed surface) covers its whole surface: the holder takes the written surface alone
    /// (made independent) and the answer is true. Otherwise false.
    static bool wholeSurface(int contours, bool curved, const iges_surfaceHandle& surface, IGES_SheetBody& holder);
    /// The planar-sheet rewrite (see the header comment); the entity itself when it does not
    /// apply.
    static iges_entityHandle asBoundedPlane(const iges_entityHandle& e);

    ZEMOBRepExporter* m_exporter;
    Hb_ImportContext* m_context;
    IGES_BodyTagHandle m_body;
    ZEMOAttributeExporter* m_attributes = nullptr;
    bool m_planesAsPlanes = false;
};

/// Appends to B a straight planar 126 from (P0.x, P0.y) to (P1.x, P1.y) over [0, 1].
void IGES_addGapSegment(iges_compcur_102& B, const iges_genpoint3& P0, const iges_genpoint3& P1);
/// Marks the composite and each of its members as 2D parametric (entity use 5).
void IGES_setParametricUse(iges_compcur_102& B);
/// The PREF written for a 142 with both curves under the trim-curve preference `option`.
int IGES_trimCurvePreference(int option);
