/*
 * Writes the regions of an envelope as IGES faces on one body tag. For each region,
 * createSheetFace builds a 144 trimmed or a 143 bounded surface: the surface is written first,
 * then each contour becomes composite curves in model space and in parameter space. That order is
 * needed because the surface translator supplies the map that fits parameter curves to the written
 * surface. The result travels in an IGES_SheetBody, and create may still reduce it to a bounded
 * plane or to its bare surface before adding it to the body.
 */
#include "ZEMOIgesSheetCreator.h"

#include "Hb_ErrMgr.h"
#include "Hb_ImportContext.h"
#include "Hb_Observable.h"
#include "IGES_FaceTag.h"
#include "IGES_ObserverUtil.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "ZEMOAttributeExporter.h"
#include "ZEMOBRepExporter.h"
#include "ZEMODocument.h"
#include "ZEMOEvent.h"
#include "ZEMOIgesAttribImporter.h"
#include "ZEMOOption.h"
#include "ZEMOStreamFormatter.h"
#include "iges_boundary_141.h"
#include "iges_bsplinecrv_126.h"
#include "iges_crvparsurf_142.h"
#include "iges_curvexltr.h"
#include "iges_options.h"
#include "iges_pcurvexltr.h"
#include "iges_plane_108.h"
#include "iges_trimsurfacexltr.h"

#include <cstdint>

namespace {

constexpr const char* kTrimFace = "TrimFace";

/// The trimmed-surface translator, writing planes as unbounded 108s when asked.
class FaceSurfaceTranslator : public IGES_TrimSurfaceTranslator {
public:
    FaceSurfaceTranslator(const Hb_Span& span, const ZEMOBox3D& box, bool planeAsPlane)
        : IGES_TrimSurfaceTranslator(span, box), m_planeAsPlane(planeAsPlane)
    {
    }
    using IGES_TrimSurfaceTranslator::doCallback;
    // Only planes are treated differently; other kinds of surface reach the base class. The using
    // declaration above is needed because this overload would otherwise hide the base's other
    // doCallback functions.
    void doCallback(const Hb_Plane3Def& def, bool forward) override
    {
        if (m_planeAsPlane)
            doCallbackPlaneAsPlane(def, forward);
        else
            IGES_TrimSurfaceTranslator::doCallback(def, forward);
    }

private:
    bool m_planeAsPlane;
};

/// A composite with members, or null.
iges_compcur_102* orNull(iges_compcur_102* c) { return c && c->GetCount() > 0 ? c : nullptr; }

// Answers 2 when the getter leaves the value untouched.
int trimCurvePreferenceOption()
{
    IGES_OptionDoc::eWriteTrimCurvePref pref = 2;
    IGES_OptionDoc::getOptWriteTrimCurvePref(pref);
    return pref;
}

/// Calls `use` with nine points over the domain of every model-space curve of the region's
/// contours, ends included, in contour and jordon order.
template <class Use>
void forEachSample(const Hb_Region& region, Use use)
{
    const ZEMODynamicArray<Hb_ContourHandle> contours = region.getContours();
    for (int k = 0; k < contours.Count(); ++k) {
        // A null contour is treated as one without pieces.
        const ZEMODynamicArray<Hb_JordonHandle> jordons =
            contours[k] ? contours[k]->getJordons() : ZEMODynamicArray<Hb_JordonHandle>();
        for (int j = 0; j < jordons.Count(); ++j) {
            const ZEMOCurve3DHandle curve = jordons[j] ? jordons[j]->getArc3().getCurve() : ZEMOCurve3DHandle();
            // Pieces known only by a parameter curve give no samples, so a region made up of such
            // pieces never calls `use`.
            if (!curve)
                continue;
            const Hb_Domain& d = jordons[j]->getArc3().domain();
            // The step is an eighth of the domain: from 2 to 6 the parameters are 2, 2.5, 3 and so
            // on up to 6.
            for (int i = 0; i <= 8; ++i)
                use(curve->eval(d.low() + d.length() * i * 0.125));
        }
    }
}

/// Whether the piece, having no model curve, lies at one point of its surface (a pole or an
/// apex): the model-space boundary stays closed without it.
bool pointOnSurface(const Hb_Jordon& jordon)
{
    const Hb_Surface3Handle& surface = jordon.getSurface();
    const ZEMOCurve2DHandle& pcurve = jordon.getPCurve();
    // Without both a surface and a parameter curve the question cannot be settled, and false makes
    // the caller treat the piece as a real gap.
    if (!surface || !pcurve)
        return false;
    const Hb_Domain& d = jordon.getArc3().domain();
    const ZEMOPoint3D first = surface->eval(pcurve->eval(d.low()));
    // Comparing only the ends would not do, as a closed curve also ends where it starts. The
    // samples at 1/4, 1/2 and 3/4 tell such a curve from a true point.
    for (int i = 1; i <= 4; ++i)
        if ((surface->eval(pcurve->eval(d.low() + d.length() * i * 0.25)) - first).Length() > Hb_Def::FuzzPos)
            return false;
    return true;
}

const char* documentType(ZEMODocument* document) { return document ? document->GetDocumentType() : nullptr; }

} // namespace

// ---- the face holder ----------------------------------------------------------------------------

IGES_SheetBody::~IGES_SheetBody()
{
    m_surface = iges_surfaceHandle();
    m_bounded = iges_bddsurf_143Handle();
    m_trimmed = iges_trimsurf_144Handle();
}

iges_entityHandle IGES_SheetBody::getEntity() const
{
    // The trimmed form wins over the bounded one, and the bare surface comes last. For this to
    // work, the builders clear the trimmed or bounded handle when they fall back to the surface
    // alone.
    if (m_trimmed.IsValid())
        return iges_entityHandle(m_trimmed);
    if (m_bounded.IsValid())
        return iges_entityHandle(m_bounded);
    return iges_entityHandle(m_surface);
}

// ---- helpers ------------------------------------------------------------------------------------

void IGES_addGapSegment(iges_compcur_102& B, const iges_genpoint3& P0, const iges_genpoint3& P1)
{
    // A straight line as a degree 1 spline: two points of weight 1 over the knots 0, 0, 1, 1. From
    // (0, 0) to (4, 2), parameter 0.5 gives (2, 1).
    ZEMODynamicArray<double> knots;
    for (const double k : {0.0, 0.0, 1.0, 1.0})
        knots.Add(k);
    ZEMODynamicArray<double> weights;
    weights.Add(1.0);
    weights.Add(1.0);
    ZEMODynamicArray<iges_genpoint3Handle> points;
    // The segment joins parameter curves, which lie in a plane, so z is set to 0 and the normal
    // below is (0, 0, 1).
    points.Add(iges_genpoint3Handle(new iges_genpoint3(P0.x(), P0.y(), 0.0)));
    points.Add(iges_genpoint3Handle(new iges_genpoint3(P1.x(), P1.y(), 0.0)));
    iges_bsplinecrv_126Handle segment(new iges_bsplinecrv_126(2, 1, 1, 0, 1, 0, knots, weights, points,
                                                              iges_genpoint3(0.0, 0.0, 1.0), iges_xform_124Handle()));
    segment->setStartParam(0.0);
    segment->setEndParam(1.0);
    B.addCurve(iges_curveHandle(segment));
}

void IGES_setParametricUse(iges_compcur_102& B)
{
    // The flag goes on the composite and on its members too, as each member is an entity with a
    // use of its own.
    B.set_entity_use(IGES_USE_2D_PARAMETRIC);
    for (int i = 0; i < B.GetCount(); ++i)
        if (const iges_curveHandle member = B.get_curve(i))
            member->set_entity_use(IGES_USE_2D_PARAMETRIC);
}

// Turns the write option into the preference stored with a 142 boundary: 5 becomes 3, 4 becomes 1,
// and 0 to 3 stay as they are. Other values, such as -1 or 7, become 0.
int IGES_trimCurvePreference(int option)
{
    if (option == 5)
        return 3;
    if (option == 4)
        return 1; // parameter curves only: the parameter-space curve is the preferred one
    return option >= 0 && option <= 3 ? option : 0;
}

// ---- the creator --------------------------------------------------------------------------------

ZEMOIgesSheetCreator::ZEMOIgesSheetCreator(ZEMOBRepExporter* exporter, Hb_ImportContext* context)
    : m_exporter(exporter), m_context(context), m_body(new IGES_BodyTag())
{
    // Borrowed from the exporter, so the exporter must outlive the creator.
    if (m_exporter)
        m_exporter->GetAttributeExporter(m_attributes);
}

ZEMOIgesSheetCreator::~ZEMOIgesSheetCreator()
{
    m_body = IGES_BodyTagHandle();
}

// Returns true when at least one face was added. A region that fails is passed over and does not
// stop the others.
bool ZEMOIgesSheetCreator::create(const Hb_EnvelopeHandle& envelope)
{
    if (!envelope.IsValid())
        return false;
    if (!m_body.IsValid()) {
        Hb_ErrMgr::checkAbort();
        Hb_ErrMgr::doAssert(kAssertSource, kAssertNoBody);
        return false;
    }
    const char* fromType = m_context ? documentType(m_context->GetFirstDocument()) : nullptr;
    const char* toType = m_context ? documentType(m_context->GetSecondDocument()) : nullptr;
    bool attributes = false;
    bool layers = false;
    IGES_OptionDoc::getOptTransferAttribToIges(attributes);
    IGES_OptionDoc::getOptTransferLayer(layers);
    Hb_ObsWraper callback = Hb_ImportMachine::fetchCallbackForEntity(kTrimFace, fromType, toType, false);

    const ZEMODynamicArray<Hb_RegionHandle> regions = envelope->getRegionList();
    const int n = regions.Count();
    Hb_ObsWraper& observer = IGES_ObserverUtil::IgesFaceEdgeVerticesTranslationPhase;
    observer.setMax(n);
    ZEMOStartConversionStageEvent stage(kTrimFace, n, 1.0, true);
    stage.Fire();
    bool planar = false;
    IGES_OptionDoc::getOptWritePlanarSheetAsBoundedPlane(planar);
    // Must be set before the first region is built: writeSurface hands it to the surface
    // translator, and asBoundedPlane can only work on a surface written as a 108 plane.
    m_planesAsPlanes = planar;

    int added = 0;
    for (int i = 0; i < n; ++i) {
        // Counts the regions tried, while iw_cface below counts the faces added: five regions of
        // which one fails give 5 and 4.
        ++iges_options::iw_nface;
        const Hb_RegionHandle& region = regions[i];
        // The progenitor id holds the host's item as a number. Turned back into a pointer, it is
        // the source for the callback, the attributes and the layers of this face.
        void* h = region ? reinterpret_cast<void*>(region->getProgenitorId()) : nullptr;
        // Starts as a failure, so without an attribute exporter the trimming is kept; only a
        // result of 0 makes the untrimmed flag count.
        ZEMIResult r = 1;
        bool untrimmed = false;
        if (m_attributes)
            r = m_attributes->IsBSplineSurface(h, untrimmed);

        // A new holder for each region keeps a half-built result from reaching the next one.
        IGES_SheetBody holder;
        bool built = false;
        try {
            // An abort has to reach the host and is thrown on. Any other exception costs only the
            // region at hand.
            built = region && createSheetFace(*region, holder);
        } catch (const ZEMOAbortException&) {
            throw;
        } catch (...) {
            built = false;
        }
        if (!built)
            continue;

        iges_entityHandle e = holder.getEntity();
        if (e.IsValid() && m_planesAsPlanes)
            e = asBoundedPlane(e);
        // When the host marks the item as untrimmed, its boundary is dropped and the surface
        // underneath is written alone.
        if (e.IsValid() && r == 0 && untrimmed)
            e = getBareSurface(e);
        if (!e.IsValid()) {
            IGES_System::getSink() << "Trim face create failed" << ZEMOStreamFormatter::endl;
        } else {
            // This tag exists only to give the callback and the transfers something to work on. It
            // is unhooked and released before the entity itself goes into the body.
            IGES_FaceTagHandle face(new IGES_FaceTag());
            face->setIGESEnttity(e);
            callback.setEntityCallback(h, face.get());
            if (attributes)
                ZEMOIgesAttribImporter::transferAttributes(face.get(), h, m_attributes, layers);
            if (layers)
                ZEMOIgesAttribImporter::transferLayer(face.get(), h, m_attributes);
            face->unHook();
            face = IGES_FaceTagHandle();
            m_body->addEnt(e);
            ++added;
            ++iges_options::iw_cface;
        }
        ZEMOStartTranslateEntityEvent::Fire(kTrimFace, "BRep", i + 1);
        observer.setDone(i + 1);
    }
    stage.SetFinished();
    stage.Fire();
    observer.setOver();
    return added != 0;
}

// Trimmed surfaces are the default if the option getter leaves the type untouched; any type other
// than TrimmedSurface leads to the bounded form.
bool ZEMOIgesSheetCreator::createSheetFace(const Hb_Region& region, IGES_SheetBody& holder) const
{
    IGES_OptionDoc::ExportSheetType type = IGES_OptionDoc::TrimmedSurface;
    IGES_OptionDoc::getExportSheetType(type);
    return type == IGES_OptionDoc::TrimmedSurface ? createTrimmedSurface(region, holder)
                                                  : createBoundedSurface(region, holder);
}

// The region must have a surface, which both callers check. The map is filled only when a surface
// was written, so it may be used only after the returned handle has been tested.
iges_surfaceHandle ZEMOIgesSheetCreator::writeSurface(const Hb_Region& region, const Hb_Span& span,
                                                      Hb_BiLinMap& toIges) const
{
    const Hb_Surface3Handle surface = region.getSurface();
    FaceSurfaceTranslator translator(span, getRegionBox(region), m_planesAsPlanes);
    surface->traverse(&translator);
    const iges_surfaceHandle written = translator.getSurface();
    if (written.IsValid())
        toIges = translator.getMap().inverse();
    return written;
}

bool ZEMOIgesSheetCreator::createTrimmedSurface(const Hb_Region& region, IGES_SheetBody& holder) const
{
    holder.m_trimmed = iges_trimsurf_144Handle(new iges_trimsurf_144());
    const Hb_Surface3Handle surface = region.getSurface();
    if (!surface)
        return false;
    // Records what kind of surface this is; the choice of curves below depends on whether it is a
    // B-spline.
    Hb_SurfaceType3Callback kind;
    surface->traverse(&kind);
    bool splines = false;
    IGES_OptionDoc::getOptWriteAsSplines(splines);
    // A face without parameter curves may come without a parameter box: its model-space
    // boundary, inverted onto the surface, gives it one.
    Hb_Span span = region.getSpan();
    if (span.isDegenerate())
        span = getContourSpan(region);
    if (span.isDegenerate())
        return false;
    Hb_BiLinMap toIges;
    const iges_surfaceHandle written = writeSurface(region, span, toIges);
    if (!written.IsValid())
        return false;

    const ZEMODynamicArray<Hb_ContourHandle> contours = region.getContours();
    bool looped = false;
    bool curved = false;
    int outerSeen = 0;
    for (int k = 0; k < contours.Count(); ++k) {
        const bool last = k == contours.Count() - 1;
        if (!contours[k])
            continue;
        iges_compcur_102Handle model(new iges_compcur_102());
        iges_compcur_102Handle param(new iges_compcur_102());
        // Counted before the loop is added, so that the test further down knows whether any
        // contour up to this one was marked as outer.
        const bool outer = contours[k]->isOuter();
        if (outer)
            ++outerSeen;
        const bool wholeModel = createContourCurves(*contours[k], model.get(), param.get(), toIges);
        // An empty composite counts as no curve, so from here on a null C or B means that there is
        // nothing to write for that space.
        iges_compcur_102* C = orNull(model.get());
        iges_compcur_102* B = orNull(param.get());
        // Pieces without a model curve leave C open, short of the contour: the parameter curve,
        // which has every piece, bounds the face alone.
        if (C && B && !wholeModel)
            C = nullptr;
        // Nothing to bound the face with. The contour is passed over and `curved` stays as it was,
        // which leaves the way open for wholeSurface.
        if (!C && !B) {
            if (!looped && last)
                break;
            continue;
        }
        // Set before the boundary is checked: if a contour had curves but they are refused, the
        // face fails instead of being written without its trimming.
        curved = true;
        if (C && B) {
            IGES_OptionDoc::eWrite2DCurvePref pref2d = 0;
            IGES_OptionDoc::getOptWrite2DCurvePref(pref2d);
            // With preference 0 the parameter curve is dropped when a model curve exists, except
            // on a B-spline surface or when splines are asked for. It is never dropped when it is
            // the only curve.
            if (pref2d == 0 && !splines && kind.getType() != Hb_SurfaceType3::BSpline)
                B = nullptr;
        }
        if (B)
            IGES_setParametricUse(*B);
        iges_crvparsurf_142Handle boundary(new iges_crvparsurf_142());
        boundary->set2DCurve(B ? iges_curveHandle(param) : iges_curveHandle());
        boundary->set3DCurve(C ? iges_curveHandle(model) : iges_curveHandle());
        if (!boundary->isValid() && B) {
            // The model curve is refused (one line, or two lines: pieces of the boundary had
            // no model curve); the parameter curve still bounds the face.
            C = nullptr;
            boundary->set3DCurve(iges_curveHandle());
        }
        // Worked out after B and C are settled: 2 when only the model curve is left, 1 when only
        // the parameter curve is, and the mapped option when both are present.
        const int pref = !B ? 2 : !C ? 1 : IGES_trimCurvePreference(trimCurvePreferenceOption());
        if (boundary->isValid()) {
            boundary->setPreference(pref);
            // If no contour is marked as outer, the last one takes that part: of three unmarked
            // contours, the third becomes the outer boundary.
            holder.m_trimmed->addLoop(boundary, outer || (last && outerSeen == 0));
            looped = true;
        }
    }
    if (!looped) {
        // Clearing the handle lets getEntity reach the bare surface that wholeSurface may store.
        holder.m_trimmed = iges_trimsurf_144Handle();
        return wholeSurface(contours.Count(), curved, written, holder);
    }
    holder.m_trimmed->setGeometry(written);
    // A trimmed surface needs its outer boundary: without one the face is reported as not
    // created (the caller logs it) and nothing is written.
    if (!holder.m_trimmed->get_outer_crv().IsValid())
        holder.m_trimmed = iges_trimsurf_144Handle();
    return true;
}

bool ZEMOIgesSheetCreator::wholeSurface(int contours, bool curved, const iges_surfaceHandle& surface,
                                        IGES_SheetBody& holder)
{
    // The surface stands for the face only when there were contours and none gave a curve. With no
    // contours at all, or with curves that could not be used, the face fails.
    if (contours == 0 || curved)
        return false;
    // The surface is now the face entity itself and no longer the geometry of another one;
    // asBoundedPlane sets the same status for the same case.
    surface->set_iges_status(0);
    holder.m_surface = surface;
    return true;
}

// The 143 counterpart of createTrimmedSurface. It stores model-space curves only: the parameter
// curves are produced by the shared helper but not attached.
bool ZEMOIgesSheetCreator::createBoundedSurface(const Hb_Region& region, IGES_SheetBody& holder) const
{
    holder.m_bounded = iges_bddsurf_143Handle(new iges_bddsurf_143());
    if (!region.getSurface())
        return false;
    Hb_BiLinMap toIges;
    const iges_surfaceHandle written = writeSurface(region, region.getSpan(), toIges);
    if (!written.IsValid()) {
        holder.m_bounded = iges_bddsurf_143Handle();
        return false;
    }
    const ZEMODynamicArray<Hb_ContourHandle> contours = region.getContours();
    bool bounded = false;
    bool curved = false;
    for (int k = 0; k < contours.Count(); ++k) {
        if (!contours[k])
            continue;
        iges_compcur_102Handle model(new iges_compcur_102());
        iges_compcur_102Handle param(new iges_compcur_102());
        createContourCurves(*contours[k], model.get(), param.get(), toIges);
        // Without model curves a contour cannot give a 141 boundary. If that holds for each
        // contour, the face is handed to wholeSurface below.
        if (model->GetCount() == 0) {
            if (!bounded && k == contours.Count() - 1)
                break;
            continue;
        }
        curved = true;
        iges_boundary_141Handle boundary(new iges_boundary_141());
        // Each contour becomes one boundary holding a single composite curve, with the written
        // surface as its geometry.
        boundary->addCurve(iges_curveHandle(model), 1);
        boundary->setBoundaryType(0);
        boundary->setCurvePreference(1);
        boundary->setGeometry(written);
        holder.m_bounded->addBoundary(boundary);
        bounded = true;
    }
    if (!bounded) {
        // Dropped for the same reason as the trimmed handle in createTrimmedSurface: getEntity
        // prefers it to the bare surface.
        holder.m_bounded = iges_bddsurf_143Handle();
        return wholeSurface(contours.Count(), curved, written, holder);
    }
    holder.m_bounded->setGeometry(written);
    holder.m_bounded->setBoundaryType(0);
    return true;
}

ZEMOBox3D ZEMOIgesSheetCreator::getRegionBox(const Hb_Region& region)
{
    // The ends of each curve are its first and last samples.
    ZEMOBox3D box;
    // The box encloses the samples, nine for each model curve, and not the exact extent of the
    // curves between them.
    forEachSample(region, [&](const ZEMOPoint3D& p) { box.Add(p); });
    return box;
}

Hb_Span ZEMOIgesSheetCreator::getContourSpan(const Hb_Region& region)
{
    Hb_Span span;
    // Without a surface or without model curves the span is never extended; createTrimmedSurface
    // tests for a degenerate span after this call.
    const Hb_Surface3Handle surface = region.getSurface();
    if (surface)
        forEachSample(region, [&](const ZEMOPoint3D& p) { span.extend(surface->invert(p)); });
    return span;
}

bool ZEMOIgesSheetCreator::createContourCurves(const Hb_Contour& contour, iges_compcur_102* C, iges_compcur_102* B,
                                               const Hb_BiLinMap& toIges)
{
    // The result tells whether the model curves close the contour by themselves. It turns false as
    // soon as one piece adds nothing to C, unless that piece is a point on the surface.
    bool wholeModel = C != nullptr;
    const ZEMODynamicArray<Hb_JordonHandle> jordons = contour.getJordons();
    // A piece without a model curve leaves only the parameter curves to close the contour:
    // they are written then whatever the preference.
    bool needParam = false;
    // Found out in a pass of its own because one piece without a model curve changes how the
    // pieces before it have to be written as well.
    for (int j = 0; j < jordons.Count(); ++j)
        if (jordons[j] && !jordons[j]->getArc3().getCurve() && jordons[j]->getPCurve() && !pointOnSurface(*jordons[j]))
            needParam = true;
    for (int j = 0; j < jordons.Count(); ++j) {
        if (!jordons[j])
            continue;
        // Comparing the counts shows whether the piece really added a curve, which also catches a
        // model curve that the translator could not write. On a cone, three written curves and one
        // piece at the apex still make a whole contour.
        const int before = C ? C->GetCount() : 0;
        createJordonCurves(*jordons[j], C, B, toIges, j == jordons.Count() - 1, needParam);
        if (!C || (C->GetCount() == before && !(!jordons[j]->getArc3().getCurve() && pointOnSurface(*jordons[j]))))
            wholeModel = false;
    }
    return wholeModel;
}

// Appends one piece to C, to B or to both, as the options allow. The result says that a curve was
// there to write, not that one was added, which is why createContourCurves compares counts
// instead.
bool ZEMOIgesSheetCreator::createJordonCurves(const Hb_Jordon& jordon, iges_compcur_102* C, iges_compcur_102* B,
                                              const Hb_BiLinMap& toIges, bool last, bool needParam)
{
    const Hb_Domain range = jordon.getArc3().domain();
    ZEMOCurve3DHandle c3 = jordon.getArc3().getCurve();
    const ZEMOCurve2DHandle c2 = jordon.getPCurve();

    const int pref = trimCurvePreferenceOption();
    // Must run before the spline options are read below, since it can switch one of them on. The
    // setting is global and is not reset here, so it also holds for later pieces.
    if (const Hb_Option* korma = Hb_Option::fetch(ZEMOOptionName::Kiges_WriteTrimCurvePreference_Korma)) {
        int value = 0;
        if (korma->GetValue(value) && value != 3)
            IGES_OptionDoc::setOptWriteCurvesAsSplines(true);
    }
    bool curveSplines = false;
    bool bodySplines = false;
    IGES_OptionDoc::getOptWriteCurvesAsSplines(curveSplines);
    IGES_OptionDoc::getOptWriteCurvesAsSplineinSplineBody(bodySplines);

    const bool has3 = C && c3;
    const bool has2 = B && c2;
    // Preference 4 leaves the model curve out, but only if a parameter curve can take its place;
    // otherwise the piece would be lost.
    if (has3 && !(pref == 4 && has2)) {
        IGES_CurveTranslator translator(range);
        // Either spline option replaces the curve by a B-spline over the same range. The curve is
        // then tested again, since the new handle may be empty.
        if (curveSplines || bodySplines) {
            const ZEMOBSplineDef3D spline = c3->bspline(range, 0.001, nullptr);
            c3 = ZEMOCurve3D::Make(ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(spline)), Hb_LinMap());
        }
        if (c3) {
            c3->traverse(&translator);
            if (const iges_curveHandle written = translator.getCurve())
                C->addCurve(written);
        }
    }
    // Preference 3 leaves the parameter curve out unless the contour has a piece that only
    // parameter curves can close.
    if (has2 && (pref != 3 || needParam)) {
        IGES_PCurveTranslator translator(range, toIges);
        c2->traverse(&translator);
        const iges_curveHandle p = translator.getPCurve();
        if (p.IsValid()) {
            // Neighbouring curves have to meet. If the last one ends at (1, 0) and this one starts
            // at (1, 0.5), a straight segment is put between them, and it must be added before the
            // new curve to keep the order.
            if (B->GetCount() > 0) {
                const iges_genpoint3 end = B->get_curve(B->GetCount() - 1)->getEndPoint();
                const iges_genpoint3 start = p->getStartPoint();
                if (!(end == start))
                    IGES_addGapSegment(*B, end, start);
            }
            B->addCurve(p);
            // After the last piece, the end is joined to the start of the first curve. For a
            // contour of one closed curve the two points are equal and nothing is added.
            if (last) {
                const iges_genpoint3 end = p->getEndPoint();
                const iges_genpoint3 start = B->get_curve(0)->getStartPoint();
                if (!(end == start))
                    IGES_addGapSegment(*B, end, start);
            }
        }
    }
    return has3 || has2;
}

// Returns the surface beneath a 144 or a 143. Any other entity gives an invalid handle, which
// create reports as a failed face.
iges_entityHandle ZEMOIgesSheetCreator::getBareSurface(const iges_entityHandle& e)
{
    if (const auto* trimmed = dynamic_cast<const iges_trimsurf_144*>(e.get()))
        return iges_entityHandle(trimmed->get_surface());
    if (const auto* bounded = dynamic_cast<const iges_bddsurf_143*>(e.get()))
        return iges_entityHandle(bounded->get_surface());
    return iges_entityHandle();
}

// Rewrites a planar face as a 108 plane with its own bounding curve. Whatever does not fit is
// returned unchanged, so the caller can go on with the result in either case.
iges_entityHandle ZEMOIgesSheetCreator::asBoundedPlane(const iges_entityHandle& e)
{
    iges_surfaceHandle base;
    iges_curveHandle bound;
    if (const auto* trimmed = dynamic_cast<const iges_trimsurf_144*>(e.get())) {
        // A 108 has room for one bounding curve, so a face with holes or without an outer boundary
        // stays a trimmed surface.
        if (trimmed->get_n_inner_crvs() != 0 || !trimmed->get_outer_crv().IsValid())
            return e;
        base = trimmed->get_surface();
        // The bound must be the model-space curve. A face trimmed only by parameter curves has
        // none, and the test below then returns it unchanged.
        bound = trimmed->get_outer_crv()->get_3D_curve();
    } else if (const auto* bounded = dynamic_cast<const iges_bddsurf_143*>(e.get())) {
        if (bounded->get_no_of_boundaries() != 1 || !bounded->get_boundary(0).IsValid())
            return e;
        base = bounded->get_surface();
        bound = bounded->get_boundary(0)->get_3D_curve(0);
    }
    // The base is a 108 only if the translator was told to keep planes. The cast also gives null
    // for an empty base, which covers entities that are neither a 144 nor a 143.
    auto* plane = dynamic_cast<iges_plane_108*>(base.get());
    if (!plane || !bound.IsValid())
        return e;
    plane->setBoundingCurve(bound);
    // Form 1 is the bounded plane of the IGES standard, so it goes together with the curve set
    // just before.
    plane->set_form(1);
    plane->set_iges_status(0);
    return iges_entityHandle(base);
}
