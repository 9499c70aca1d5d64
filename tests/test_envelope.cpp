// The native envelope of a box solid and of a sheet of two faces with holes: regions, contours
// and jordons against the faces, loops and coedges they come from; the host's defaults of
// regions and contours; the envelope keeping its body; the document's envelopes of bodies.
#include <gtest/gtest.h>

#include "Hb_ErrMgr.h"
#include "IGES_BodyTag.h"
#include "IGES_CoedgeTag.h"
#include "IGES_DocTraits.h"
#include "IGES_DocumentTag.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_LoopTag.h"
#include "IGES_NativeEnvelope.h"
#include "IGES_VertexTag.h"
#include "ZEMOIgesBRepExporter.h"
#include "ZEMOStreamFormatter.h"
#include "body_fixture.h"
#include "reading_test.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using kiges_test::addHoledSquare;
using kiges_test::addSolid;
using kiges_test::BoxShell;
using kiges_test::IgesFileBuilder;
using kiges_test::ReadFixture;

using Envelope = kiges_test::ReadingTest;

/// A box solid of side 10 and a sheet of two holed squares, read from one file.
struct Bodies {
    // The solid becomes a body straight from its entity. The sheet body takes an array of trimmed
    // surfaces, which has to be filled first, so holes is assigned in the constructor body.
    Bodies() : file(build()), box(new IGES_BodyTag(file.at(solid)))
    {
        ZEMODynamicArray<iges_entityHandle> trims;
        trims.Add(file.at(sheet[0]));
        trims.Add(file.at(sheet[1]));
        holes = IGES_BodyTagHandle(new IGES_BodyTag(trims));
    }
    // Runs while the file member is being initialised and, besides returning the builder, leaves
    // in solid and sheet the numbers that file.at needs afterwards.
    IgesFileBuilder build()
    {
        IgesFileBuilder b;
        solid = addSolid(b, BoxShell(b, {0, 0, 0}, 10).shell);
        sheet[0] = addHoledSquare(b);
        sheet[1] = addHoledSquare(b);
        return b;
    }
    // solid and sheet must stay declared before file. Members are initialised in declaration
    // order, so with file first, build() would store its numbers and these initialisers would then
    // reset them to 0.
    int solid = 0;
    int sheet[2] = {0, 0};
    ReadFixture file;
    IGES_BodyTagHandle box;
    IGES_BodyTagHandle holes;
};

/// Two domains with the same ends.
bool sameEnds(const Hb_Domain& a, const Hb_Domain& b)
{
    // Exact comparison; an unset end is not a number and equals nothing, itself included, so spans
    // that may be unset go through sameSpan instead.
    return a.low() == b.low() && a.high() == b.high();
}

/// Two spans with the same ends, an unset (not-a-number) end matching an unset one.
bool sameSpan(const Hb_Span& a, const Hb_Span& b)
{
    auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return same(a.u().low(), b.u().low()) && same(a.u().high(), b.u().high()) && same(a.v().low(), b.v().low()) &&
           same(a.v().high(), b.v().high());
}

/// The faces a body offers: a solid's, or a sheet's trimmed faces.
ZEMODynamicArray<IGES_FaceTagHandle> facesOf(const IGES_BodyTagHandle& body)
{
    // A sheet counts no faces of its own, so a count of 0 selects the trimmed faces.
    return body->getNumberOfFaces() > 0 ? body->getFaces() : body->getTrimFaces();
}

TEST_F(Envelope, RegionsFollowTheFacesLoopsAndCoedges)
{
    Bodies bodies;
    struct Case {
        const char* name;
        IGES_BodyTagHandle body;
        int faces;
        int loops; // per face
    };
    // The box has six faces with one loop each; the sheet has two faces, each with an outer loop
    // and a hole, hence 2 and 2.
    const Case cases[] = {{"box", bodies.box, 6, 1}, {"sheet with holes", bodies.holes, 2, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const ZEMODynamicArray<IGES_FaceTagHandle> faces = facesOf(k.body);
        ASSERT_EQ(faces.Count(), k.faces);
        const Hb_EnvelopeHandle envelope(new IGES_NativeEnvelope(k.body));
        const ZEMODynamicArray<Hb_RegionHandle> regions = envelope->getRegionList();
        // Regions and faces are matched by index from here on, so the counts must agree before the
        // loop.
        ASSERT_EQ(regions.Count(), k.faces);
        int reversed = 0;
        for (int f = 0; f < faces.Count(); ++f) {
            const auto* region = dynamic_cast<const IGES_NativeRegion*>(regions[f].get());
            ASSERT_NE(region, nullptr);
            EXPECT_EQ(region->getFace(), faces[f]);
            ASSERT_TRUE(region->getSurface().IsValid());
            EXPECT_EQ(region->getSurface()->getSense(), faces[f]->isForward());
            EXPECT_TRUE(sameEnds(region->getSpan().u(), faces[f]->getSpan().u()));
            EXPECT_TRUE(sameEnds(region->getSpan().v(), faces[f]->getSpan().v()));
            const ZEMODynamicArray<Hb_ContourHandle> contours = region->getContours();
            ASSERT_EQ(contours.Count(), k.loops);
            for (int l = 0; l < contours.Count(); ++l) {
                const Hb_ContourHandle& contour = contours[l];
                // The native contour answers false for every loop, the outer one included. The
                // exporter test below relies on this difference.
                EXPECT_FALSE(contour->isOuter());
                // The single-jordon accessor stays empty, and the boundary is available only as
                // the chain from getJordons.
                EXPECT_FALSE(contour->getJordon().IsValid());
                const ZEMODynamicArray<IGES_CoedgeTagHandle> coedges = faces[f]->getLoopAt(l)->getCoedges();
                const ZEMODynamicArray<Hb_JordonHandle> chain = contour->getJordons();
                ASSERT_EQ(chain.Count(), coedges.Count());
                ASSERT_GT(chain.Count(), 0);
                for (int i = 0; i < chain.Count(); ++i) {
                    const IGES_CoedgeTagHandle& c = coedges[i];
                    const Hb_Jordon& j = *chain[i];
                    // The user pointer is the address of the coedge itself, which ties each jordon
                    // to its source in loop order.
                    EXPECT_EQ(j.getUserPointer(), c.get());
                    // Zero tolerance: the jordon's end points must be the vertex points exactly.
                    // The curve evaluated at its ends, further down, is allowed 1e-9.
                    EXPECT_TRUE(j.getStartPoint().IsEqual(c->startVertex()->getPoint(), 0.0));
                    EXPECT_TRUE(j.getEndPoint().IsEqual(c->endVertex()->getPoint(), 0.0));
                    EXPECT_TRUE(sameEnds(j.getArc3().domain(), c->getDomain()));
                    ASSERT_TRUE(j.getArc3().getCurve().IsValid());
                    EXPECT_EQ(j.getPCurve().IsValid(), c->getPCurve().IsValid());
                    EXPECT_TRUE(j.getSurface().IsValid());
                    // The piece runs from its start to its end over its domain.
                    const Hb_Domain ed = c->getEdge()->getDomain();
                    const Hb_Arc3& arc = j.getArc3();
                    EXPECT_TRUE(arc.startPoint().IsEqual(j.getStartPoint(), 1e-9));
                    EXPECT_TRUE(arc.endPoint().IsEqual(j.getEndPoint(), 1e-9));
                    if (!c->isForward()) {
                        ++reversed;
                        // A coedge that runs against its edge gets the negated domain with the
                        // ends swapped: an edge over 2 to 5 gives an arc over -5 to -2, so the low
                        // end is minus the edge's high end.
                        EXPECT_DOUBLE_EQ(arc.domain().low(), -ed.high());
                    }
                }
            }
        }
        if (std::string(k.name) == "box") {
            // Six faces with four coedges each make 24 uses of 12 edges. In a closed solid each
            // edge is used once forward and once reversed, which leaves 12 reversed.
            EXPECT_EQ(reversed, 12); // each edge once each way
        }
        ZEMOBox3D box;
        EXPECT_EQ(envelope->GetBoundingBox(box).code(), 0);
        // The same points are tried for both bodies and all lie at z = 0, so the height of the
        // solid's box is not checked here.
        EXPECT_TRUE(box.Contains(ZEMOPoint3D(0, 0, 0), 1e-9) && box.Contains(ZEMOPoint3D(10, 10, 0), 1e-9));
        EXPECT_FALSE(box.Contains(ZEMOPoint3D(10.5, 5, 0)));
    }
}

/// The two curves agree at samples over the domain.
void expectSameArc(const Hb_Arc3& a, const Hb_Arc3& b)
{
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_TRUE(sameEnds(a.domain(), b.domain()));
    ASSERT_EQ(a.getCurve().IsValid(), b.getCurve().IsValid());
    if (!a.getCurve().IsValid())
        return;
    // Nine samples, both ends included: over a domain of -10 to 0, s = 2 gives t = -7.5.
    for (int s = 0; s <= 8; ++s) {
        const double t = a.domain().low() + (a.domain().high() - a.domain().low()) * s / 8.0;
        EXPECT_TRUE(a.getCurve()->eval(t).IsEqual(b.getCurve()->eval(t), 1e-12)) << "t = " << t;
    }
}

/// The two surfaces agree at a few parameter points (a face's span may be left unset).
void expectSameSurface(const Hb_Surface3Handle& a, const Hb_Surface3Handle& b)
{
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    EXPECT_EQ(a->getSense(), b->getSense());
    for (const ZEMOPoint2D& uv : {ZEMOPoint2D(0, 0), ZEMOPoint2D(0.3, 0.7), ZEMOPoint2D(1, 1), ZEMOPoint2D(0.9, 0.1)})
        EXPECT_TRUE(a->eval(uv).IsEqual(b->eval(uv), 1e-12));
}

TEST_F(Envelope, TheExportersEnvelopeMatchesTheNativeOne)
{
    Bodies bodies;
    IGES_DocumentTag document(true, false);
    ZEMOIgesBRepExporter x(document);
    for (const IGES_BodyTagHandle& body : {bodies.box, bodies.holes}) {
        // The exporter's rows are untyped pointers. The cast to IGES_EntityTag comes first because
        // void* keeps no type, and a derived object's address need not equal that of its base.
        void* row = static_cast<IGES_EntityTag*>(body.get());
        const ZEMODynamicArray<IGES_FaceTagHandle> faces = facesOf(body);
        const ZEMODynamicArray<Hb_RegionHandle> native = body->getEnvelope()->getRegionList();
        const Hb_EnvelopeHandle given = x.GetEnvelopeFromBody(row);
        ASSERT_TRUE(given.IsValid());
        const ZEMODynamicArray<Hb_RegionHandle> regions = given->getRegionList();
        ASSERT_EQ(regions.Count(), native.Count());
        ASSERT_EQ(regions.Count(), faces.Count());
        for (int f = 0; f < regions.Count(); ++f) {
            SCOPED_TRACE("region " + std::to_string(f));
            const Hb_Region& a = *native[f];
            const Hb_Region& b = *regions[f];
            // The same choice as in facesOf: a solid's faces and a sheet's trimmed faces are
            // reached through different exporter calls.
            void* faceRow = body->getNumberOfFaces() > 0 ? x.FaceOfBodyAt(row, f) : x.TrimFaceAt(row, f);
            // The exporter's region carries the address of its face row as its progenitor
            // identifier, whereas a native region starts with 0.
            EXPECT_EQ(b.getProgenitorId(), reinterpret_cast<std::uintptr_t>(faceRow));
            expectSameSurface(a.getSurface(), b.getSurface());
            // sameSpan rather than sameEnds, since a face's span may be unset and two unset ends
            // must count as equal.
            EXPECT_TRUE(sameSpan(a.getSpan(), b.getSpan()));
            const ZEMODynamicArray<Hb_ContourHandle> ca = a.getContours();
            const ZEMODynamicArray<Hb_ContourHandle> cb = b.getContours();
            ASSERT_EQ(ca.Count(), cb.Count());
            for (int l = 0; l < ca.Count(); ++l) {
                // The only difference: the exporter reports which loop is outer.
                EXPECT_FALSE(ca[l]->isOuter());
                EXPECT_EQ(cb[l]->isOuter(), faces[f]->getLoopAt(l)->isOuterLoop());
                EXPECT_FALSE(cb[l]->getJordon().IsValid());
                const ZEMODynamicArray<Hb_JordonHandle> ja = ca[l]->getJordons();
                const ZEMODynamicArray<Hb_JordonHandle> jb = cb[l]->getJordons();
                ASSERT_EQ(ja.Count(), jb.Count());
                for (int i = 0; i < ja.Count(); ++i) {
                    // Equal user pointers mean that both chains name the same coedge at the same
                    // position, not just coedges with equal geometry.
                    EXPECT_EQ(ja[i]->getUserPointer(), jb[i]->getUserPointer());
                    EXPECT_TRUE(ja[i]->getStartPoint().IsEqual(jb[i]->getStartPoint(), 0.0));
                    EXPECT_TRUE(ja[i]->getEndPoint().IsEqual(jb[i]->getEndPoint(), 0.0));
                    expectSameSurface(ja[i]->getSurface(), jb[i]->getSurface());
                    EXPECT_EQ(ja[i]->getPCurve().IsValid(), jb[i]->getPCurve().IsValid());
                    expectSameArc(ja[i]->getArc3(), jb[i]->getArc3());
                }
            }
        }
    }
    // An edge's and a wire edge's arc are the edge's curve over its range; null rows give nothing.
    void* edge = x.EdgeOfBodyAt(static_cast<IGES_EntityTag*>(bodies.box.get()), 0);
    const Hb_Arc3 arc = x.GetArcFromEdge(edge);
    EXPECT_TRUE(sameEnds(arc.domain(), x.EdgeRange(edge)));
    EXPECT_TRUE(arc.startPoint().IsEqual(x.PointOfVertex(x.EdgeStartVertex(edge)), 1e-9));
    EXPECT_TRUE(arc.endPoint().IsEqual(x.PointOfVertex(x.EdgeEndVertex(edge)), 1e-9));
    // The wire-edge call accepts an edge row of a solid too and must give the same curve over the
    // same domain.
    expectSameArc(x.GetArcFromWireEdge(edge), arc);
    EXPECT_FALSE(x.GetEnvelopeFromBody(nullptr).IsValid());
    EXPECT_FALSE(x.GetRegionFromFace(nullptr).IsValid());
    EXPECT_FALSE(x.GetContourFromLoop(nullptr).IsValid());
    EXPECT_FALSE(x.GetJordonFromCoedge(nullptr).IsValid());
    // An arc is returned by value, not through a handle, so the answer to a null row is an arc
    // without a curve.
    EXPECT_FALSE(x.GetArcFromEdge(nullptr).getCurve().IsValid());
}

TEST_F(Envelope, KeepsItsBodyAndTheHostDefaults)
{
    // Declared outside the inner scope so that it outlives the file and both bodies.
    Hb_EnvelopeHandle envelope;
    {
        Bodies bodies;
        envelope = bodies.box->getEnvelope();
    }
    // Every other handle of the body is gone; the envelope still walks it.
    const auto* native = dynamic_cast<const IGES_NativeEnvelope*>(envelope.get());
    ASSERT_NE(native, nullptr);
    // The one remaining reference is the envelope's own. The count also relies on getBody not
    // handing out a new handle, which would raise it to 2 during this expression.
    EXPECT_EQ(native->getBody()->GetReferenceCount(), 1);
    const ZEMODynamicArray<Hb_RegionHandle> regions = envelope->getRegionList();
    ASSERT_EQ(regions.Count(), 6);

    Hb_Region& region = *regions[0];
    EXPECT_FALSE(region.getSurface2().IsValid());
    EXPECT_EQ(region.getTrimCrvPref(), Hb_Region::PREFER_NONE);
    region.setTrimCrvPref(Hb_Region::PREFER_PCURVES);
    EXPECT_EQ(region.getTrimCrvPref(), Hb_Region::PREFER_PCURVES);
    // The progenitor identifier carries a whole pointer.
    EXPECT_EQ(region.getProgenitorId(), 0u);
    const std::uintptr_t id = reinterpret_cast<std::uintptr_t>(native->getBody().get());
    region.setProgenitorId(id);
    EXPECT_EQ(region.getProgenitorId(), id);
    if (sizeof(std::uintptr_t) > 4) {
        // The value needs 41 bits. Passed through a 32-bit integer it would come back as 7, so the
        // round trip shows that no upper bits are lost.
        const std::uintptr_t wide = (std::uintptr_t(1) << 40) + 7;
        region.setProgenitorId(wide);
        EXPECT_EQ(region.getProgenitorId(), wide);
    }
    try {
        region.bspline();
        // Reached only if bspline returns normally. An exception of a type other than Hb_Exception
        // is not caught here and fails the test as well.
        ADD_FAILURE() << "bspline answered";
    } catch (const Hb_Exception& e) {
        EXPECT_STREQ(e.what(), "Unsupported_Operation");
    }

    ZEMOStringOutputStream text;
    ZEMOStreamFormatter out(&text);
    region.getContours()[0]->dump(out);
    // rfind with position 0 can match only at the start, so this is a prefix test; the coordinates
    // that follow the bracket are not compared. The contour prints as inner because isOuter is
    // false.
    EXPECT_EQ(text.text().rfind("contour inner, 4 jordons\njordon [", 0), 0u) << text.text();

    // A face without loops: no contours, no surface.
    const IGES_NativeRegion bare(IGES_FaceTagHandle(new IGES_FaceTag()));
    EXPECT_EQ(bare.getContours().Count(), 0);
    EXPECT_FALSE(bare.getSurface().IsValid());
    ZEMOBox3D none;
    // Adding a region without loops must leave the box as empty as it was created.
    bare.addToBox(none);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(Envelope, TheDocumentGivesOneEnvelopePerBody)
{
    // An empty list of bodies gives an empty list of envelopes.
    EXPECT_EQ(IGES_DocTraits::getEnvelope(ZEMODynamicArray<IGES_BodyTagHandle>()).Count(), 0);
    Bodies bodies;
    ZEMODynamicArray<IGES_BodyTagHandle> list;
    // The sheet goes in first, so the region counts 2 and then 6 also prove that the envelopes
    // keep the order of the list.
    list.Add(bodies.holes);
    list.Add(bodies.box);
    const ZEMODynamicArray<Hb_EnvelopeHandle> envelopes = IGES_DocTraits::getEnvelope(list);
    ASSERT_EQ(envelopes.Count(), 2);
    EXPECT_EQ(envelopes[0]->getRegionList().Count(), 2);
    EXPECT_EQ(envelopes[1]->getRegionList().Count(), 6);
}

} // namespace
