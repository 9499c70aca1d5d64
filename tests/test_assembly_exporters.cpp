// The assembly interfaces of a reader document: the host's walks through "OldAssembly" and
// "NewAssembly" on fixtures, placements checked against the file's own numbers, the edge cases
// of the new interface, its root instances made once, and documents of definitions that only
// borrow the tree.
#include <gtest/gtest.h>

#include "IGES_AssemblyTag.h"
#include "IGES_BodyTag.h"
#include "IGES_Def.h"
#include "IGES_DocumentTag.h"
#include "IGES_InstanceTag.h"
#include "IGES_Loader.h"
#include "IGES_OptionDoc.h"
#include "ZEMOAssemblyExporter.h"
#include "ZEMOAssemblyWalk.h"
#include "ZEMOConverter.h"
#include "ZEMOError.h"
#include "ZEMOFileHandle.h"
#include "ZEMOIgesAssemblyExporter.h"
#include "ZEMOReadDriver.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "samples.h"
#include "support/temp_files.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiges_test::hollerith;
using kiges_test::IgesFileBuilder;
using kiges_test::real;
using kiges_test::TempDir;

// The code these tests expect when a call cannot answer: a root index outside the range, a step
// past the last root instance, an identifier the representation does not accept, or null values
// for a transform. PreProcess failing has a different code, so the two are not interchangeable.
constexpr int kNotGiven = 0x1000001;

// Used for DE pointers and for the member count alike, since both stand in the parameter data as
// plain decimal text.
std::string de(int n)
{
    return std::to_string(n);
}

/// A member line from (x, 0, 0) to (x + 1, 0, 0).
int addLine(IgesFileBuilder& b, double x)
{
    // The status marks the line as physically dependent, so it counts as a member of a definition
    // and not as a free body. The answered number is what a 308 lists as its member and what
    // placedStarts later finds again through DE_line(), so it must be kept, not recomputed.
    return b.entity(110, "110," + real(x) + ",0.,0.," + real(x + 1) + ",0.,0.;", 0, "00010000");
}

// The members must already be in the builder, because their DE numbers are written into this
// record. A definition LEAF of the members 1 and 3 becomes "308,0,4HLEAF,2,1,3;": depth, name,
// count, then the pointers.
int addDefinition(IgesFileBuilder& b, const std::string& name, const std::vector<int>& members)
{
    std::string text = "308,0," + hollerith(name) + "," + de(static_cast<int>(members.size()));
    for (int m : members)
        text += "," + de(m);
    // The 02 in the status is the entity use flag for a definition: the 308 is geometry to be
    // placed by a 408, not something present in the model by itself.
    return b.entity(308, text + ";", 0, "00000200");
}

/// A placement as the file states it: the 408's translation and scale, then its 124 (rotation
/// rows and translation; none when `turn` is empty).
struct Placement {
    // Added after scaling, so it is not itself multiplied by `scale`; the 124 then turns it
    // together with the scaled point.
    ZEMOPoint3D t408;
    double scale = 1;
    std::vector<double> turn;  ///< nine numbers, row by row, or empty
    ZEMOPoint3D t124;

    /// p placed as the file says: R (t408 + S p) + t124.
    ZEMOPoint3D apply(const ZEMOPoint3D& p) const
    {
        // With t408 (5, 0, 0) and scale 2 the point (2, 0, 0) goes to (9, 0, 0), not to (14, 0, 0)
        // as it would if the offset were scaled too.
        const ZEMOPoint3D q = t408 + p * scale;
        // addInstance writes no 124 when `turn` is empty, so a placement without a turn must keep
        // `t124` at zero; otherwise the expected point would hold a shift that the file never
        // states.
        if (turn.empty())
            return q + t124;
        // For the placement `turned` below, the point (4, 0, 0) first becomes (9, 2, 3), the rows
        // make that (-2, 9, 3), and the 124's translation brings it to (8, 9, 3).
        return ZEMOPoint3D(turn[0] * q.x() + turn[1] * q.y() + turn[2] * q.z(),
                           turn[3] * q.x() + turn[4] * q.y() + turn[5] * q.z(),
                           turn[6] * q.x() + turn[7] * q.y() + turn[8] * q.z()) +
               t124;
    }
};

/// An instance of `definition` placed by `p`; a root unless `dependent`.
int addInstance(IgesFileBuilder& b, int definition, const Placement& p, bool dependent)
{
    // A zero in the transformation field of the directory entry means that the 408 has no matrix,
    // which is how a placement without a turn is written.
    int xform = 0;
    if (!p.turn.empty()) {
        std::string r = "124";
        for (int row = 0; row < 3; ++row) {
            // A 124 interleaves its numbers: each row carries three rotation numbers and then its
            // own translation component. `turned` is written row by row as 0, -1, 0, 10, then 1,
            // 0, 0, 0, then 0, 0, 1, 0.
            for (int c = 0; c < 3; ++c)
                r += "," + real(p.turn[static_cast<std::size_t>(3 * row + c)]);
            r += "," + real(row == 0 ? p.t124.x() : row == 1 ? p.t124.y() : p.t124.z());
        }
        // The matrix has to enter the builder before the 408, whose directory entry needs its
        // number.
        xform = b.entity(124, r + ";");
    }
    const ZEMOPoint3D& t = p.t408;
    // The status alone decides between root and member: a dependent 408 is reached only through
    // the definition that lists it, an independent one places its definition in the model
    // directly.
    return b.entity(kiges_test::Entity(408, "408," + de(definition) + "," + real(t.x()) + "," + real(t.y()) + "," +
                                                 real(t.z()) + "," + real(p.scale) + ";")
                        .status(dependent ? "00010000" : "00000000")
                        .transformation(xform));
}

/// A reader document made as a host makes it: through a document factory, with a converter
/// as its translation context.
class HostDocument {
public:
    // The document comes from the factory in either case; `withFactory` decides only whether the
    // converter knows that factory too, which is what making a definition's own document depends
    // on. An empty path leaves the document unloaded, the state the failing pre-process test
    // needs.
    explicit HostDocument(const std::string& path, bool withFactory = true)
    {
        m_factory.Register("Iges", ZEMOIgesCreateReaderDocument, ZEMOIgesCreateWriterDocument);
        m_converter.SetDocumentFactory(withFactory ? &m_factory : nullptr);
        ZEMODocument* made = nullptr;
        m_factory.CreateDocument("Iges", &m_converter, made, ZEMODocumentFactory::Reader);
        m_document = dynamic_cast<IGES_DocumentTag*>(made);
        if (!path.empty())
            m_document->Load(ZEMOFileHandle(ZEMOFilePath(path)), ZEMODocument::FileTypeNative);
    }
    // The document goes back to the factory that made it. The destructor's body runs before the
    // members are destroyed, so factory and converter are still alive here. Representations taken
    // from `rep` belong in variables declared after the host, so that they let go first.
    ~HostDocument() { m_factory.ReleaseDocument(m_document); }
    HostDocument(const HostDocument&) = delete;
    HostDocument& operator=(const HostDocument&) = delete;
    IGES_DocumentTag& doc() { return *m_document; }

    /// The representation `type`, held by the answered pointer.
    template <class Rep>
    std::unique_ptr<Rep, void (*)(Rep*)> rep(const ZEMORepType& type)
    {
        ZEMOExportRepresentation* made = nullptr;
        m_document->GetExportRep(type, made);
        // This raised reference is the one the deleter below lowers. The deleter must not delete,
        // as the representation's lifetime is counted and others may hold it.
        if (made)
            made->RaiseReference();
        return std::unique_ptr<Rep, void (*)(Rep*)>(dynamic_cast<Rep*>(made), [](Rep* r) {
            if (r)
                r->LowerReference();
        });
    }

private:
    // Declared before the converter, and so destroyed after it, because the converter keeps a
    // pointer to this factory.
    ZEMODocumentFactory m_factory;
    ZEMOConverter m_converter;
    IGES_DocumentTag* m_document = nullptr;
};

// The assembly maps, the reading status, the error reports and the loader are state outside any
// one document. The fixture clears or saves them before a test and puts them back afterwards, so
// that no test sees the assemblies or reports of the one before.
class AssemblyExporters : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEMOIgesLoader();
        m_status = IGES_Def::current_status;
        IGES_DocumentTag::cleanAssemblyMaps();
        // Lets AFailedPreProcessIsReported find a report that its own pre-process made, not one
        // left by an earlier test.
        ZEMOError::clearReports();
    }
    // Undoes SetUp backwards: the maps are emptied and the status is restored while the loader is
    // still in force, and unloading comes last.
    void TearDown() override
    {
        IGES_DocumentTag::cleanAssemblyMaps();
        IGES_Def::current_status = m_status;
        ZEMOIgesUnloader();
    }
    // Each call uses the same name in the test's own folder, so a test with several fixtures must
    // be done with one file before it writes the next.
    std::string write(const IgesFileBuilder& b) { return b.write(m_dir, "assembly.igs"); }

private:
    TempDir m_dir;
    IGES_Def::STATUS m_status = IGES_Def::STATUS_IDLE;
};

/// The start of the line of each part instance of `tree`, placed into the root's space by the
/// walk's placements, by the DE line of the line.
void placedStarts(const std::vector<ZEMOWalkedInstance>& tree, const ZEMOMorph3D& above,
                  std::multimap<int, ZEMOPoint3D>& out)
{
    // Walks depth first and carries the product of all placements down to the parts. Results go
    // into `out` because the ASSERT macros need a function that returns void; a failed one leaves
    // only the current call, and the caller's check on the number of starts then fails as well.
    for (const ZEMOWalkedInstance& node : tree) {
        // The parent's placement stands on the left, so a point is moved by the innermost
        // placement first and by the root's last. The other order would still pass for pure shifts
        // but not once a scale or a turn is involved.
        const ZEMOMorph3D here = above * node.placement;
        if (node.isAssembly) {
            placedStarts(node.children, here, out);
            continue;
        }
        // The walk keeps definitions as untyped pointers, so the first cast must name the entity
        // base that the address stands for; only from there can dynamic_cast find the body.
        // Casting the void pointer straight to the body could give a wrong address.
        auto* body = dynamic_cast<IGES_BodyTag*>(static_cast<IGES_EntityTag*>(const_cast<void*>(node.definition)));
        ASSERT_NE(body, nullptr);
        auto* line = dynamic_cast<iges_line_110*>(body->getIGESEntity().get());
        ASSERT_NE(line, nullptr);
        const auto start = line->getStartPoint();
        // A multimap is needed because one line of the file can be placed several times: where two
        // 408s share a definition, the same DE line has two starts.
        out.emplace(line->DE_line(), here.Apply(ZEMOPoint3D(start.x(), start.y(), start.z())));
    }
}

// Each case builds a file and states where its lines must end up, worked out by Placement::apply
// from the file's numbers alone. The result is compared with the new walk, and the new walk with
// the old one, so an error common to both walks still shows.
TEST_F(AssemblyExporters, BothWalksGiveTheTreeAndThePlacementsOfTheFile)
{
    const Placement identity;
    // Sends x to 5 + 2x: the lines of the first case, starting at 0 and 2, must start at 5 and 9.
    const Placement shifted{{5, 0, 0}, 2, {}, {}};
    const Placement turned{{1, 2, 3}, 2, {0, -1, 0, 1, 0, 0, 0, 0, 1}, {10, 0, 0}};
    struct Expected {
        int line;        ///< index into the lines of the case
        ZEMOPoint3D at;  ///< the line's start in the root's space
    };
    struct Case {
        const char* name;
        // The second case's 7 are the root instance, the instance of OUTER, its line, the instance
        // of MID, its line, and the two lines of LEAF. LEAF itself adds none, since it is
        // dissolved into MID.
        int instances;  ///< in the new walk, root instances included
        // Fills the builder and the list of DE lines and answers the expected starts, which name
        // lines by their index in that list. It must run before the file is written.
        std::function<std::vector<Expected>(IgesFileBuilder&, std::vector<int>&)> build;
    };
    const Case cases[] = {
        {"one root 408 of a definition of lines", 3,
         [&](IgesFileBuilder& b, std::vector<int>& lines) {
             lines = {addLine(b, 0), addLine(b, 2)};
             addInstance(b, addDefinition(b, "PART", lines), shifted, false);
             // The definition places bodies only: it is dissolved into the root.
             return std::vector<Expected>{{0, shifted.apply({0, 0, 0})}, {1, shifted.apply({2, 0, 0})}};
         }},
        {"nested definitions, the innermost dissolved", 7,
         [&](IgesFileBuilder& b, std::vector<int>& lines) {
             lines = {addLine(b, 0), addLine(b, 2), addLine(b, 4), addLine(b, 9)};
             const int leaf = addDefinition(b, "LEAF", {lines[0], lines[1]});
             const Placement third{{0, 3, 0}, 1, {}, {}};
             const int mid = addDefinition(b, "MID", {lines[2], addInstance(b, leaf, third, true)});
             const Placement second{{0, 0, 7}, 0.5, {}, {}};
             const int outer = addDefinition(b, "OUTER", {lines[3], addInstance(b, mid, second, true)});
             addInstance(b, outer, shifted, false);
             // Innermost placement first. The point (2, 0, 0) becomes (2, 3, 0) in MID, (1, 1.5,
             // 7) in OUTER and (7, 3, 14) in the root's space.
             auto at = [&](const ZEMOPoint3D& p) { return shifted.apply(second.apply(third.apply(p))); };
             return std::vector<Expected>{{0, at({0, 0, 0})},
                                          {1, at({2, 0, 0})},
                                          {2, shifted.apply(second.apply({4, 0, 0}))},
                                          {3, shifted.apply({9, 0, 0})}};
         }},
        {"two 408s of one definition", 7,
         [&](IgesFileBuilder& b, std::vector<int>& lines) {
             lines = {addLine(b, 0), addLine(b, 4)};
             const int leaf = addDefinition(b, "LEAF", {lines[0]});
             const int part = addDefinition(b, "PART", {lines[1], addInstance(b, leaf, identity, true)});
             addInstance(b, part, identity, false);
             addInstance(b, part, shifted, false);
             // Every line is expected twice, once from each 408: the one starting at 4 stays there
             // under the identity and goes to 13 under the shift.
             return std::vector<Expected>{{0, {0, 0, 0}}, {0, shifted.apply({0, 0, 0})},
                                          {1, {4, 0, 0}}, {1, shifted.apply({4, 0, 0})}};
         }},
        {"a 408 whose 124 turns", 4,
         [&](IgesFileBuilder& b, std::vector<int>& lines) {
             lines = {addLine(b, 0), addLine(b, 4)};
             const int leaf = addDefinition(b, "LEAF", {lines[0]});
             const Placement inner{{0, 1, 0}, 1, {}, {}};
             const int part = addDefinition(b, "PART", {lines[1], addInstance(b, leaf, inner, true)});
             addInstance(b, part, turned, false);
             // The only case with a rotation, and so the one that notices a transposed matrix or a
             // wrong order of turn and offset. The leaf's line starts at (0, 1, 0) in PART and
             // ends at (6, 1, 3).
             return std::vector<Expected>{{0, turned.apply(inner.apply({0, 0, 0}))}, {1, turned.apply({4, 0, 0})}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp cleans the maps once per test, but this loop reads a new document for each case,
        // so they are emptied here again.
        IGES_DocumentTag::cleanAssemblyMaps();
        IgesFileBuilder b;
        std::vector<int> lines;
        const std::vector<Expected> expected = c.build(b, lines);
        HostDocument host(write(b));
        const ZEMOAssemblyWalk fresh = ZEMOWalkNewAssemblies(host.doc());
        const ZEMOAssemblyWalk old = ZEMOWalkOldAssemblies(host.doc());
        ASSERT_TRUE(fresh.given);
        ASSERT_TRUE(old.given);
        EXPECT_EQ(fresh.preProcess, 0);
        // There is one root instance even where the file has two independent 408s: it stands for
        // the top assembly, and the 408s are components of that.
        ASSERT_EQ(fresh.roots.size(), 1u);
        EXPECT_TRUE(fresh.roots[0].isAssembly);
        EXPECT_EQ(ZEMOCountInstances(fresh.roots), c.instances);
        std::string difference;
        EXPECT_TRUE(ZEMOSameAssemblyTree(fresh.roots, old.roots, 1e-12, difference)) << difference;

        std::multimap<int, ZEMOPoint3D> starts;
        placedStarts(fresh.roots, ZEMOMorph3D(), starts);
        // Together with the search below this makes the match complete: the expected starts of a
        // case differ from each other, so equal counts and every one found leave no start over.
        EXPECT_EQ(starts.size(), expected.size());
        for (const Expected& e : expected) {
            const int line = lines[static_cast<std::size_t>(e.line)];
            bool found = false;
            // Looks only among the starts of this DE line, so a line cannot pass by lying where
            // another one was expected.
            for (auto it = starts.lower_bound(line); it != starts.upper_bound(line) && !found; ++it)
                found = (it->second - e.at).Length() < 1e-9;
            EXPECT_TRUE(found) << "line " << e.line << " expected at " << e.at.x() << ", " << e.at.y() << ", "
                               << e.at.z();
        }
        // Every part's own document holds its body, every assembly's its one root instance.
        std::function<void(const std::vector<ZEMOWalkedInstance>&)> documents =
            [&](const std::vector<ZEMOWalkedInstance>& nodes) {
                for (const ZEMOWalkedInstance& node : nodes) {
                    EXPECT_EQ(node.documentContent, 1) << node.definitionName;
                    documents(node.children);
                }
            };
        documents(fresh.roots);
        // The documents were released and the tree is whole: a second walk is the same.
        EXPECT_TRUE(ZEMOSameAssemblyTree(ZEMOWalkOldAssemblies(host.doc()).roots, old.roots, 1e-12, difference))
            << difference;
    }
}

TEST_F(AssemblyExporters, AFileWithoutAssembliesGivesNoRootInstances)
{
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    HostDocument host(write(b));
    auto fresh = host.rep<ZEMOIgesAssemblyExportRepresentation>(ZEMORepType_NewAssembly);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->PreProcess().code(), 0);
    // Starts at -1 so that the 0 expected below proves the call wrote the count although it
    // answered with an error code.
    int count = -1;
    EXPECT_EQ(fresh->GetNumberOfRootInstances(count).code(), kNotGiven);
    EXPECT_EQ(count, 0);
    ZEMOIdentifier first;
    EXPECT_EQ(fresh->GetFirstRootInstance(first).code(), kNotGiven);
    EXPECT_FALSE(first.IsValid());
    auto old = host.rep<ZEMOIgesAssemblyExporter>(ZEMORepType_OldAssembly);
    ASSERT_TRUE(old);
    ZEMODynamicArray<void*> assemblies;
    // The old interface treats the same situation as success with an empty list, where the new one
    // answers kNotGiven.
    EXPECT_EQ(old->GetAssemblies(assemblies).code(), 0);
    EXPECT_EQ(assemblies.Count(), 0);
    ZEMORepTypeList preferred;
    host.doc().GetPreferredExportRepTypes(preferred);
    // Without assemblies the B-rep comes first in the list, so a host following the preferences
    // does not begin with an assembly walk that yields nothing.
    EXPECT_EQ(*preferred.GetAt(0), ZEMORepType_BRep);
}

/// OUTER (a line and an instance of a two-line INNER at (0, 5, 0)) placed once at the root.
std::string nestedFile(IgesFileBuilder& b, const std::function<std::string(const IgesFileBuilder&)>& write)
{
    // INNER holds lines only and is dissolved into MID, which OUTER places unmoved. The walks
    // therefore see OUTER with two components, a line and MID, and MID with three lines; with the
    // root instance that makes 7 instances.
    const int inner = addDefinition(b, "INNER", {addLine(b, 0), addLine(b, 2)});
    const int mid = addDefinition(b, "MID", {addLine(b, 6), addInstance(b, inner, {{0, 5, 0}, 1, {}, {}}, true)});
    addInstance(b, addDefinition(b, "OUTER", {addLine(b, 9), addInstance(b, mid, {}, true)}), {}, false);
    return write(b);
}

TEST_F(AssemblyExporters, TheNewInterfaceAnswersItsEdgeCases)
{
    IgesFileBuilder b;
    const std::string path = nestedFile(b, [&](const IgesFileBuilder& f) { return write(f); });
    HostDocument host(path);
    auto rep = host.rep<ZEMOIgesAssemblyExportRepresentation>(ZEMORepType_NewAssembly);
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->GetRepresentationType(), ZEMORepType_NewAssembly);

    // The options of this interface are not the reader's: nothing reaches the option document.
    ZEMOOptions defaults;
    EXPECT_EQ(rep->AddDefaultOptions(&defaults).code(), 0);
    EXPECT_EQ(defaults.GetCount(), 0);
    const bool freePoints = IGES_OptionDoc::getReadPointsFromFile();
    // The opposite of the current value is set, so that an option reaching the option document
    // would be visible as a change.
    rep->SetUserOption("TranslateFreePoints", !freePoints);
    EXPECT_EQ(rep->SetOptions().code(), 0);
    EXPECT_EQ(IGES_OptionDoc::getReadPointsFromFile(), freePoints);

    ASSERT_EQ(rep->PreProcess().code(), 0);
    int count = 0;
    ASSERT_EQ(rep->GetNumberOfRootInstances(count).code(), 0);
    ASSERT_EQ(count, 1);
    ZEMOIdentifier root;
    // `count` is one past the last valid index, as root instances are numbered from 0.
    EXPECT_EQ(rep->GetRootInstanceAt(count, root).code(), kNotGiven);
    EXPECT_EQ(rep->GetRootInstanceAt(-1, root).code(), kNotGiven);
    ASSERT_EQ(rep->GetFirstRootInstance(root).code(), 0);
    EXPECT_STREQ(root.GetType(), ZEMOAssemblyExporter::ZEMOAssemblyInstanceType);
    // The failed step must leave the identifier as it was: `root` is still used below to reach the
    // definition.
    EXPECT_EQ(rep->GetNextRootInstance(root).code(), kNotGiven);

    // A second pre-process reads nothing and keeps the root instances.
    const IGES_InstanceTag* first = rep->getRootInstances()[0].get();
    EXPECT_EQ(rep->PreProcess().code(), 0);
    ASSERT_EQ(rep->getRootInstances().Count(), 1);
    EXPECT_EQ(rep->getRootInstances()[0].get(), first);

    ZEMOIdentifier top;
    ASSERT_EQ(rep->GetInstanceDefinition(root, top).code(), 0);
    EXPECT_STREQ(top.GetType(), ZEMOAssemblyExporter::ZEMOAssemblyDefinitionType);
    ZEMOIdentifier outerInstance;
    // The definition of the root instance is the top assembly, not OUTER; the independent 408 of
    // the file is its first component.
    ASSERT_EQ(rep->GetComponentAt(top, 0, outerInstance).code(), 0);
    ZEMOIdentifier outer;
    ASSERT_EQ(rep->GetInstanceDefinition(outerInstance, outer).code(), 0);
    ZEMOString name;
    ASSERT_EQ(rep->GetDefinitionName(outer, name).code(), 0);
    EXPECT_EQ(name.toUtf8(), "OUTER");
    int components = 0;
    ASSERT_EQ(rep->GetNumberOfComponents(outer, components).code(), 0);
    EXPECT_EQ(components, 2);
    ZEMOIdentifier past;
    // Running past the components is no error here: the code is 0 and the identifier invalid. Root
    // instances answer kNotGiven instead, so a loop over components has to test the identifier.
    EXPECT_EQ(rep->GetComponentAt(outer, components, past).code(), 0);
    EXPECT_FALSE(past.IsValid());
    // An instance has no label: its name stays as it was.
    name = ZEMOString::fromUtf8("kept");
    EXPECT_EQ(rep->GetInstanceName(outerInstance, name).code(), 0);
    EXPECT_EQ(name.toUtf8(), "kept");
    std::vector<ZEMOString> names;
    rep->GetExtendedInstanceNames(outerInstance, names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].toUtf8(), "OUTER");

    // User data reach the definition; getting them gives the host nothing.
    EXPECT_EQ(rep->SetUserData(outer, 0x1234).code(), 0);
    // Goes past the interface to the tag itself, since GetUserData of the representation leaves
    // the host's variable alone and cannot show what was stored.
    auto* outerTag = static_cast<IGES_AssemblyTag*>(static_cast<IGES_EntityTag*>(outer.GetObject()));
    int stored = 0;
    outerTag->GetUserData(stored);
    EXPECT_EQ(stored, 0x1234);
    int given = 7;
    EXPECT_EQ(rep->GetUserData(outer, given).code(), 0);
    EXPECT_EQ(given, 7);
    int word = 0;
    EXPECT_EQ(rep->SetUserData(outer, static_cast<void*>(&word)).code(), 0);
    void* pointer = nullptr;
    outerTag->GetUserData(pointer);
    EXPECT_EQ(pointer, &word);

    // Identifiers without an object, of another kind or of another representation.
    auto other = host.rep<ZEMOIgesAssemblyExportRepresentation>(ZEMORepType_NewAssembly);
    ASSERT_TRUE(other);
    // Object and type are right and only the owner differs, so a refusal can come from nothing but
    // the check on the representation.
    const ZEMOIdentifier foreign(outer.GetObject(), outer.GetType(), other.get());
    const ZEMOIdentifier empty(nullptr, ZEMOAssemblyExporter::ZEMOAssemblyDefinitionType, rep.get());
    // The third identifier is valid but names an instance where these calls want a definition. Its
    // cast only adds const, so that all three pointers in the list have one type.
    for (const ZEMOIdentifier* bad : {&foreign, &empty, static_cast<const ZEMOIdentifier*>(&outerInstance)}) {
        bool isAssembly = false;
        EXPECT_EQ(rep->IsAssembly(*bad, isAssembly).code(), kNotGiven);
        EXPECT_EQ(rep->GetNumberOfComponents(*bad, components).code(), kNotGiven);
        ZEMODocument* document = nullptr;
        EXPECT_EQ(rep->GetDefinitionDocument(*bad, document).code(), kNotGiven);
        EXPECT_EQ(document, nullptr);
    }
    ZEMOAssemblyComponentTransform transform;
    // The same mismatch the other way round: a definition where an instance is wanted.
    EXPECT_EQ(rep->GetInstanceTransform(outer, transform).code(), kNotGiven);
    ZEMOAttributeExporter* attributes = nullptr;
    EXPECT_EQ(rep->GetAttributeExporter(attributes).code(), 0);
    EXPECT_NE(attributes, nullptr);

    // The storage path of a definition stays in the file's folder whatever its name.
    outerTag->SetName(ZEMOString::fromUtf8("../../etc/passwd"));
    std::string stored_path;
    ASSERT_EQ(rep->GetDefinitionStoragePath(outer, stored_path).code(), 0);
    // The expected name is an underscore followed by the definition's name with each slash turned
    // into an underscore; the dots stay. With no slash left, the path has no further folder in it.
    EXPECT_EQ(stored_path, path.substr(0, path.find_last_of('/') + 1) + "_.._.._etc_passwd");
}

TEST_F(AssemblyExporters, TheOldInterfaceAnswersItsEdgeCases)
{
    IgesFileBuilder b;
    HostDocument host(nestedFile(b, [&](const IgesFileBuilder& f) { return write(f); }));
    auto old = host.rep<ZEMOIgesAssemblyExporter>(ZEMORepType_OldAssembly);
    ASSERT_TRUE(old);
    ASSERT_EQ(old->PreProcess().code(), 0);
    ZEMODynamicArray<void*> roots;
    ASSERT_EQ(old->GetAssemblies(roots).code(), 0);
    ASSERT_EQ(roots.Count(), 1);
    ZEMODynamicArray<void*> subs;
    // The old interface starts at the top assembly itself, without a root instance above it, so
    // its one sub-assembly is the instance of OUTER.
    old->GetSubAssemblyInstances(roots[0], subs);
    ASSERT_EQ(subs.Count(), 1);
    // The parts of an instance that places a sub-assembly: one null entry.
    ZEMODynamicArray<void*> parts;
    // Two entries are put in first so that the count of 1 shows that GetParts replaces the array's
    // content and does not append to it.
    parts.Add(nullptr);
    parts.Add(nullptr);
    EXPECT_EQ(old->GetParts(subs[0], parts).code(), 0);
    ASSERT_EQ(parts.Count(), 1);
    EXPECT_EQ(parts[0], nullptr);
    void* outer = nullptr;
    old->GetDefinition(subs[0], outer);
    ASSERT_NE(outer, nullptr);
    ZEMODynamicArray<void*> placed;
    // Only the instance of OUTER's own line is listed; MID is a sub-assembly and comes through
    // GetSubAssemblyInstances.
    old->GetPartInstances(outer, placed);
    ASSERT_EQ(placed.Count(), 1);
    old->GetParts(placed[0], parts);
    ASSERT_EQ(parts.Count(), 1);
    EXPECT_NE(parts[0], nullptr);
    std::vector<std::string> names;
    old->GetPartInstanceNames(outer, names);
    EXPECT_EQ(names, std::vector<std::string>{"Part instance 1"});
    // Null pointers and pointers of another kind: nothing, identity, 0.
    for (void* bad : {static_cast<void*>(nullptr), parts[0]}) {
        void* definition = outer;
        EXPECT_EQ(old->GetDefinition(bad, definition).code(), 0);
        EXPECT_EQ(definition, nullptr);
        // Starts with a shift and a scale, so that an identity afterwards must have been written
        // by the call; `definition` starts non-null for the same reason.
        ZEMOMorph3D m(ZEMOAffine3D(), ZEMOPoint3D(1, 2, 3), 2);
        EXPECT_EQ(old->GetPlacement(bad, m).code(), 0);
        EXPECT_TRUE(m.isIdentity());
        ZEMODynamicArray<void*> none;
        EXPECT_EQ(old->GetSubAssemblyInstances(bad, none).code(), 0);
        EXPECT_EQ(none.Count(), 0);
    }
}

/// Pre-process, then the definition of the first root instance into `top`.
bool rootDefinition(ZEMOIgesAssemblyExportRepresentation& rep, ZEMOIdentifier& top)
{
    // The order matters: root instances exist only after PreProcess, and the chain stops at the
    // first step that fails, leaving `top` without a definition.
    ZEMOIdentifier root;
    return rep.PreProcess().code() == 0 && rep.GetFirstRootInstance(root).code() == 0 &&
           rep.GetInstanceDefinition(root, top).code() == 0;
}

TEST_F(AssemblyExporters, ADefinitionsDocumentWithoutAFactoryIsNullAndReleasingOneKeepsTheTree)
{
    IgesFileBuilder b;
    const std::string path = nestedFile(b, [&](const IgesFileBuilder& f) { return write(f); });
    {
        HostDocument host(path, false);
        auto rep = host.rep<ZEMOIgesAssemblyExportRepresentation>(ZEMORepType_NewAssembly);
        ZEMOIdentifier top;
        ASSERT_TRUE(rootDefinition(*rep, top));
        // Any non-null address serves, as it is never followed; it shows that the call sets the
        // pointer to null itself.
        ZEMODocument* document = reinterpret_cast<ZEMODocument*>(&top);
        EXPECT_EQ(rep->GetDefinitionDocument(top, document).code(), 0);
        EXPECT_EQ(document, nullptr);
    }
    // The next host reads the same file, and the maps must not still hold the assemblies of the
    // document just released.
    IGES_DocumentTag::cleanAssemblyMaps();
    HostDocument host(path);
    const ZEMOAssemblyWalk before = ZEMOWalkOldAssemblies(host.doc());
    auto rep = host.rep<ZEMOIgesAssemblyExportRepresentation>(ZEMORepType_NewAssembly);
    ZEMOIdentifier top;
    ASSERT_TRUE(rootDefinition(*rep, top));
    Hb_Unit inch(Hb_Unit::inch);
    // Set after loading, so the definition's document can agree only by taking over the reading
    // document's present unit.
    host.doc().SetUnit(inch);
    // The same definition's document twice, released in between: each holds the assembly in
    // the reading document's unit, and the tree is whole afterwards.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ZEMODocument* document = nullptr;
        ASSERT_EQ(rep->GetDefinitionDocument(top, document).code(), 0);
        auto* part = dynamic_cast<IGES_DocumentTag*>(document);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getAssemblyCount(), 1);
        // The very same object, not a copy: the definition's document borrows the assembly.
        // Releasing it must therefore leave the assembly to its owner, which the second pass and
        // the walk after the loop check.
        EXPECT_EQ(part->GetRootAssembly().get(), static_cast<IGES_EntityTag*>(top.GetObject()));
        EXPECT_DOUBLE_EQ(part->getUnit().getScale(), Hb_Unit::inch.getScale());
        EXPECT_EQ(rep->ReleaseDocument(document).code(), 0);
    }
    std::string difference;
    EXPECT_TRUE(ZEMOSameAssemblyTree(ZEMOWalkOldAssemblies(host.doc()).roots, before.roots, 1e-12, difference))
        << difference;
    EXPECT_EQ(ZEMOCountInstances(before.roots), 7);
}

TEST_F(AssemblyExporters, AFailedPreProcessIsReported)
{
    // No file has been loaded, so PreProcess has nothing to read and must fail.
    HostDocument host("");
    auto rep = host.rep<ZEMOIgesAssemblyExportRepresentation>(ZEMORepType_NewAssembly);
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->PreProcess().code(), 0x1000002);
    bool reported = false;
    // Searches all the reports, since the failing read may add others before or after this one.
    for (const std::string& r : ZEMOError::reports())
        reported = reported || r == "PreProcess failed.";
    EXPECT_TRUE(reported);
    EXPECT_TRUE(rep->getRootInstances().IsEmpty());
}

TEST_F(AssemblyExporters, TheTransformHandsOnTheInstanceMorph)
{
    // Twelve numbers column by column, then the translation; the scale apart.
    const ZEMOMorph3D morph(ZEMOAffine3D(ZEMOPoint3D(0, -1, 0), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 0, 1)),
                            ZEMOPoint3D(4, 5, 6), 3);
    ZEMOAssemblyComponentTransform transform;
    // The morph above is given by rows and this array by columns: the first column is (0, 1, 0),
    // the second (-1, 0, 0). Filling it by rows would turn the points the opposite way.
    const double values[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 4, 5, 6};
    ASSERT_EQ(transform.Set(values).code(), 0);
    transform.SetScale(3);
    // A refused call must not disturb what was set before, as the comparisons below still use the
    // same transform.
    EXPECT_EQ(transform.Set(nullptr).code(), kNotGiven);
    for (const ZEMOPoint3D& p : {ZEMOPoint3D(0, 0, 0), ZEMOPoint3D(1, 2, 3), ZEMOPoint3D(-2, 0.5, 7)})
        EXPECT_LT((transform.Apply(p) - morph.Apply(p)).Length(), 1e-15);
    // Row 0, column 1, which is the fourth number of the array. A transposed reading would give 1
    // here, so the sign settles the convention.
    EXPECT_DOUBLE_EQ(transform.GetElement(0, 1), -1.0);
    EXPECT_DOUBLE_EQ(transform.GetTranslation().z(), 6.0);
}

TEST_F(AssemblyExporters, TheDiscSampleWalksTheSameTreeThroughBothInterfaces)
{
    KIGES_SAMPLE_OR_SKIP(path, "occt-pr946__Disc.igs");
    // One translation at a time: the document goes before the driver reads the file again.
    auto host = std::make_unique<HostDocument>(path);
    const ZEMOAssemblyWalk fresh = ZEMOWalkNewAssemblies(host->doc());
    const ZEMOAssemblyWalk old = ZEMOWalkOldAssemblies(host->doc());
    ASSERT_EQ(fresh.roots.size(), 1u);
    ASSERT_EQ(fresh.roots[0].children.size(), 1u);
    const ZEMOWalkedInstance& top = fresh.roots[0].children[0];
    EXPECT_TRUE(top.isAssembly);
    EXPECT_EQ(top.documentContent, 1);
    int parts = 0;
    // The sample is flat: below its one top assembly there are only parts, each with exactly one
    // body in its own document.
    for (const ZEMOWalkedInstance& child : top.children) {
        EXPECT_FALSE(child.isAssembly);
        EXPECT_EQ(child.documentContent, 1);
        ++parts;
    }
    EXPECT_GE(parts, 46);
    std::string difference;
    EXPECT_TRUE(ZEMOSameAssemblyTree(fresh.roots, old.roots, 1e-12, difference)) << difference;
    // Counted while the document is alive, because the walk's nodes point to definitions that
    // belong to it. Afterwards only this number is compared with the driver's walk.
    const int instances = ZEMOCountInstances(fresh.roots);
    host.reset();

    const ZEMOReadReport report = ZEMOReadDriver().Read(path);
    EXPECT_EQ(report.status, ZEMOReadReport::Read) << report.error;
    EXPECT_EQ(ZEMOCountInstances(report.assemblies.roots), instances);
    EXPECT_TRUE(report.assemblyWalksAgree) << report.assemblyDifference;
}

} // namespace
