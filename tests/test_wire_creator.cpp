// The wire and point creators on bodies the stand-in host reads from fixtures: the copious
// polyline, the composite and the one-by-one paths, edges whose curves are missing or
// undefined, the written-curve counters, attributes and callbacks, and points moved by the
// context's morph.
#include "Hb_ImportContext.h"
#include "Hb_Observable.h"
#include "IGES_DocumentTag.h"
#include "IGES_EdgeTag.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "ZEMOIgesWireCreator.h"
#include "ZEMOEvent.h"
#include "ZEMOStreamFormatter.h"
#include "exporter_fixture.h"
#include "iges_compcur_102.h"
#include "iges_copsdata_106.h"
#include "iges_entity.h"
#include "iges_file_builder.h"
#include "iges_genpoint.h"
#include "iges_options.h"
#include "iges_point_116.h"
#include "reading_test.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::IgesFileBuilder;
using P3 = std::array<double, 3>;

// Two different ways for an edge to fail: Missing gives an empty handle, Undefined gives a filled
// handle whose curve has no base curve behind it.
enum class Break { Missing, Undefined };

/// The fixture exporter, with some wire edges answering no curve or an undefined one.
class BreakingExporter : public kiges_test::FixtureExporter {
public:
    using FixtureExporter::FixtureExporter;
    // The edge pointer is the lookup key. Edges that are not in the map fall through to the
    // fixture, so an empty map leaves the exporter unchanged.
    ZEMOCurve3DHandle GetWrappedCurveFromWireEdge(void* edge) override
    {
        const auto it = broken.find(edge);
        if (it == broken.end())
            return FixtureExporter::GetWrappedCurveFromWireEdge(edge);
        if (it->second == Break::Missing)
            return ZEMOCurve3DHandle();
        return ZEMOCurve3DHandle(new ZEMOCurve3D(ZEMOCurve3D::BaseHandle(), Hb_LinMap()));
    }
    // Keys are the pointers that WireEdgeAt returns, so the map can be filled only once the body
    // has been read, and it must be filled before the creator runs.
    std::map<void*, Break> broken;
};
using Walk = kiges_test::ExporterWalk<BreakingExporter>;

// No comma follows the last coordinate; callers add the separators and the closing semicolon
// themselves.
std::string xyz(const P3& p) { return kiges_test::real(p[0]) + "," + kiges_test::real(p[1]) + "," + kiges_test::real(p[2]); }

enum class Wire { ThreeLines, ArcAndLines, OneLine };

/// The wire's root; its first member is red (colour 2) on level 4.
int addWire(IgesFileBuilder& b, Wire wire)
{
    // Captures the wire kind because the status of a line depends on whether a composite will own
    // it. The end point is called c since b is already the builder.
    auto line = [&](const P3& a, const P3& c, bool first) {
        Entity row(110, "110," + xyz(a) + "," + xyz(c) + ";");
        // A line that stands alone is independent, while the members of a 102 are marked
        // physically dependent on it.
        row.status(wire == Wire::OneLine ? "00000000" : "00010000");
        if (first)
            row.colour(2).level(4);
        return b.entity(row);
    };
    std::vector<int> members;
    switch (wire) {
    case Wire::OneLine:
        return line({0, 0, 0}, {2, 0, 0}, true);
    case Wire::ThreeLines:
        members = {line({0, 0, 0}, {1, 0, 0}, true), line({1, 0, 0}, {1, 1, 0}, false), line({1, 1, 0}, {1, 1, 1}, false)};
        break;
    case Wire::ArcAndLines:
        // A quarter circle about the origin from (1,0) to (0,1), so its end meets the start of the
        // first line at (0,1,0). It is built without the lambda and therefore sets colour and
        // level itself.
        members = {b.entity(Entity(100, "100,0.,0.,0.,1.,0.,0.,1.;").status("00010000").colour(2).level(4)),
                   line({0, 1, 0}, {0, 2, 0}, false), line({0, 2, 0}, {0, 2, 2}, false)};
        break;
    }
    // Members must already be in the builder, because the composite lists their directory numbers:
    // a count of 3 is followed by three numbers in wire order.
    std::string params = "102," + std::to_string(members.size());
    for (int de : members)
        params += "," + std::to_string(de);
    return b.entity(102, params + ";");
}

/// The options and counters a creator reads or changes, saved and given back; the sink's
/// lines collected.
class WireCreator : public kiges_test::ReadingTest {
protected:
    // These options and counters are global to the process. Whatever a test in this fixture
    // changes has to be saved here and restored in TearDown, or later tests would start from other
    // values.
    void SetUp() override
    {
        ReadingTest::SetUp();
        m_copious = iges_options::iw_wire_as_copious;
        m_asWires = iges_options::iw_Solid_as_Wires;
        m_freePoint = iges_options::iw_write_FreePoint;
        m_readPoints = iges_options::ir_read_FreePoint;
        // TearDown restores by position, so the order here has to stay curves tried, curves
        // written, points.
        m_counters = {iges_options::iw_ncurve, iges_options::iw_ccurve, iges_options::iw_cpt};
        IGES_OptionDoc::getOptTransferAttribToIges(m_attribs);
        IGES_OptionDoc::getOptTransferLayer(m_layers);
        // The old stream is remembered before ours is installed; in the other order TearDown would
        // reinstall our own sink.
        m_sinkBefore = IGES_System::getSink().stream();
        IGES_System::getSink().installOutputStream(&sink);
    }
    void TearDown() override
    {
        // The global sink must let go of our stream before the fixture is destroyed, because the
        // stream is a member and dies with it.
        IGES_System::getSink().installOutputStream(m_sinkBefore);
        iges_options::iw_wire_as_copious = m_copious;
        iges_options::iw_Solid_as_Wires = m_asWires;
        iges_options::iw_write_FreePoint = m_freePoint;
        iges_options::ir_read_FreePoint = m_readPoints;
        iges_options::iw_ncurve = m_counters[0];
        iges_options::iw_ccurve = m_counters[1];
        iges_options::iw_cpt = m_counters[2];
        IGES_OptionDoc::setOptTransferAttribToIges(m_attribs);
        IGES_OptionDoc::setOptTransferLayer(m_layers);
        ReadingTest::TearDown();
    }
    /// How many sink lines are `line`.
    int lines(const std::string& line) const
    {
        int count = 0;
        // Callers include the line feed in the text they look for. An unknown text gives 0, since
        // the first search already answers npos.
        for (std::size_t at = sink.text().find(line); at != std::string::npos; at = sink.text().find(line, at + 1))
            ++count;
        return count;
    }

    ZEMOStringOutputStream sink;

private:
    int m_copious = 0;
    int m_asWires = 0;
    int m_freePoint = 0;
    int m_readPoints = 0;
    std::array<int, 3> m_counters{};
    bool m_attribs = false;
    bool m_layers = false;
    ZEMOOutputStream* m_sinkBefore = nullptr;
};

/// The wire edges of a body as the host hands them to the creator.
ZEMODynamicArray<void*> wireEdges(ZEMODefaultBRepExporter& x, void* body)
{
    // Edges keep the exporter's index order, which lets a test name an edge by its position in the
    // wire.
    ZEMODynamicArray<void*> edges;
    for (int i = 0; i < x.NumberOfWireEdges(body); ++i)
        edges.Add(x.WireEdgeAt(body, i));
    return edges;
}

void expectPoint(const iges_genpoint3Handle& p, const P3& expected)
{
    // A fatal failure here leaves only this helper, so an empty handle is reported without being
    // dereferenced and the caller carries on with its next point.
    ASSERT_TRUE(p.IsValid());
    EXPECT_NEAR(p->x(), expected[0], 1e-9);
    EXPECT_NEAR(p->y(), expected[1], 1e-9);
    EXPECT_NEAR(p->z(), expected[2], 1e-9);
}

} // namespace

// Each row builds a new file, breaks chosen edges, runs the creator and compares five things: the
// answer, the counter changes, the sink lines, the element types and the geometry. The options
// decide between one 106, one 102 and separate curves.
TEST_F(WireCreator, WiresByOptionAndByFailingEdges)
{
    struct Case {
        const char* name;
        Wire wire;
        bool copious;
        bool asWires;
        std::map<int, Break> broken; // by edge index
        bool answer;
        std::vector<int> types;      // of the body's elements, in order
        std::vector<P3> polyline;    // the points of a 106
        int members;                 // of a 102
        int edgeFailed;
        int wireFailed;
        // The unit differs by path. A copious wire of three lines adds 3, even with one edge
        // failing, while a composite adds 1 for the whole wire. Separate curves add 1 only when no
        // edge failed.
        int written;                 // change of iw_ccurve
        int tried;                   // change of iw_ncurve
    };
    // The copious rows show how points are gathered: the start of each usable edge, then the end
    // of the last usable one. With the middle edge undefined that is (0,0,0) and (1,1,0) as
    // starts, then (1,1,1) as the end. A failing edge does not turn the copious path off, but an
    // arc does, and the wire becomes a composite.
    const Case cases[] = {
        {"copious lines", Wire::ThreeLines, true, false, {}, true, {106},
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, 0, 0, 0, 3, 3},
        {"copious, middle edge undefined", Wire::ThreeLines, true, false, {{1, Break::Undefined}}, true, {106},
         {{0, 0, 0}, {1, 1, 0}, {1, 1, 1}}, 0, 0, 0, 3, 3},
        {"copious, first edge missing", Wire::ThreeLines, true, false, {{0, Break::Missing}}, true, {106},
         {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, 0, 0, 0, 3, 3},
        {"copious, last edge missing", Wire::ThreeLines, true, false, {{2, Break::Missing}}, true, {106},
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0, 0, 0, 3, 3},
        {"copious, every edge failing", Wire::ThreeLines, true, false,
         {{0, Break::Missing}, {1, Break::Undefined}, {2, Break::Missing}}, false, {}, {}, 0, 0, 0, 0, 3},
        {"copious with an arc: composite", Wire::ArcAndLines, true, false, {}, true, {102}, {}, 3, 0, 0, 1, 1},
        {"composite", Wire::ThreeLines, false, false, {}, true, {102}, {}, 3, 0, 0, 1, 1},
        {"composite, middle edge undefined", Wire::ArcAndLines, false, false, {{1, Break::Undefined}}, true, {102},
         {}, 2, 1, 0, 1, 1},
        {"composite, every edge failing", Wire::ArcAndLines, false, false,
         {{0, Break::Missing}, {1, Break::Undefined}, {2, Break::Missing}}, false, {}, {}, 0, 3, 0, 0, 1},
        {"single edge", Wire::OneLine, false, false, {}, true, {110}, {}, 0, 0, 0, 1, 1},
        {"single edge missing", Wire::OneLine, false, false, {{0, Break::Missing}}, false, {}, {}, 0, 0, 1, 0, 1},
        {"solids as wires", Wire::ArcAndLines, false, true, {}, true, {100, 110, 110}, {}, 0, 0, 0, 1, 1},
        {"solids as wires, one failing", Wire::ArcAndLines, false, true, {{0, Break::Missing}}, true, {110, 110},
         {}, 0, 0, 1, 0, 1},
        {"solids as wires, every edge failing", Wire::ThreeLines, false, true,
         {{0, Break::Missing}, {1, Break::Missing}, {2, Break::Undefined}}, false, {}, {}, 0, 0, 3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int de = addWire(b, c.wire);
        Walk w(b);
        void* body = w.bodyOf(de);
        ASSERT_NE(body, nullptr);
        ZEMODynamicArray<void*> edges = wireEdges(w.exporter, body);
        // Guards the index lookups below: the broken map may name edges 0 to 2, which exist only
        // if the fixture delivered the whole wire.
        ASSERT_EQ(edges.Count(), c.wire == Wire::OneLine ? 1 : 3);
        // Translates the edge positions of the row into the pointers by which the exporter looks
        // them up.
        for (const auto& broken : c.broken)
            w.exporter.broken[edges[broken.first]] = broken.second;

        iges_options::iw_wire_as_copious = c.copious;
        iges_options::iw_Solid_as_Wires = c.asWires;
        // One sink serves all rows, so lines left by the previous row would be counted again
        // without this.
        sink.clear();
        // The counters keep growing from row to row, so only their change across create can be
        // compared.
        const int written = iges_options::iw_ccurve;
        const int tried = iges_options::iw_ncurve;
        ZEMOIgesWireCreator creator(&w.exporter, nullptr);
        EXPECT_EQ(creator.create(edges), c.answer);
        EXPECT_EQ(iges_options::iw_ccurve - written, c.written);
        EXPECT_EQ(iges_options::iw_ncurve - tried, c.tried);
        EXPECT_EQ(lines("Edge creation failed\n"), c.edgeFailed);
        EXPECT_EQ(lines("Wire create failed\n"), c.wireFailed);

        const ZEMODynamicArray<iges_entityHandle> elements = creator.getBody()->getElements();
        std::vector<int> types;
        for (int i = 0; i < elements.Count(); ++i)
            types.push_back(elements[i]->entity_id());
        EXPECT_EQ(types, c.types);
        if (types.size() == 1 && types[0] == 106) {
            const auto* polyline = dynamic_cast<const iges_copsdata_106_form12*>(elements[0].get());
            ASSERT_NE(polyline, nullptr);
            // Form 12 is the linear path made of x, y, z triples, which the spatial wire needs
            // because its last edge leaves the z = 0 plane.
            EXPECT_EQ(polyline->form(), 12);
            ASSERT_EQ(polyline->getNumPoints(), static_cast<int>(c.polyline.size()));
            for (std::size_t i = 0; i < c.polyline.size(); ++i)
                expectPoint(polyline->getPoint(static_cast<int>(i)), c.polyline[i]);
        }
        if (types.size() == 1 && types[0] == 102) {
            const auto* composite = dynamic_cast<const iges_compcur_102*>(elements[0].get());
            ASSERT_NE(composite, nullptr);
            EXPECT_EQ(composite->GetCount(), c.members);
        }
        creator.getBody()->release();
    }
}

// Solids written as wires give one element per edge, so edge, element, tag and event can be
// matched by index. Copious output has to be off, since a polyline would merge the three lines.
TEST_F(WireCreator, EdgesTakeTheirAttributesCallbacksAndEvents)
{
    IgesFileBuilder b;
    const int de = addWire(b, Wire::ThreeLines);
    Walk w(b);
    void* body = w.bodyOf(de);
    ASSERT_NE(body, nullptr);
    const ZEMODynamicArray<void*> edges = wireEdges(w.exporter, body);
    iges_options::iw_wire_as_copious = 0;
    iges_options::iw_Solid_as_Wires = 1;
    ASSERT_TRUE(IGES_OptionDoc::setOptTransferAttribToIges(true));
    // The level is still expected to arrive with layer transfer off, which ties it to the
    // attribute option set just above.
    IGES_OptionDoc::setOptTransferLayer(false);

    IGES_DocumentTag writer(false, true);
    IGES_DocumentTag source(true, false);
    Hb_ImportContext context(&writer, &source);
    ZEMOIgesWireCreator creator(&w.exporter, &context);
    std::vector<std::string> events;
    // The subscriber writes into the local vector by reference, so it may not outlive this test.
    const int token = ZEMOEventBus::GetEventBus().Subscribe([&](const ZEMOEvent& e) {
        if (const auto* stage = dynamic_cast<const ZEMOStartConversionStageEvent*>(&e))
            events.push_back(stage->GetStage() + " " + std::to_string(stage->GetCount()) +
                             (stage->IsFinished() ? " finished" : " started"));
        else if (const auto* entity = dynamic_cast<const ZEMOStartTranslateEntityEvent*>(&e))
            events.push_back(entity->GetEntityKind() + " " + entity->GetRepType() + " " + std::to_string(entity->GetIndex()));
    });
    // The answer is kept and checked only after unsubscribing. An ASSERT around the call could
    // leave the test early, with the bus still holding a reference to the dead vector.
    const bool written = creator.create(edges);
    ZEMOEventBus::GetEventBus().Unsubscribe(token);
    ASSERT_TRUE(written);
    // Stage events enclose the edge events and carry the total of 3, while the edges are numbered
    // from 1.
    EXPECT_EQ(events, (std::vector<std::string>{"WireEdge 3 started", "WireEdge BRep 1", "WireEdge BRep 2",
                                                "WireEdge BRep 3", "WireEdge 3 finished"}));

    const ZEMODynamicArray<iges_entityHandle> elements = creator.getBody()->getElements();
    ASSERT_EQ(elements.Count(), 3);
    EXPECT_EQ(elements[0]->color(), iges_entity_attribs::IGES_RED);
    EXPECT_EQ(elements[0]->level(), 4);
    // Only the first member was given a colour in the fixture, so the second must not inherit it
    // from its neighbour.
    EXPECT_EQ(elements[1]->color(), iges_entity_attribs::IGES_NO_COLOR);

    // Every edge is registered with the tag that stands for it, the tag on the written curve.
    const Hb_Observable* callbacks =
        Hb_ImportMachine::fetchCallbackForEntity("Edge", writer.GetDocumentType(), source.GetDocumentType(), false)
            .observable();
    ASSERT_NE(callbacks, nullptr);
    ASSERT_GE(callbacks->entityCallbacks.size(), 3u);
    // The list may already hold entries from earlier registrations, hence the lower bound above
    // and the look at the last three only.
    const std::size_t first = callbacks->entityCallbacks.size() - 3;
    ASSERT_EQ(creator.getEdgeTags().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto& pair = callbacks->entityCallbacks[first + static_cast<std::size_t>(i)];
        EXPECT_EQ(pair.first, edges[i]);
        EXPECT_EQ(pair.second, creator.getEdgeTags()[i].get());
        EXPECT_EQ(creator.getEdgeTags()[i]->getIGESEntity(), elements[i]);
    }
    creator.getBody()->release();
}

// Without an exporter no curve can be fetched, so creation has to fail quietly for an empty edge
// list as well as for null edges.
TEST_F(WireCreator, NoExporterWritesNothing)
{
    iges_options::iw_wire_as_copious = 1;
    ZEMOIgesWireCreator creator(nullptr, nullptr);
    // Starts at -1 so that the 0 expected below proves the method sets the count even when it
    // answers false.
    int lineCount = -1;
    ZEMODynamicArray<void*> edges;
    EXPECT_FALSE(creator.checkLineEdges(edges, lineCount));
    EXPECT_EQ(lineCount, 0);
    EXPECT_FALSE(creator.create(edges));
    edges.Add(nullptr);
    edges.Add(nullptr);
    const int written = iges_options::iw_ccurve;
    EXPECT_FALSE(creator.create(edges));
    EXPECT_EQ(iges_options::iw_ccurve, written);
    // Two lines for two null edges: the earlier call with the empty list reported nothing. The
    // copious option is on, yet the failures are reported edge by edge as on the composite path.
    EXPECT_EQ(lines("Edge creation failed\n"), 2);
    EXPECT_EQ(creator.getBody()->getElements().Count(), 0);
}

// Covers when a point is written at all, which needs both the option and a context, and where it
// ends up after the morph.
TEST_F(WireCreator, PointsMovedByTheContextMorph)
{
    IgesFileBuilder b;
    const int first = b.entity(Entity(116, "116,1.,2.,3.,0;").colour(5));
    const int second = b.entity(116, "116,-1.,0.,4.,0;");
    // Set before the walk is built, so that free points are already enabled when the fixture's
    // file is read.
    iges_options::ir_read_FreePoint = 1;
    Walk w(b);
    IGES_DocumentTag writer(false, true);
    IGES_DocumentTag source(true, false);
    // Scaling comes before the shift. Point (1,2,3) doubles to (2,4,6) and moves to (12,4,6);
    // shifting first would give x = 22. Likewise (-1,0,4) becomes (8,0,8).
    const ZEMOMorph3D morph(ZEMOAffine3D(), ZEMOPoint3D(10, 0, 0), 2.0);
    Hb_ImportContext context(&writer, &source, morph);
    IGES_OptionDoc::setOptTransferAttribToIges(true);

    struct Case {
        const char* name;
        bool freePoints;
        bool withContext;
        int de;
        std::vector<P3> points;
        iges_entity_attribs::IGES_COLOR colour;
    };
    const Case cases[] = {
        {"moved and coloured", true, true, first, {{12, 4, 6}}, iges_entity_attribs::IGES_YELLOW},
        {"moved", true, true, second, {{8, 0, 8}}, iges_entity_attribs::IGES_NO_COLOR},
        {"free points off", false, true, first, {}, iges_entity_attribs::IGES_NO_COLOR},
        {"no context", true, false, first, {}, iges_entity_attribs::IGES_NO_COLOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_options::iw_write_FreePoint = c.freePoints;
        void* body = w.bodyOf(c.de);
        ASSERT_NE(body, nullptr);
        // Proves that the body holds a point, so an empty result in the last two rows comes from
        // the option or the context and not from the reading.
        ASSERT_EQ(w.exporter.NumberOfDotVertices(body), 1);
        const int count = iges_options::iw_cpt;
        ZEMOIgesPointCreator creator(&w.exporter, c.withContext ? &context : nullptr);
        creator.createPoints(body);
        const ZEMODynamicArray<iges_entityHandle> elements = creator.getBody()->getElements();
        ASSERT_EQ(elements.Count(), static_cast<int>(c.points.size()));
        // The point counter has to move by exactly the number of elements, which also covers the
        // rows that write nothing.
        EXPECT_EQ(iges_options::iw_cpt - count, elements.Count());
        for (int i = 0; i < elements.Count(); ++i) {
            const auto* point = dynamic_cast<const iges_point_116*>(elements[i].get());
            ASSERT_NE(point, nullptr);
            EXPECT_NEAR(point->x(), c.points[i][0], 1e-9);
            EXPECT_NEAR(point->y(), c.points[i][1], 1e-9);
            EXPECT_NEAR(point->z(), c.points[i][2], 1e-9);
            EXPECT_EQ(point->color(), c.colour);
        }
        creator.getBody()->release();
    }
}
