// Assembly and instance tags: definitions 308 read from fixtures become assemblies of placed
// bodies and sub-assembly instances; instance morphs checked by placing points; unit changes,
// the sharing of one tag per 308, a definition that reaches itself, and the release of a tree.
#include <gtest/gtest.h>

#include "Hb_ErrMgr.h"
#include "IGES_AssemblyTag.h"
#include "IGES_BodyTag.h"
#include "IGES_Def.h"
#include "IGES_DocumentTag.h"
#include "IGES_InstanceTag.h"
#include "IGES_Loader.h"
#include "ZEMOBox.h"
#include "iges_color_314.h"
#include "iges_entity_attribs.h"
#include "body_fixture.h"
#include "samples.h"
#include "scan_fixture.h"
#include "iges_line_110.h"
#include "iges_subfigdef_308.h"
#include "iges_subfiginst_408.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using kiges_test::IgesFileBuilder;
using kiges_test::ReadFixture;

// Sets up the process-wide state that building tags relies on and puts it back afterwards: the
// reading status, the static assembly maps and the abort request. The maps keep one tag per
// definition, so entries left by an earlier test could otherwise be found by a later one.
class Assemblies : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEMOIgesLoader();
        m_status = IGES_Def::current_status;
        IGES_Def::current_status = IGES_Def::STATUS_READING;
        IGES_DocumentTag::cleanAssemblyMaps();
    }
    void TearDown() override
    {
        // Disarms the abort here as well, because a failed ASSERT can leave a test while a request
        // is still pending, and the next test would then be stopped.
        Hb_ErrMgr::requestAbortAfterPolls(-1);
        Hb_ErrMgr::setAbortRequested(false);
        IGES_DocumentTag::cleanAssemblyMaps();
        IGES_Def::current_status = m_status;
    }

private:
    IGES_Def::STATUS m_status = IGES_Def::STATUS_IDLE;
};

std::string de(int n)
{
    return std::to_string(n);
}

/// A definition named `name` of the members `members`; answers its DE.
int addDefinition(IgesFileBuilder& b, const std::string& name, const std::vector<int>& members)
{
    // The count is taken from the list itself, so the record cannot announce more members than it
    // names. The members must already be in the builder, since the record refers to them by DE.
    std::string text = "308,0," + kiges_test::hollerith(name) + "," + de(static_cast<int>(members.size()));
    for (int m : members)
        text += "," + de(m);
    return b.entity(308, text + ";", 0, "00000200");
}

/// An instance of `definition` at (x, y, z) with scale s, dependent unless `root`; answers its DE.
int addInstance(IgesFileBuilder& b, int definition, double x, double y, double z, double s, bool root = false,
                int xform = 0)
{
    const std::string text = "408," + de(definition) + "," + kiges_test::real(x) + "," + kiges_test::real(y) + "," +
                             kiges_test::real(z) + "," + kiges_test::real(s) + ";";
    // The status digits decide whether the instance belongs to another entity or stands as a root
    // of the read. An xform of 0 means no transformation entity.
    return b.entity(kiges_test::Entity(408, text).status(root ? "00000000" : "00010000").transformation(xform));
}

int addMemberLine(IgesFileBuilder& b, double x)
{
    // One unit long on the x axis, starting at x, so different x values give members that can be
    // told apart by their bounding boxes.
    return kiges_test::addLine(b, {x, 0, 0}, {x + 1, 0, 0});
}

/// The read instance of the root 408 of DE `inst`.
IGES_InstanceTagHandle readInstance(const ReadFixture& f, int inst)
{
    iges_entityHandle e = f.at(inst);
    EXPECT_TRUE(e.IsValid());
    // The empty parent handle makes this an instance at the root. Each call makes an instance tag,
    // while the assembly tag of its 308 is looked up and shared.
    return IGES_InstanceTag::makeRead(iges_subfiginst_408Handle(dynamic_cast<iges_subfiginst_408*>(e.get())),
                                      IGES_AssemblyTagHandle());
}

std::string nameOf(ZEMOIgesAssemblyComponentDefinition& c)
{
    ZEMOString name;
    c.GetName(name);
    return name.toUtf8();
}

TEST_F(Assemblies, DefinitionMembersBecomePlacedBodiesAndSubAssemblies)
{
    using kiges_test::TrimBase;
    // bodyNames, trimFaces and wireEdges are indexed by placement, so each needs as many entries
    // as placements says.
    struct Case {
        const char* name;
        int placements;
        int subReferences;
        std::vector<std::string> bodyNames;
        std::vector<int> trimFaces;  ///< per placement
        std::vector<int> wireEdges;  ///< per placement
    };
    // Surfaces are gathered into one body while the curve gets a wire body of its own, hence two
    // placements for four members. In the group case the instance becomes a sub-reference and the
    // group's own line the single placement with one edge; the line of the nested group adds
    // neither a placement nor an edge.
    const Case cases[] = {
        {"three trimmed surfaces and a curve", 2, 0, {"PART", "PART"}, {3, 0}, {0, 1}},
        {"an open shell", 1, 0, {""}, {6}, {0}},
        {"a closed shell is a geometry member: a sheet of its faces", 1, 0, {"PART"}, {6}, {0}},
        {"a group with an instance, a curve and a nested group", 1, 1, {""}, {0}, {1}},
    };
    for (std::size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        std::vector<int> members;
        if (k == 0) {
            for (int i = 0; i < 3; ++i)
                members.push_back(kiges_test::addSquareTrim(b, TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1));
            members.push_back(addMemberLine(b, 0));
        } else if (k == 1 || k == 2) {
            const int shell = kiges_test::BoxShell(b, {0, 0, 0}, 1).shell;
            // Turns the shell into an open one by overwriting the form number in columns 33 to 40
            // of its second directory line, which is why the line is shell + 1. Without this patch
            // the same box is the closed shell of the next case.
            if (k == 1)
                b.patch('D', shell + 1, 33, "       2");
            members.push_back(shell);
        } else {
            const int inner = addDefinition(b, "INNER", {addMemberLine(b, 5)});
            // The group's members are independent: a group reads its dependent members only
            // after the read's passes, which a definition's group does not wait for.
            const int inst = addInstance(b, inner, 0, 0, 0, 1, true);
            const int line = b.entity(110, "110,3.,0.,0.,4.,0.,0.;");
            // The inner line is added while the argument is being formed, so it gets its DE before
            // the group that names it.
            const int nested = b.entity(402, "402,1," + de(b.entity(110, "110,7.,0.,0.,8.,0.,0.;")) + ";", 7, "00010000");
            members.push_back(b.entity(402, "402,3," + de(inst) + "," + de(line) + "," + de(nested) + ";", 7, "00010000"));
        }
        const int root = addInstance(b, addDefinition(b, "PART", members), 0, 0, 0, 1, true);
        kiges_test::SinkCapture sink;
        ReadFixture f(b);
        const IGES_InstanceTagHandle inst = readInstance(f, root);
        ASSERT_TRUE(inst->getDefinition().IsValid()) << sink.text();
        IGES_AssemblyTag& a = *inst->getDefinition();
        EXPECT_TRUE(a.IsAssembly());
        EXPECT_EQ(nameOf(a), "PART");
        ASSERT_EQ(a.GetPlacements().Count(), c.placements);
        EXPECT_EQ(a.GetSubReferences().Count(), c.subReferences);
        // Components are numbered with the placements first and the sub-references after them. In
        // the group case index 0 is the placed body and index 1 the instance of INNER, which is
        // why the second loop starts at c.placements.
        EXPECT_EQ(a.GetNumberOfComponents(), c.placements + c.subReferences);
        for (int i = 0; i < c.placements; ++i) {
            const IGES_InstanceTagHandle p = a.GetComponentAt(i);
            ASSERT_TRUE(p->isPlacement());
            EXPECT_EQ(p->getParent().get(), &a);
            // A body built from the members already lies in the coordinates of the definition, so
            // its placement starts as the identity.
            EXPECT_TRUE(p->getMorph().isIdentity());
            EXPECT_EQ(nameOf(*p->getSolid()), c.bodyNames[static_cast<std::size_t>(i)]);
            EXPECT_EQ(p->getSolid()->getNumberOfTrimFaces(), c.trimFaces[static_cast<std::size_t>(i)]);
            EXPECT_EQ(p->getSolid()->getNumberOfWireEdges(), c.wireEdges[static_cast<std::size_t>(i)]);
        }
        for (int i = 0; i < c.subReferences; ++i) {
            const IGES_InstanceTagHandle s = a.GetComponentAt(c.placements + i);
            EXPECT_FALSE(s->isPlacement());
            EXPECT_EQ(s->getParent().get(), &a);
            ASSERT_TRUE(s->getDefinition().IsValid());
            EXPECT_EQ(nameOf(*s->getDefinition()), "INNER");
            EXPECT_TRUE(a.find(s));
            // INNER is reached through an instance that has a parent, so its assembly is not a
            // root, unlike the one of PART, whose single instance has no parent.
            EXPECT_FALSE(s->getDefinition()->isRoot());
        }
        // An index just outside either end gives an invalid handle, not an error.
        for (int i : {-1, a.GetNumberOfComponents()})
            EXPECT_FALSE(a.GetComponentAt(i).IsValid()) << i;
        EXPECT_TRUE(a.isRoot());
        ASSERT_EQ(a.GetInstances().Count(), 1);
        EXPECT_EQ(a.GetInstances()[0], inst);
        // Drops the tags of this file while its entities still exist, before the next case builds
        // new ones.
        IGES_DocumentTag::cleanAssemblyMaps();
    }
}

TEST_F(Assemblies, EmptyDefinitionsGiveNoAssemblyAndInstancesOfOneDefinitionShareItsTag)
{
    // Without a definition, make still answers a tag. It is not valid, but its name and morph can
    // be asked for and come back as empty and identity.
    const IGES_AssemblyTagHandle none = IGES_AssemblyTag::make(iges_subfigdef_308Handle(), IGES_InstanceTagHandle());
    EXPECT_FALSE(none->is_Valid());
    EXPECT_EQ(nameOf(*none), "");
    EXPECT_TRUE(none->getMorph().isIdentity());

    IgesFileBuilder b;
    const int empty = b.entity(308, "308,0,4HNONE,0;", 0, "00000200");
    const int lonely = addInstance(b, empty, 0, 0, 0, 1, true);
    const int part = addDefinition(b, "PART", {addMemberLine(b, 0)});
    const int first = addInstance(b, part, 1, 0, 0, 1, true);
    const int second = addInstance(b, part, 2, 0, 0, 1, true);
    ReadFixture f(b);
    // The read may hand out nothing for an instance of an empty definition, and both outcomes are
    // accepted. If the instance is there, it has no assembly but still counts as a root.
    if (f.at(lonely).IsValid()) {
        const IGES_InstanceTagHandle bare = readInstance(f, lonely);
        EXPECT_FALSE(bare->getDefinition().IsValid());
        EXPECT_TRUE(bare->isRoot());
    }
    const IGES_InstanceTagHandle a = readInstance(f, first);
    const IGES_InstanceTagHandle c = readInstance(f, second);
    ASSERT_TRUE(a->getDefinition().IsValid());
    // Both instances refer to the same tag, which lists its occurrences in the order they were
    // made. The entity list runs parallel to them, so index 1 is the second 408.
    EXPECT_EQ(a->getDefinition(), c->getDefinition());
    const auto occurrences = a->getDefinition()->GetInstances();
    ASSERT_EQ(occurrences.Count(), 2);
    EXPECT_EQ(occurrences[0], a);
    EXPECT_EQ(occurrences[1], c);
    EXPECT_EQ(a->getDefinition()->getEnt()[1].get(), f.at(second).get());

    ZEMOString name = ZEMOString::fromUtf8("kept");
    // An instance has no name to give: the call answers this status and leaves the caller's string
    // as it was.
    EXPECT_EQ(static_cast<int>(a->GetName(name)), 0x1000001);
    EXPECT_EQ(name.toUtf8(), "kept");
    // A parent that lists the instance keeps it.
    const IGES_AssemblyTagHandle holder(new IGES_AssemblyTag());
    // Listing the instance also sets its parent, and a later setParent to a different assembly is
    // refused with false.
    holder->addSubReferences(a);
    EXPECT_FALSE(a->setParent(IGES_AssemblyTagHandle(new IGES_AssemblyTag())));
    EXPECT_EQ(a->getParent(), holder);
    // One occurrence with a parent is enough to end the root state of the definition, although the
    // second instance still has none.
    EXPECT_FALSE(a->getDefinition()->isRoot());
    // The holder lists the instance and the instance names the holder as its parent, so the link
    // is undone before the local handle ends.
    holder->release();
}

/// The image of p under the rotation `turn` (quarter turns about z) then the shift t.
ZEMOPoint3D turnZ(int turn, const ZEMOPoint3D& p)
{
    // Swapping coordinates and one sign keeps the quarter turns exact, without the rounding of
    // sines: (1, 0, 0) goes to (0, 1, 0), and turn 0 returns p unchanged.
    ZEMOPoint3D q = p;
    for (int i = 0; i < turn; ++i)
        q = ZEMOPoint3D(-q.y(), q.x(), q.z());
    return q;
}

void expectSame(const ZEMOPoint3D& a, const ZEMOPoint3D& b)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-12);
    EXPECT_NEAR(a.y(), b.y(), 1e-12);
    EXPECT_NEAR(a.z(), b.z(), 1e-12);
}

TEST_F(Assemblies, WriteOccurrencesColourAndMovingAnAssembly)
{
    // A definition made by a program, placed once at the root by addInstance.
    iges_subfigdef_308Handle def(new iges_subfigdef_308());
    iges_entityHandle line(new iges_line_110());
    def->addEntity(line);
    // With an empty instance handle the assembly gets its placements but no occurrence, so the
    // list stays empty until addInstance is called.
    const IGES_AssemblyTagHandle a = IGES_AssemblyTag::make(def, IGES_InstanceTagHandle());
    ASSERT_EQ(a->GetPlacements().Count(), 1);
    EXPECT_TRUE(a->GetInstances().IsEmpty());
    // Creates both the instance tag and its 408, which refers back to the same definition and sits
    // at the identity.
    a->addInstance();
    ASSERT_EQ(a->GetInstances().Count(), 1);
    const IGES_InstanceTagHandle occurrence = a->GetInstances()[0];
    EXPECT_EQ(occurrence->getDefinition(), a);
    EXPECT_TRUE(occurrence->isRoot());
    EXPECT_TRUE(a->isRoot());
    ASSERT_TRUE(occurrence->getSubFigInst().IsValid());
    EXPECT_EQ(occurrence->getSubFigInst()->get_subfigdef(), def);
    EXPECT_TRUE(occurrence->getMorph().isIdentity());
    EXPECT_EQ(a->getEnt()[0].get(), occurrence->getSubFigInst().get());

    // The 408's colour goes to the definition and on to its members.
    occurrence->getSubFigInst()->set_color(iges_entity_attribs::IGES_RED);
    // Colouring the 408 does not by itself reach the definition, so the transfer is called again
    // after each change. With a colour entity set, the definition takes over both the RGB marker
    // and the entity's handle.
    occurrence->transmitColortoDefnition();
    EXPECT_EQ(def->color(), iges_entity_attribs::IGES_RED);
    EXPECT_EQ(line->color(), iges_entity_attribs::IGES_RED);
    const iges_color_314Handle rgb(new iges_color_314());
    occurrence->getSubFigInst()->setColorEnt(rgb);
    occurrence->transmitColortoDefnition();
    EXPECT_EQ(def->color(), iges_entity_attribs::IGES_RGB_COLOR);
    EXPECT_EQ(def->get_colorEnt(), rgb);

    // Moving the assembly moves its placements; the identity changes nothing.
    const ZEMOMorph3D shift(ZEMOAffine3D(), ZEMOPoint3D(0, 0, 4), 1);
    a->apply(ZEMOMorph3D());
    EXPECT_TRUE(a->GetPlacements()[0]->getMorph().isIdentity());
    a->apply(shift);
    expectSame(a->GetPlacements()[0]->getMorph().Apply(ZEMOPoint3D(1, 1, 1)), ZEMOPoint3D(1, 1, 5));
    a->release();
}

TEST_F(Assemblies, InstanceMorphsPlacePointsByTheInstanceThenItsTransformation)
{
    struct Case {
        const char* name;
        bool xform;
        int turn;  ///< quarter turns of the 124 about z
        ZEMOPoint3D t124;
    };
    const Case cases[] = {
        {"no 124", false, 0, {0, 0, 0}},
        {"a 124 that translates", true, 0, {10, 0, 0}},
        {"a 124 that turns 90 degrees about z", true, 1, {10, 0, 0}},
    };
    const ZEMOPoint3D t408(1, 2, 3);
    const double s408 = 2;
    // The origin shows the translation alone, the unit point the turn and the scale, and the last
    // point has mixed signs, so a wrong sign or axis cannot cancel out.
    const ZEMOPoint3D points[] = {{0, 0, 0}, {1, 0, 0}, {0.5, -2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        int xform = 0;
        if (c.xform) {
            // Twelve values in rows of three rotation terms and one shift. The turned matrix reads
            // x' = -y + 10 and y' = x, which is turnZ(1, p) plus t124.
            const std::string r = c.turn ? "0.,-1.,0.,10.,1.,0.,0.,0.,0.,0.,1.,0." : "1.,0.,0.,10.,0.,1.,0.,0.,0.,0.,1.,0.";
            xform = b.entity(124, "124," + r + ";");
        }
        // The literals 1, 2, 3 and 2 repeat t408 and s408; change them together, because placed
        // computes the expected points from those constants.
        const int root = addInstance(b, addDefinition(b, "PART", {addMemberLine(b, 0)}), 1, 2, 3, 2, true, xform);
        ReadFixture f(b);
        const IGES_InstanceTagHandle inst = readInstance(f, root);
        ASSERT_TRUE(inst->getDefinition().IsValid());
        // The order matters: scale, shift of the 408, turn, shift of the 124. With the turning
        // 124, (1, 0, 0) becomes (3, 2, 3), then (-2, 3, 3), then (8, 3, 3).
        auto placed = [&](const ZEMOPoint3D& p) { return turnZ(c.turn, p * s408 + t408) + c.t124; };
        for (const ZEMOPoint3D& p : points)
            expectSame(inst->getMorph().Apply(p), placed(p));

        // A unit change scales where the instance puts things, not its own scale.
        const IGES_InstanceTagHandle unit = IGES_InstanceTag::makeRead(inst->getSubFigInst(), IGES_AssemblyTagHandle());
        const ZEMOMorph3D before = unit->getMorph();
        // The image of the origin is tripled while distances from it stay as they were. Without a
        // 124, the origin lands at (1, 2, 3) and (1, 0, 0) at (3, 2, 3); afterwards they are at
        // (3, 6, 9) and (5, 6, 9).
        unit->applyUnit(ZEMOMorph3D(ZEMOAffine3D(), ZEMOPoint3D(), 3));
        EXPECT_DOUBLE_EQ(unit->getMorph().scaleFactor(), before.scaleFactor());
        for (const ZEMOPoint3D& p : points)
            expectSame(unit->getMorph().Apply(p), placed(ZEMOPoint3D()) * 3 + (placed(p) - placed(ZEMOPoint3D())));
        // The unit change is also written into the 408, which both tags share: its x went from 1
        // to 3.
        EXPECT_DOUBLE_EQ(inst->getSubFigInst()->get_x(), 3.0);

        // apply places a morph after the instance, its scale included.
        const ZEMOMorph3D m(ZEMOAffine3D(ZEMOPoint3D(0, -1, 0), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 0, 1)),
                            ZEMOPoint3D(0, 0, 5), 2);
        const IGES_InstanceTagHandle moved = IGES_InstanceTag::makeRead(inst->getSubFigInst(), IGES_AssemblyTagHandle());
        // The start is read afresh because the shared 408 has already been changed by the unit
        // step, so placed no longer describes it.
        const ZEMOMorph3D start = moved->getMorph();
        // Here the scale of the morph acts on the whole image. A start image of (5, 6, 9) is
        // turned to (-6, 5, 9), doubled to (-12, 10, 18) and shifted to (-12, 10, 23).
        moved->apply(m);
        for (const ZEMOPoint3D& p : points)
            expectSame(moved->getMorph().Apply(p), turnZ(1, start.Apply(p)) * 2 + ZEMOPoint3D(0, 0, 5));
        IGES_DocumentTag::cleanAssemblyMaps();
    }
}

TEST_F(Assemblies, UnitChangeMovesABodyPlacedTwiceOnce)
{
    IgesFileBuilder b;
    const int part = addDefinition(b, "PART", {addMemberLine(b, 1)});
    // Two instances of one definition, 5 apart in y, so the single body of PART is reached by two
    // paths.
    const int group = addDefinition(b, "GROUP", {addInstance(b, part, 0, 0, 0, 1), addInstance(b, part, 0, 5, 0, 1)});
    const int root = addInstance(b, group, 0, 0, 0, 1, true);
    ReadFixture f(b);
    const IGES_InstanceTagHandle inst = readInstance(f, root);
    ASSERT_TRUE(inst->getDefinition().IsValid());
    IGES_AssemblyTag& a = *inst->getDefinition();
    ASSERT_EQ(a.GetSubReferences().Count(), 2);
    EXPECT_EQ(a.GetSubReferences()[0]->getDefinition(), a.GetSubReferences()[1]->getDefinition());
    ZEMODynamicArray<IGES_BodyTagHandle> bodies;
    a.fetchReferredBodies(bodies);
    // Bodies and assemblies are collected without repeats, so a walk over these lists meets the
    // shared ones once.
    ASSERT_EQ(bodies.Count(), 1);
    ZEMODynamicArray<IGES_AssemblyTagHandle> parts;
    a.fetchReferredCmpnts(parts);
    EXPECT_EQ(parts.Count(), 1);

    a.applyUnit(ZEMOMorph3D(ZEMOAffine3D(), ZEMOPoint3D(), 2), true);
    ZEMOBox3D box;
    bodies[0]->GetBoundingBox(box);
    // The line ran from x = 1 to 2 and is scaled by 2 a single time, giving 2 to 4. Scaling it
    // once per instance would give 4 to 8.
    expectSame(box.GetMin(), ZEMOPoint3D(2, 0, 0));
    expectSame(box.GetMax(), ZEMOPoint3D(4, 0, 0));
    // The second instance shifts by 10 instead of 5 but keeps its own scale of 1, since the body
    // has already grown: (1, 0, 0) goes to (1, 10, 0).
    expectSame(a.GetSubReferences()[1]->getMorph().Apply(ZEMOPoint3D(1, 0, 0)), ZEMOPoint3D(1, 10, 0));
}

TEST_F(Assemblies, ADefinitionThatPlacesItselfEndsWithAnEmptyInstance)
{
    // Built by a program: the definition lists an instance of itself.
    iges_subfigdef_308Handle def(new iges_subfigdef_308());
    def->addEntity(iges_entityHandle(new iges_line_110()));
    iges_subfiginst_408Handle self(new iges_subfiginst_408(def, 0, 0, 0, 1));
    // From here the definition holds an instance that holds the definition, a circle that
    // reference counting alone cannot free.
    def->addEntity(self);
    iges_subfiginst_408Handle outer(new iges_subfiginst_408(def, 0, 0, 0, 1));
    kiges_test::SinkCapture sink;
    const IGES_InstanceTagHandle inst = IGES_InstanceTag::makeRead(outer, IGES_AssemblyTagHandle());
    ASSERT_TRUE(inst->getDefinition().IsValid());
    EXPECT_EQ(inst->getDefinition()->GetPlacements().Count(), 1);
    // The line is still placed, but the instance that leads back to its own definition is left out
    // of the sub-references and reported in the sink.
    EXPECT_EQ(inst->getDefinition()->GetSubReferences().Count(), 0);
    EXPECT_NE(sink.text().find("places itself through its instances"), std::string::npos) << sink.text();
    // Breaks the circle, so that the definition and the instance can be freed when the handles
    // end.
    def->removeEntity(self);
}

TEST_F(Assemblies, ReleasingATreeLeavesOnlyTheCallersHandles)
{
    IgesFileBuilder b;
    const int part = addDefinition(b, "PART", {addMemberLine(b, 1)});
    const int group = addDefinition(b, "GROUP", {addInstance(b, part, 0, 0, 0, 1), addMemberLine(b, 2)});
    const int root = addInstance(b, group, 0, 0, 0, 1, true);
    ReadFixture f(b);
    IGES_InstanceTagHandle inst = readInstance(f, root);
    ASSERT_TRUE(inst->getDefinition().IsValid());
    ZEMODynamicArray<IGES_BodyTagHandle> bodies;
    inst->getDefinition()->fetchReferredBodies(bodies);
    ASSERT_EQ(bodies.Count(), 2);
    IGES_AssemblyTagHandle top = inst->getDefinition();
    // The three steps cut different links: the root instance lets go of its assembly, the assembly
    // of its components, and the maps of the tags they list. inst is still in scope, so a count of
    // 1 for top also shows that the instance no longer holds it.
    inst->unHook();
    top->release();
    IGES_DocumentTag::cleanAssemblyMaps();
    EXPECT_EQ(top->GetReferenceCount(), 1);
    // The remaining reference to each body is the one in the bodies array.
    for (int i = 0; i < bodies.Count(); ++i)
        EXPECT_EQ(bodies[i]->GetReferenceCount(), 1) << i;  // the placements let their bodies go
}

TEST_F(Assemblies, AbortWhileATreeBuildsPassesOnAndLeavesNothingBehind)
{
    // The host's abort is raised at every poll in turn; each stopped build must let go of what
    // it made (the sanitizer build checks for leaks).
    IgesFileBuilder b;
    const int part = addDefinition(b, "PART", {addMemberLine(b, 1)});
    const int group = addDefinition(b, "GROUP", {addInstance(b, part, 0, 0, 0, 1), addMemberLine(b, 2)});
    const int root = addInstance(b, group, 0, 0, 0, 1, true);
    ReadFixture f(b);
    int stopped = 0;
    // Each round lets one more poll pass before the abort, so the build stops at a later point
    // each time. The loop ends with the first build that completes; the bound of 1000 keeps it
    // finite if none does.
    for (long polls = 0; polls < 1000; ++polls) {
        Hb_ErrMgr::requestAbortAfterPolls(polls);
        bool aborted = false;
        try {
            readInstance(f, root);
        } catch (const ZEMOAbortException&) {
            aborted = true;
        }
        // Disarm the request and clear the raised flag before cleaning up, so the abort of this
        // round cannot carry over into the next one. Cleaning the maps then removes the tags of
        // the unfinished build.
        Hb_ErrMgr::requestAbortAfterPolls(-1);
        Hb_ErrMgr::setAbortRequested(false);
        IGES_DocumentTag::cleanAssemblyMaps();
        if (!aborted)
            break;
        ++stopped;
    }
    EXPECT_GE(stopped, 2);  // at least one poll per definition
    // A build after all the stopped ones must be complete: the line of GROUP as a placement and
    // the instance of PART as a sub-reference.
    const IGES_InstanceTagHandle inst = readInstance(f, root);
    ASSERT_TRUE(inst->getDefinition().IsValid());
    EXPECT_EQ(inst->getDefinition()->GetNumberOfComponents(), 2);
}

TEST_F(Assemblies, SampleDiscHoldsANestedDefinitionWithEveryCurvePlaced)
{
    KIGES_SAMPLE_OR_SKIP(path, "occt-pr946__Disc.igs");
    ZEMODynamicArray<iges_entityHandle> roots;
    int count = 0;
    ASSERT_TRUE(api_iges_read(ZEMOFilePath(path), nullptr, 0, count, roots));
    std::vector<IGES_InstanceTagHandle> instances;
    for (int i = 0; i < roots.Count(); ++i)
        if (roots[i].IsValid() && roots[i]->entity_id() == 408)
            instances.push_back(IGES_InstanceTag::makeRead(
                iges_subfiginst_408Handle(dynamic_cast<iges_subfiginst_408*>(roots[i].get())), IGES_AssemblyTagHandle()));
    ASSERT_EQ(instances.size(), 1u);
    const IGES_AssemblyTagHandle outer = instances[0]->getDefinition();
    ASSERT_TRUE(outer.IsValid());
    ZEMODynamicArray<IGES_AssemblyTagHandle> inner;
    outer->fetchReferredCmpnts(inner);
    ASSERT_EQ(inner.Count(), 1);
    // One map entry per 308: the outer definition and the nested one.
    EXPECT_EQ(IGES_DocumentTag::assemMap.Count(), 2);
    ZEMODynamicArray<IGES_BodyTagHandle> bodies;
    inner[0]->fetchReferredBodies(bodies);
    EXPECT_EQ(bodies.Count(), 46);
    int wires = 0;
    for (int i = 0; i < bodies.Count(); ++i)
        wires += bodies[i]->getNumberOfWireEdges() > 0 ? 1 : 0;
    EXPECT_EQ(wires, 46);
    // Every member of either definition that is not an instance is placed once.
    for (const IGES_AssemblyTagHandle& a : {outer, inner[0]}) {
        // Members other than 408s are counted from the definition itself, so the expected number
        // of placements follows the sample instead of being written down.
        int curves = 0;
        for (int i = 0; i < a->getSubFigDef()->count(); ++i)
            curves += a->getSubFigDef()->get_entity(i)->entity_id() != 408 ? 1 : 0;
        EXPECT_EQ(a->GetPlacements().Count(), curves);
    }
    EXPECT_EQ(outer->GetSubReferences().Count(), 1);
}

TEST_F(Assemblies, EverySampleInstanceBuildsItsTags)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    for (const std::string& path : kiges_test::sample_files()) {
        SCOPED_TRACE(path);
        ZEMODynamicArray<iges_entityHandle> roots;
        int count = 0;
        // A file that cannot be read is passed over. No tags have been made for it yet, so leaving
        // before the cleanup at the end of the loop loses nothing.
        if (!api_iges_read(ZEMOFilePath(path), nullptr, 0, count, roots))
            continue;
        for (int i = 0; i < roots.Count(); ++i) {
            if (!roots[i].IsValid() || roots[i]->entity_id() != 408)
                continue;
            const IGES_InstanceTagHandle inst = IGES_InstanceTag::makeRead(
                iges_subfiginst_408Handle(dynamic_cast<iges_subfiginst_408*>(roots[i].get())), IGES_AssemblyTagHandle());
            // An instance may come without an assembly, but an assembly that exists must have at
            // least one component.
            if (inst->getDefinition().IsValid()) {
                EXPECT_GT(inst->getDefinition()->GetNumberOfComponents(), 0);
            }
        }
        // Empties the maps per file while roots still holds the entities, so tags do not pile up
        // over the samples.
        IGES_DocumentTag::cleanAssemblyMaps();
    }
}

} // namespace
