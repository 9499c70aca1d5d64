// The assemblies of a read and a write as the document settles them: root instances gathered
// under one root assembly, groups that hold instances, the optimised single root, definitions
// of bodies only dissolved into their parents, and the occurrences a write gives root
// assemblies. Fixtures are read through a reader document as a host reads them.
#include <gtest/gtest.h>

#include "IGES_AssemblyTag.h"
#include "IGES_BodyTag.h"
#include "IGES_Def.h"
#include "IGES_DocumentTag.h"
#include "IGES_InstanceTag.h"
#include "IGES_Loader.h"
#include "IGES_OptionDoc.h"
#include "ZEMOFileHandle.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_options.h"
#include "iges_subfigdef_308.h"
#include "iges_subfiginst_408.h"
#include "samples.h"
#include "support/temp_files.h"

#include <map>
#include <string>
#include <vector>

namespace {

using kiges_test::hollerith;
using kiges_test::IgesFileBuilder;
using kiges_test::real;
using kiges_test::TempDir;

class ReadDocument : public IGES_DocumentTag {
public:
    ReadDocument() : IGES_DocumentTag(true, false) {}
    void attachPath(const std::string& path) { SetSaveName(ZEMOFileHandle(ZEMOFilePath(path)), ModeRead); }
};

class AssemblyRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEMOIgesLoader();
        m_status = IGES_Def::current_status;
        IGES_OptionDoc::getReadAssemblyOptimise(m_optimise);
        m_hidden = iges_options::get_ir_read_HiddenEnt();
        IGES_DocumentTag::cleanAssemblyMaps();
    }
    void TearDown() override
    {
        IGES_OptionDoc::setReadAssemblyOptimise(m_optimise);
        iges_options::set_ir_read_HiddenEnt(m_hidden);
        IGES_DocumentTag::cleanAssemblyMaps();
        IGES_Def::current_status = m_status;
        IGES_Def::sending_system_id = IGES_Def::SENDING_UNKNOWN;
        ZEMOIgesUnloader();
    }
    /// Reads the fixture into `doc`; answers preProcess's result.
    int read(ReadDocument& doc, const IgesFileBuilder& b)
    {
        doc.attachPath(b.write(m_dir, "assembly.igs"));
        return doc.preProcess().code();
    }

private:
    TempDir m_dir;
    IGES_Def::STATUS m_status = IGES_Def::STATUS_IDLE;
    bool m_optimise = false;
    int m_hidden = 0;
};

std::string de(int n)
{
    return std::to_string(n);
}

/// A line from (x, 0, 0) to (x + 1, 0, 0), dependent when it is a definition's member.
int addLine(IgesFileBuilder& b, double x, bool member = true)
{
    return b.entity(110, "110," + real(x) + ",0.,0.," + real(x + 1) + ",0.,0.;", 0, member ? "00010000" : "00000000");
}

int addDefinition(IgesFileBuilder& b, const std::string& name, const std::vector<int>& members)
{
    std::string text = "308,0," + hollerith(name) + "," + de(static_cast<int>(members.size()));
    for (int m : members)
        text += "," + de(m);
    return b.entity(308, text + ";", 0, "00000200");
}

/// An instance of `definition` at `t` with scale `s`; `status` is the DE status field.
int addInstance(IgesFileBuilder& b, int definition, const ZEMOPoint3D& t, double s, const char* status)
{
    return b.entity(kiges_test::Entity(408, "408," + de(definition) + "," + real(t.x()) + "," + real(t.y()) + "," +
                                                 real(t.z()) + "," + real(s) + ";")
                        .status(status));
}

constexpr const char* kRoot = "00000000";
constexpr const char* kDependent = "00010000";

/// Each placement of `a` by the DE line of its body's entity, with the placement's image of
/// the line's start (x, 0, 0), x taken from `startX`.
std::multimap<int, ZEMOPoint3D> placedStarts(const IGES_AssemblyTag& a, const std::map<int, double>& startX)
{
    std::multimap<int, ZEMOPoint3D> out;
    const auto placements = a.GetPlacements();
    for (int i = 0; i < placements.Count(); ++i) {
        const int line = placements[i]->getSolid()->getIGESEntity()->DE_line();
        out.emplace(line, placements[i]->getMorph().Apply(ZEMOPoint3D(startX.at(line), 0, 0)));
    }
    return out;
}

/// Whether line `line` is placed with its start at `at`.
bool placedAt(const std::multimap<int, ZEMOPoint3D>& starts, int line, const ZEMOPoint3D& at)
{
    for (auto it = starts.lower_bound(line); it != starts.upper_bound(line); ++it)
        if ((it->second - at).Length() < 1e-12)
            return true;
    return false;
}

std::string nameOf(ZEMOIgesAssemblyComponentDefinition& c)
{
    ZEMOString name;
    c.GetName(name);
    return name.toUtf8();
}

TEST_F(AssemblyRead, RootInstancesGatherUnderOneRootAssembly)
{
    // What the read keeps of a few root layouts: the number of root assemblies, the bodies
    // the first places, and the keys of aMap. The definitions place bodies only, so each is
    // dissolved into the root, which places their lines by the instances' morphs.
    struct Case {
        const char* name;
        int rootAssemblies;
        int placements;
        int mapKeys;
        int bodies;
    };
    const Case cases[] = {
        {"two root instances of two definitions", 1, 4, 2, 0},
        {"two root instances of one definition", 1, 4, 1, 0},
        {"a dependent root instance is its parent's", 0, 0, 0, 0},
        {"a group holding an instance and a line", 1, 2, 1, 1},
        {"a root instance that is also a group member is placed once", 1, 2, 1, 0},
    };
    for (std::size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int lineA = addLine(b, 0);
        const int lineB = addLine(b, 2);
        const int first = addDefinition(b, "FIRST", {lineA, lineB});
        const int second = addDefinition(b, "SECOND", {addLine(b, 4), addLine(b, 6)});
        if (k == 0) {
            addInstance(b, first, {0, 0, 0}, 1, kRoot);
            addInstance(b, second, {0, 0, 0}, 1, kRoot);
        } else if (k == 1) {
            addInstance(b, first, {0, 0, 0}, 1, kRoot);
            addInstance(b, first, {10, 0, 0}, 1, kRoot);
        } else if (k == 2) {
            addInstance(b, first, {0, 0, 0}, 1, kDependent);
        } else if (k == 3) {
            // Members of a group are logically dependent: the group reads them, the root
            // dispatch does not.
            const int inst = addInstance(b, first, {0, 0, 0}, 1, "00020000");
            const int line = b.entity(110, "110,0.,0.,0.,0.,1.,0.;", 0, "00020000");
            b.entity(kiges_test::Entity(402, "402,2," + de(inst) + "," + de(line) + ";").form(7));
        } else {
            const int inst = addInstance(b, first, {0, 0, 0}, 1, kRoot);
            b.entity(kiges_test::Entity(402, "402,1," + de(inst) + ";").form(7));
        }
        ReadDocument doc;
        read(doc, b);
        ASSERT_EQ(doc.getAssemblyCount(), c.rootAssemblies);
        EXPECT_EQ(IGES_DocumentTag::aMap.Count(), c.mapKeys);
        EXPECT_GE(doc.GetNumberOfSolids(), c.bodies);
        if (c.rootAssemblies == 0) {
            EXPECT_FALSE(doc.GetRootAssembly().IsValid());
            continue;
        }
        const IGES_AssemblyTagHandle root = doc.GetRootAssembly();
        EXPECT_FALSE(root->getSubFigDef().IsValid());
        EXPECT_EQ(root->GetSubReferences().Count(), 0);
        ASSERT_EQ(root->GetPlacements().Count(), c.placements);
        for (auto& entry : IGES_DocumentTag::aMap)
            EXPECT_EQ(entry.value, root);
        for (int i = 0; i < c.placements; ++i)
            EXPECT_EQ(root->GetPlacements()[i]->getParent(), root);
        if (k == 1) {
            // The second instance moves its copy of the lines by (10, 0, 0).
            const auto starts = placedStarts(*root, {{lineA, 0.0}, {lineB, 2.0}});
            EXPECT_TRUE(placedAt(starts, lineA, {0, 0, 0}));
            EXPECT_TRUE(placedAt(starts, lineA, {10, 0, 0}));
            EXPECT_TRUE(placedAt(starts, lineB, {12, 0, 0}));
        }
        EXPECT_EQ(doc.GetAssemblies().Count(), 1);
    }
}

TEST_F(AssemblyRead, ASingleRootIsItsDefinitionOnlyWhenOptimisedForItsSendingSystem)
{
    struct Case {
        const char* name;
        bool optimise;
        const char* preprocessor;
        bool definitionIsRoot;
    };
    const Case cases[] = {
        {"optimised, sending system 6", true, "Norvel ORMA/IGES", true},
        {"optimised, sending system 7", true, "Norvel KR/IGES", true},
        {"optimised, another sending system", true, "1.0", false},
        {"not optimised, sending system 6", false, "Norvel ORMA/IGES", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IGES_DocumentTag::cleanAssemblyMaps();
        IGES_OptionDoc::setReadAssemblyOptimise(c.optimise);
        IgesFileBuilder b;
        b.global_parameter(6, hollerith(c.preprocessor));
        const int lineA = addLine(b, 0);
        const int inner = addDefinition(b, "INNER", {lineA, addLine(b, 2)});
        const int innerInst = addInstance(b, inner, {0, 5, 0}, 1, kDependent);
        const int own = addLine(b, 8);
        const int part = addDefinition(b, "PART", {own, innerInst});
        addInstance(b, part, {10, 0, 0}, 2, kRoot);
        ReadDocument doc;
        read(doc, b);
        ASSERT_EQ(doc.getAssemblyCount(), 1);
        const IGES_AssemblyTagHandle root = doc.GetRootAssembly();
        if (!c.definitionIsRoot) {
            ASSERT_EQ(root->GetSubReferences().Count(), 1);
            EXPECT_FALSE(root->getSubFigDef().IsValid());
            EXPECT_EQ(nameOf(*root->GetSubReferences()[0]->getDefinition()), "PART");
            continue;
        }
        // The definition is the root, the instance's morph applied to what it places; INNER
        // (bodies only) is dissolved into it.
        ASSERT_TRUE(root->getSubFigDef().IsValid());
        EXPECT_EQ(nameOf(*root), "PART");
        EXPECT_EQ(root->GetSubReferences().Count(), 0);
        ASSERT_EQ(root->GetPlacements().Count(), 3);
        const auto starts = placedStarts(*root, {{own, 8.0}, {lineA, 0.0}, {lineA + 2, 2.0}});
        EXPECT_TRUE(placedAt(starts, own, {26, 0, 0}));
        EXPECT_TRUE(placedAt(starts, lineA, {10, 10, 0}));
        ASSERT_EQ(root->GetInstances().Count(), 1);
        EXPECT_TRUE(root->GetInstances()[0]->isRoot());
    }
}

TEST_F(AssemblyRead, DefinitionsOfBodiesOnlyAreDissolvedIntoTheirParents)
{
    // OUTER holds a line and two instances of INNER (two lines); INNER places bodies only, so
    // after the read OUTER places INNER's lines itself by each instance's morph and its 308
    // lists them in place of the 408s.
    IgesFileBuilder b;
    const int lineA = addLine(b, 0);
    const int lineB = addLine(b, 2);
    const int inner = addDefinition(b, "INNER", {lineA, lineB});
    const int near = addInstance(b, inner, {5, 0, 0}, 2, kDependent);
    const int far = addInstance(b, inner, {0, 7, 0}, 1, kDependent);
    const int own = addLine(b, 9);
    const int outer = addDefinition(b, "OUTER", {own, near, far});
    addInstance(b, outer, {100, 0, 0}, 1, kRoot);
    ReadDocument doc;
    ASSERT_EQ(read(doc, b), 0);
    ASSERT_EQ(doc.getAssemblyCount(), 1);
    const IGES_AssemblyTagHandle root = doc.GetRootAssembly();
    ASSERT_EQ(root->GetSubReferences().Count(), 1);
    const IGES_AssemblyTagHandle outerTag = root->GetSubReferences()[0]->getDefinition();
    ASSERT_TRUE(outerTag.IsValid());
    EXPECT_EQ(outerTag->GetSubReferences().Count(), 0);
    ZEMODynamicArray<IGES_AssemblyTagHandle> below;
    root->fetchReferredCmpnts(below);
    EXPECT_EQ(below.Count(), 1);

    ASSERT_EQ(outerTag->GetPlacements().Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(outerTag->GetPlacements()[i]->getParent(), outerTag);
    // INNER's lines, once per instance: (5,0,0) + 2p and (0,7,0) + p.
    const auto starts = placedStarts(*outerTag, {{lineA, 0.0}, {lineB, 2.0}, {own, 9.0}});
    EXPECT_TRUE(placedAt(starts, own, {9, 0, 0}));
    EXPECT_TRUE(placedAt(starts, lineA, {5, 0, 0}));
    EXPECT_TRUE(placedAt(starts, lineA, {0, 7, 0}));
    EXPECT_TRUE(placedAt(starts, lineB, {9, 0, 0}));
    EXPECT_TRUE(placedAt(starts, lineB, {2, 7, 0}));
    // OUTER's 308 now lists its line and INNER's lines (once per instance), no 408.
    const iges_subfigdef_308Handle def = outerTag->getSubFigDef();
    std::vector<int> members;
    for (int i = 0; i < def->count(); ++i)
        members.push_back(def->get_entity(i)->DE_line());
    EXPECT_EQ(members, (std::vector<int>{own, lineA, lineB, lineA, lineB}));
}

TEST_F(AssemblyRead, AHiddenGroupMemberIsTakenOnlyWhenHiddenEntitiesAreRead)
{
    for (int readHidden : {0, 1}) {
        SCOPED_TRACE(readHidden);
        IGES_DocumentTag::cleanAssemblyMaps();
        iges_options::set_ir_read_HiddenEnt(readHidden);
        IgesFileBuilder b;
        const int def = addDefinition(b, "PART", {addLine(b, 0), addLine(b, 2)});
        const int hiddenInst = addInstance(b, def, {0, 0, 0}, 1, "01020000");
        const int hiddenLine = b.entity(110, "110,0.,0.,0.,0.,1.,0.;", 0, "01020000");
        b.entity(kiges_test::Entity(402, "402,2," + de(hiddenInst) + "," + de(hiddenLine) + ";").form(7));
        ReadDocument doc;
        read(doc, b);
        int lines = 0;
        for (int i = 0; i < doc.GetNumberOfSolids(); ++i)
            lines += static_cast<IGES_BodyTag*>(doc.GetSolidAt(i))->getIGESEntity()->DE_line() == hiddenLine ? 1 : 0;
        EXPECT_EQ(lines, readHidden);
        EXPECT_EQ(doc.getAssemblyCount(), readHidden);
    }
}

TEST_F(AssemblyRead, DependentGroupMembersNoOtherEntityClaimsBecomeBodies)
{
    // Writers put a group's own content in as physically dependent members. The group keeps
    // such a member only when no other entity claimed it, so it becomes a body; the lines a
    // composite member claims come with the composite and give no bodies of their own.
    IgesFileBuilder b;
    const int first = addLine(b, 0);
    const int second = addLine(b, 1);
    const int composite = b.entity(102, "102,2," + de(first) + "," + de(second) + ";", 0, "00010000");
    const int alone = addLine(b, 5);
    b.entity(kiges_test::Entity(402, "402,2," + de(composite) + "," + de(alone) + ";").form(7));
    ReadDocument doc;
    read(doc, b);
    std::vector<int> bodies;
    for (int i = 0; i < doc.GetNumberOfSolids(); ++i)
        bodies.push_back(static_cast<IGES_BodyTag*>(doc.GetSolidAt(i))->getIGESEntity()->DE_line());
    EXPECT_EQ(bodies, (std::vector<int>{composite, alone}));
}

TEST_F(AssemblyRead, AWriterGivesEachRootAssemblyOneOccurrence)
{
    iges_subfigdef_308Handle part(new iges_subfigdef_308());
    part->setName("PART");
    part->addEntity(iges_entityHandle(new iges_line_110()));
    const IGES_AssemblyTagHandle tag = IGES_AssemblyTag::make(part, IGES_InstanceTagHandle());
    ASSERT_TRUE(tag->is_Valid());
    IGES_DocumentTag writer(false, true);
    EXPECT_TRUE(writer.appendAssembly(tag));
    EXPECT_FALSE(writer.appendSolid(IGES_BodyTagHandle()));
    EXPECT_FALSE(writer.appendSolid(IGES_BodyTagHandle(new IGES_BodyTag())));
    EXPECT_EQ(writer.GetNumberOfSolids(), 0);
    IGES_Def::current_status = IGES_Def::STATUS_WRITING;
    EXPECT_EQ(writer.GetAssemblies().Count(), 1);
    EXPECT_EQ(writer.GetAssemblies().Count(), 1);
    ASSERT_EQ(tag->GetInstances().Count(), 1);
    EXPECT_TRUE(tag->GetInstances()[0]->isRoot());
    EXPECT_TRUE(tag->GetInstances()[0]->getMorph().isIdentity());
    EXPECT_EQ(tag->GetInstances()[0]->getSubFigInst()->get_subfigdef(), part);
}

TEST_F(AssemblyRead, TheDiscSampleKeepsOneDefinitionWithTheInnerCurvesPlacedInIt)
{
    KIGES_SAMPLE_OR_SKIP(path, "occt-pr946__Disc.igs");
    ReadDocument doc;
    doc.attachPath(path);
    ASSERT_EQ(doc.preProcess().code(), 0);
    ASSERT_EQ(doc.getAssemblyCount(), 1);
    const IGES_AssemblyTagHandle root = doc.GetRootAssembly();
    EXPECT_FALSE(root->getSubFigDef().IsValid());
    ASSERT_EQ(root->GetSubReferences().Count(), 1);
    EXPECT_EQ(root->GetPlacements().Count(), 0);
    const IGES_AssemblyTagHandle outer = root->GetSubReferences()[0]->getDefinition();
    ASSERT_TRUE(outer.IsValid());
    // The inner definition of 46 curves is gone: the outer one places them itself and its 308
    // lists them where the 408 stood.
    EXPECT_EQ(outer->GetSubReferences().Count(), 0);
    ZEMODynamicArray<IGES_AssemblyTagHandle> below;
    root->fetchReferredCmpnts(below);
    EXPECT_EQ(below.Count(), 1);
    const iges_subfigdef_308Handle def = outer->getSubFigDef();
    int instances = 0;
    for (int i = 0; i < def->count(); ++i)
        instances += def->get_entity(i)->entity_id() == 408 ? 1 : 0;
    EXPECT_EQ(instances, 0);
    EXPECT_EQ(outer->GetPlacements().Count(), def->count());
    int wires = 0;
    for (int i = 0; i < outer->GetPlacements().Count(); ++i) {
        EXPECT_EQ(outer->GetPlacements()[i]->getParent(), outer);
        wires += outer->GetPlacements()[i]->getSolid()->getNumberOfWireEdges() > 0 ? 1 : 0;
    }
    EXPECT_GE(wires, 46);
}

} // namespace
