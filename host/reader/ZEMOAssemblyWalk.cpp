/*
 * Walks the assembly tree of a reader document through either of two representations and gives
 * both walks the same node form, so that their trees can be compared, counted and boxed. The two
 * entry functions share one template that opens and pre-processes the representation, then hands
 * it to a callback that fills the roots. Two recursive walkers build the nodes below the roots and
 * add to the result's count of assemblies cut short for depth. The remaining functions are plain
 * recursions over a finished tree and ask nothing more of the document.
 */
#include "ZEMOAssemblyWalk.h"

#include "ZEMOAssemblyExporter.h"
#include "ZEMOBRepExporter.h"
#include "ZEMODocument.h"
#include "ZEMORepresentationHold.h"

#include <algorithm>

namespace {

/// The representation `type` of `document`, pre-processed, as class Rep; null when none.
template <class Rep>
Rep* openRepresentation(ZEMODocument& document, const ZEMORepType& type, ZEMORepresentationHold& hold, int& answer)
{
    // The returned pointer aliases hold.rep, so the caller keeps `hold` in scope for as long as it
    // uses the result.
    if (document.GetExportRep(type, hold.rep) != 0 || !hold.rep)
        return nullptr;
    hold.rep->RaiseReference();
    auto* rep = dynamic_cast<Rep*>(hold.rep);
    if (!rep)
        return nullptr;
    // `answer` is written only after the cast succeeds; on null it keeps the caller's value. A
    // non-zero answer does not turn the result into null, so callers that care must look at it.
    rep->InitializeOptions();
    rep->SetOptions();
    answer = rep->PreProcess();
    return rep;
}

// Keeps references to the representation and the result, so it must not outlive either.
class OldWalk {
public:
    OldWalk(ZEMOOldAssemblyExporter& x, ZEMOAssemblyWalk& out) : m_x(x), m_out(out) {}

    void assembly(void* assembly, ZEMOWalkedInstance& node, int depth)
    {
        // Set before the depth test, so an assembly at the limit still shows as a node, without
        // children. With roots at depth 0, an assembly at depth 64 is kept and adds one to
        // tooDeep, however many components it has.
        node.definition = assembly;
        node.isAssembly = true;
        if (depth >= ZEMOAssemblyWalk::kMaxDepth) {
            ++m_out.tooDeep;
            return;
        }
        ZEMODynamicArray<void*> parts;
        m_x.GetPartInstances(assembly, parts);
        for (int i = 0; i < parts.Count(); ++i) {
            ZEMOWalkedInstance child;
            m_x.GetPlacement(parts[i], child.placement);
            ZEMODynamicArray<void*> bodies;
            m_x.GetParts(parts[i], bodies);
            // The first body stands for the part; with no body the definition stays null and the
            // node is still added.
            child.definition = bodies.Count() > 0 ? bodies[0] : nullptr;
            node.children.push_back(child);
        }
        ZEMODynamicArray<void*> subs;
        // Sub-assemblies go after the parts: with 3 parts and 2 sub-assemblies they take child
        // indexes 3 and 4. sameTree compares by position, so this order matters.
        m_x.GetSubAssemblyInstances(assembly, subs);
        for (int i = 0; i < subs.Count(); ++i) {
            ZEMOWalkedInstance child;
            m_x.GetInstancePlacement(subs[i], child.placement);
            void* definition = nullptr;
            m_x.GetDefinition(subs[i], definition);
            if (definition)
                this->assembly(definition, child, depth + 1);
            // This copies the child with its whole subtree, so it has to come after the recursion
            // has filled it.
            node.children.push_back(child);
        }
    }

private:
    ZEMOOldAssemblyExporter& m_x;
    ZEMOAssemblyWalk& m_out;
};

// Fills a node step by step; a getter that fails leaves the node's default for that field.
class NewWalk {
public:
    NewWalk(ZEMOAssemblyExporter& x, ZEMOAssemblyWalk& out) : m_x(x), m_out(out) {}

    void instance(const ZEMOIdentifier& id, ZEMOWalkedInstance& node, int depth)
    {
        ZEMOString text;
        if (m_x.GetInstanceName(id, text) == 0)
            node.name = text.toUtf8();
        ZEMOAssemblyComponentTransform transform;
        if (m_x.GetInstanceTransform(id, transform) == 0)
            node.placement = transform.ToMorph();
        ZEMOIdentifier definition;
        // Without a definition the node keeps its name and placement, but is a leaf with a null
        // definition and documentContent -1.
        if (m_x.GetInstanceDefinition(id, definition) != 0)
            return;
        node.definition = definition.GetObject();
        m_x.IsAssembly(definition, node.isAssembly);
        // Emptied before reuse, so the instance's name cannot pass for the definition's.
        text = ZEMOString();
        if (m_x.GetDefinitionName(definition, text) == 0)
            node.definitionName = text.toUtf8();
        // The host keeps a word of its own on each definition; the translator's getter gives
        // nothing back through its by-value parameter.
        m_x.SetUserData(definition, ++m_userData);
        m_x.GetUserData(definition, 0);
        // Done before the depth test, so an assembly at the limit still reports its content. A
        // definition placed by several instances has its document asked for and released once per
        // instance.
        node.documentContent = documentContent(definition, node.isAssembly, node.partPoints);
        if (!node.isAssembly)
            return;
        if (depth >= ZEMOAssemblyWalk::kMaxDepth) {
            ++m_out.tooDeep;
            return;
        }
        int count = 0;
        if (m_x.GetNumberOfComponents(definition, count) != 0)
            return;
        for (int i = 0; i < count; ++i) {
            ZEMOIdentifier component;
            // A component that fails is skipped, so later siblings move up one place and the
            // children can be fewer than `count`.
            if (m_x.GetComponentAt(definition, i, component) != 0 || !component.IsValid())
                continue;
            // The node is filled in place. The reference from back() stays valid because deeper
            // calls grow the child's own vector, not this one.
            node.children.emplace_back();
            instance(component, node.children.back(), depth + 1);
        }
    }

private:
    /// Points of every edge and wire edge of the bodies of a part's "BRep".
    static void sampleEdges(ZEMODefaultBRepExporter& x, std::vector<ZEMOPoint3D>& points)
    {
        const auto sample = [&](const ZEMOCurve3DHandle& curve, const Hb_Domain& range) {
            if (!curve.IsValid())
                return;
            const int n = ZEMOAssemblyWalk::kEdgeSamples;
            // Both ends are included because n samples make n - 1 steps: over a range 0 to 64 with
            // n = 129 the step is 0.5, k = 64 gives 32 and k = 128 gives 64.
            for (int k = 0; k < n; ++k)
                points.push_back(curve->eval(range.low() + (range.high() - range.low()) * k / (n - 1)));
        };
        for (int b = 0, bodies = x.NumberOfBodies(); b < bodies; ++b) {
            void* body = x.BodyAt(b);
            for (int i = 0, n = x.NumberOfWireEdges(body); i < n; ++i) {
                void* edge = x.WireEdgeAt(body, i);
                sample(x.GetWrappedCurveFromWireEdge(edge), x.GetWireEdgeDomain(edge));
            }
            for (int i = 0, n = x.NumberOfEdgesOfBody(body); i < n; ++i) {
                void* edge = x.EdgeOfBodyAt(body, i);
                sample(x.CurveOfEdge(edge), x.EdgeRange(edge));
            }
        }
    }

    /// What the definition's own document offers; -1 without one. The document is released.
    int documentContent(const ZEMOIdentifier& definition, bool isAssembly, std::vector<ZEMOPoint3D>& points)
    {
        ZEMODocument* document = nullptr;
        if (m_x.GetDefinitionDocument(definition, document) != 0 || !document)
            return -1;
        // 0 also stands for a document that does not give the representation, as distinct from -1
        // for no document.
        int content = 0;
        {
            // The inner block destroys `hold` before ReleaseDocument runs, so the hold does not
            // outlast the document it was filled from.
            ZEMORepresentationHold hold;
            int answer = 0;
            if (isAssembly) {
                if (auto* rep = openRepresentation<ZEMOAssemblyExporter>(*document, ZEMORepType_NewAssembly, hold, answer))
                    rep->GetNumberOfRootInstances(content);
            } else if (auto* rep = openRepresentation<ZEMODefaultBRepExporter>(*document, ZEMORepType_BRep, hold, answer)) {
                rep->GetNumberOfBodies(content);
                sampleEdges(*rep, points);
            }
        }
        m_x.ReleaseDocument(document);
        return content;
    }

    ZEMOAssemblyExporter& m_x;
    ZEMOAssemblyWalk& m_out;
    // Incremented before use, so the first word is 1; a definition met again gets a new one.
    int m_userData = 0;
};

bool samePlacement(const ZEMOMorph3D& a, const ZEMOMorph3D& b, double tolerance)
{
    // An affine map is fixed by these four images. The tolerance holds at unit distance: a
    // rotation differing by 1e-10 passes at 1e-9, though it moves a point 1000 away by 1e-7.
    const ZEMOPoint3D points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const ZEMOPoint3D& p : points)
        if ((a.Apply(p) - b.Apply(p)).Length() > tolerance)
            return false;
    return true;
}

// Compares depth first and by position, stopping at the first difference; the same instances in
// another order count as different.
bool sameTree(const std::vector<ZEMOWalkedInstance>& a, const std::vector<ZEMOWalkedInstance>& b, double tolerance,
              const std::string& where, std::string& difference)
{
    if (a.size() != b.size()) {
        difference = where + ": " + std::to_string(a.size()) + " instances against " + std::to_string(b.size());
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Positions are written from 1, so "/2/1" is the first child of the second root.
        const std::string here = where + "/" + std::to_string(i + 1);
        // Definitions are compared by address, so a match needs both trees to come from the same
        // document in memory.
        if (a[i].definition != b[i].definition || a[i].isAssembly != b[i].isAssembly) {
            difference = here + ": another definition";
            return false;
        }
        if (!samePlacement(a[i].placement, b[i].placement, tolerance)) {
            difference = here + ": another placement";
            return false;
        }
        if (!sameTree(a[i].children, b[i].children, tolerance, here, difference))
            return false;
    }
    return true;
}

} // namespace

namespace {

/// A walk through the representation `type` of `document`: `walk` fills the roots when the
/// document gives the representation.
template <class Rep, class Walk>
ZEMOAssemblyWalk walkThrough(ZEMODocument& document, const ZEMORepType& type, Walk walk)
{
    ZEMOAssemblyWalk out;
    ZEMORepresentationHold hold;
    // `hold` lives until this function returns and so covers the whole callback. The walk runs
    // whatever pre-process answered.
    if (Rep* rep = openRepresentation<Rep>(document, type, hold, out.preProcess)) {
        out.given = true;
        walk(*rep, out);
    }
    return out;
}

} // namespace

ZEMOAssemblyWalk ZEMOWalkOldAssemblies(ZEMODocument& document)
{
    return walkThrough<ZEMOOldAssemblyExporter>(document, ZEMORepType_OldAssembly,
                                                [](ZEMOOldAssemblyExporter& rep, ZEMOAssemblyWalk& out) {
                                                    ZEMODynamicArray<void*> assemblies;
                                                    rep.GetAssemblies(assemblies);
                                                    OldWalk walk(rep, out);
                                                    for (int i = 0; i < assemblies.Count(); ++i) {
                                                        out.roots.emplace_back();
                                                        walk.assembly(assemblies[i], out.roots.back(), 0);
                                                    }
                                                });
}

ZEMOAssemblyWalk ZEMOWalkNewAssemblies(ZEMODocument& document)
{
    return walkThrough<ZEMOAssemblyExporter>(document, ZEMORepType_NewAssembly,
                                             [](ZEMOAssemblyExporter& rep, ZEMOAssemblyWalk& out) {
                                                 int count = 0;
                                                 // A failed count leaves the roots empty while
                                                 // `given` is already true.
                                                 if (rep.GetNumberOfRootInstances(count) != 0)
                                                     return;
                                                 NewWalk walk(rep, out);
                                                 for (int i = 0; i < count; ++i) {
                                                     ZEMOIdentifier root;
                                                     if (rep.GetRootInstanceAt(i, root) != 0)
                                                         continue;
                                                     out.roots.emplace_back();
                                                     walk.instance(root, out.roots.back(), 0);
                                                 }
                                             });
}

bool ZEMOSameAssemblyTree(const std::vector<ZEMOWalkedInstance>& a, const std::vector<ZEMOWalkedInstance>& b,
                          double tolerance, std::string& difference)
{
    // Cleared first, so a reused string is empty when the trees agree.
    difference.clear();
    return sameTree(a, b, tolerance, "", difference);
}

int ZEMOCountInstances(const std::vector<ZEMOWalkedInstance>& tree)
{
    int n = 0;
    // An assembly counts as well as its components: one root holding two parts gives 3.
    for (const ZEMOWalkedInstance& node : tree)
        n += 1 + ZEMOCountInstances(node.children);
    return n;
}

namespace {

void placeBox(const std::vector<ZEMOWalkedInstance>& tree, const ZEMOMorph3D& above, bool& any, ZEMOPoint3D& low,
              ZEMOPoint3D& high)
{
    for (const ZEMOWalkedInstance& node : tree) {
        // The parents' placement stands on the left, so a point goes through its node's own
        // placement first: x = 1 in a part moved by 2 under an assembly moved by 10 lands at 13.
        const ZEMOMorph3D here = above * node.placement;
        for (const ZEMOPoint3D& p : node.partPoints) {
            const ZEMOPoint3D q = here.Apply(p);
            // The first point found anywhere in the tree starts the box, and `any` is shared by
            // the recursion. Starting from zero would draw the origin in: x values 5 and 8 would
            // give 0 to 8 instead of 5 to 8.
            if (!any) {
                low = high = q;
                any = true;
                continue;
            }
            low = ZEMOPoint3D(std::min(low.x(), q.x()), std::min(low.y(), q.y()), std::min(low.z(), q.z()));
            high = ZEMOPoint3D(std::max(high.x(), q.x()), std::max(high.y(), q.y()), std::max(high.z(), q.z()));
        }
        placeBox(node.children, here, any, low, high);
    }
}

} // namespace

bool ZEMOPlacedBox(const std::vector<ZEMOWalkedInstance>& tree, ZEMOPoint3D& low, ZEMOPoint3D& high)
{
    // When no point is found, `low` and `high` keep the caller's values.
    bool any = false;
    placeBox(tree, ZEMOMorph3D(), any, low, high);
    return any;
}
