/*
 * Reads one file, given by path or open stream, through a translator library loaded for that read,
 * and reports what the translator answers. The work runs between the library's loader and unloader
 * calls: make a reader document, open and pre-process its BRep representation, walk each body,
 * then walk the assemblies through both interfaces. The body walk asks far more than it stores,
 * since many answers are wanted just for the asking, while points and attribute answers are
 * tallied in the report. Failures come back as text in the report. Teardown order matters:
 * representation, document, converter and factory go before the unloader, and the library is
 * closed last.
 */
#include "ZEMOReadDriver.h"

#include "Hb_BaseSurface3.h"
#include "Hb_Region.h"
#include "ZEMOAttributeExporter.h"
#include "ZEMOBRepExporter.h"
#include "ZEMOConverter.h"
#include "ZEMODocument.h"
#include "ZEMORepresentation.h"
#include "ZEMORepresentationHold.h"

#include <dlfcn.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

void ZEMOReadCounts::add(const ZEMOReadCounts& o)
{
    // Each count is named here, so a new field in the struct has to be added to this list or it
    // will be missing from the totals.
    lumps += o.lumps, shells += o.shells, faces += o.faces, loops += o.loops, coedges += o.coedges;
    edges += o.edges, vertices += o.vertices, wireEdges += o.wireEdges, wireVertices += o.wireVertices;
    dotVertices += o.dotVertices;
}

namespace {

using CreateDocument = int (*)(ZEMODocument**);
using EngineCall = int (*)();

/// The library, loaded for one read and unloaded when dropped.
class Library {
public:
    // An empty path never reaches dlopen, so dlerror is asked only after a real failure. RTLD_NOW
    // makes unresolved functions fail here instead of in the middle of a read, and RTLD_LOCAL
    // keeps the library's symbols from serving libraries loaded later.
    explicit Library(const std::string& path) : m_handle(path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_handle)
            m_error = path.empty() ? std::string("no translator library") : "cannot load " + path + ": " + dlerror();
    }
    ~Library()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    // A copy would close the same handle a second time.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool loaded() const { return m_handle != nullptr; }
    const std::string& error() const { return m_error; }
    /// The entry point `name`; null (with the error set) when the library has none.
    template <class Function>
    Function find(const char* name)
    {
        void* symbol = m_handle ? dlsym(m_handle, name) : nullptr;
        // The first error is kept: after a failed load the load message stands, and with two names
        // missing the one asked first is reported.
        if (!symbol && m_error.empty())
            m_error = std::string("the translator library has no entry point ") + name;
        return reinterpret_cast<Function>(symbol);
    }

private:
    void* m_handle;
    std::string m_error;
};

// Gives one row per region in the envelope's order; an invalid envelope gives an empty list.
std::vector<ZEMOWalkedRegion> walkEnvelope(ZEMODefaultBRepExporter& x, void* body)
{
    std::vector<ZEMOWalkedRegion> walked;
    const Hb_EnvelopeHandle envelope = x.GetEnvelopeFromBody(body);
    if (!envelope.IsValid())
        return walked;
    for (const Hb_RegionHandle& region : envelope->getRegionList()) {
        ZEMOWalkedRegion r;
        // A region without a surface keeps the default kind and still gets its row.
        if (const Hb_Surface3Handle surface = region->getSurface(); surface.IsValid()) {
            Hb_SurfaceType3Callback kind;
            surface->traverse(&kind);
            r.surfaceKind = kind.getType();
        }
        for (const Hb_ContourHandle& contour : region->getContours()) {
            // Added before its arcs are read, so a contour without any still holds its place.
            r.contours.emplace_back();
            for (const Hb_JordonHandle& jordon : contour->getJordons()) {
                const Hb_Domain& d = jordon->getArc3().domain();
                r.contours.back().emplace_back(d.low(), d.high());
            }
        }
        walked.push_back(std::move(r));
    }
    return walked;
}

// Chooses the SetUserOption overload from the look of the text, trying the narrowest type first:
// "true" is a bool, "12" an int, "12.0" and "1e3" doubles, "12mm" text. Integers must be tried
// before reals, since "12" would also pass as a double.
void setUserOption(ZEMORepresentation& rep, const std::string& name, const std::string& text)
{
    if (text == "true" || text == "false") {
        rep.SetUserOption(name.c_str(), text == "true");
        return;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would reject
    // a good number.
    errno = 0;
    const long integer = std::strtol(text.c_str(), &end, 10);
    // `*end` at the terminator means the whole text was used; empty text would pass that test,
    // hence the separate check. 3000000000 is outside the int range and goes on to become a
    // double.
    if (!text.empty() && *end == '\0' && errno == 0 && integer >= -2147483647L - 1 && integer <= 2147483647L) {
        rep.SetUserOption(name.c_str(), static_cast<int>(integer));
        return;
    }
    const double real = std::strtod(text.c_str(), &end);
    // strtod also takes "inf" and "nan" and overflows on "1e999"; the finite test passes these on
    // as text.
    if (!text.empty() && *end == '\0' && std::isfinite(real)) {
        rep.SetUserOption(name.c_str(), real);
        return;
    }
    rep.SetUserOption(name.c_str(), text.c_str());
}

/// One body's walk: every row asked, each object counted once.
class BodyWalk {
public:
    // run() makes a new walk for each body, so the sets start empty and an object shared by two
    // bodies counts once in each, and twice in the totals.
    BodyWalk(ZEMODefaultBRepExporter& x, ZEMOAttributeExporter* attributes, ZEMOReadReport& report)
        : x(x), m_attributes(attributes), m_report(report)
    {
    }

    // The kind chooses the way down, then the body's own face and edge rows are walked for every
    // kind. Both ways use the same methods and sets, so the second adds only what the first did
    // not reach.
    ZEMOWalkedBody walk(void* body)
    {
        ZEMOWalkedBody walked;
        // The first predicate to say yes decides the kind.
        walked.kind = x.IsSolidBody(body)   ? ZEMOWalkedBody::Solid
                      : x.IsSheetBody(body) ? ZEMOWalkedBody::Sheet
                      : x.IsWireBody(body)  ? ZEMOWalkedBody::Wire
                      : x.IsPointBody(body) ? ZEMOWalkedBody::Points
                                            : ZEMOWalkedBody::Unknown;
        walked.identifier = x.BodyIdentifier(body);
        (void)x.CopyBody(body);
        if (m_attributes) {
            ZEMOString name;
            if (m_attributes->GetEntityName(body, name) == 0)
                walked.name = name.toUtf8();
        }
        ask(body);
        switch (walked.kind) {
        case ZEMOWalkedBody::Solid:
            walkSolid(body, walked.counts);
            break;
        case ZEMOWalkedBody::Sheet:
            // Trim faces must come before the body's face rows below: the first visit to a face
            // settles it, and one met there first would never have its trim loops asked.
            for (int i = 0, n = x.NumberOfTrimFaces(body); i < n; ++i)
                face(x.TrimFaceAt(body, i), true);
            break;
        case ZEMOWalkedBody::Wire:
            walkWire(body, walked.counts);
            break;
        case ZEMOWalkedBody::Points:
            // Dot vertices have a set of their own, so they do not add to the vertex count.
            for (int i = 0, n = x.NumberOfDotVertices(body); i < n; ++i)
                if (void* v = x.DotVertexAt(body, i); v && m_dots.insert(v).second)
                    vertex(v);
            break;
        case ZEMOWalkedBody::Unknown:
            break;
        }
        // The body's own face and edge rows.
        for (int i = 0, n = x.NumberOfFacesOfBody(body); i < n; ++i)
            face(x.FaceOfBodyAt(body, i), false);
        for (int i = 0, n = x.NumberOfEdgesOfBody(body); i < n; ++i)
            edge(x.EdgeOfBodyAt(body, i));
        // Set sizes, not tallies along the way, because rows overlap. A plain solid cube gives 6
        // faces, 6 loops, 24 coedges, 12 edges and 8 vertices, though each edge is reached from
        // two coedges and again from the face and body rows.
        ZEMOReadCounts& c = walked.counts;
        c.faces = static_cast<long>(m_faces.size());
        c.loops = static_cast<long>(m_loops.size());
        c.coedges = static_cast<long>(m_coedges.size());
        c.edges = static_cast<long>(m_edges.size());
        c.vertices = static_cast<long>(m_vertices.size());
        c.dotVertices = static_cast<long>(m_dots.size());
        // A wire body's edges and vertices were gathered in the common sets; they are moved, not
        // copied, so the totals do not hold them twice. An open chain of 3 edges gives wireEdges
        // 3, wireVertices 4, edges 0 and vertices 0.
        if (walked.kind == ZEMOWalkedBody::Wire) {
            c.wireEdges = c.edges;
            c.wireVertices = c.vertices;
            c.edges = c.vertices = 0;
        }
        return walked;
    }

private:
    // Lumps and shells are counted per row, with no set behind them. A row that is not a lump is
    // passed over together with its shells.
    void walkSolid(void* body, ZEMOReadCounts& counts)
    {
        for (int l = 0, lumps = x.NumberOfLumps(body); l < lumps; ++l) {
            void* lump = x.LumpAt(body, l);
            if (!x.IsLump(lump))
                continue;
            ++counts.lumps;
            ask(lump);
            for (int s = 0, shells = x.NumberOfShellsOfLump(lump); s < shells; ++s) {
                void* shell = x.ShellOfLumpAt(lump, s);
                if (!shell)
                    continue;
                ++counts.shells;
                ask(shell);
                for (int f = 0, faces = x.NumberOfFacesOfShell(shell); f < faces; ++f)
                    face(x.FaceOfShellAt(shell, f), false);
            }
        }
    }

    void walkWire(void* body, ZEMOReadCounts&)
    {
        for (int i = 0, n = x.NumberOfWireEdges(body); i < n; ++i) {
            void* e = x.WireEdgeAt(body, i);
            // Entered in the common edge set, so the body's edge rows walked later skip the same
            // pointer.
            if (!e || !m_edges.insert(e).second)
                continue;
            ask(e);
            const Hb_Domain domain = x.GetWireEdgeDomain(e);
            curve(x.GetWrappedCurveFromWireEdge(e), domain);
            for (void* v : {x.GetWireEdgeStartVertex(e), x.GetWireEdgeEndVertex(e)})
                if (v && m_vertices.insert(v).second)
                    vertex(v);
        }
        // Vertices met as edge ends are already in the set; those left are the ones at which no
        // visited wire edge ends.
        for (int i = 0, n = x.NumberOfWireVertices(body); i < n; ++i) {
            void* v = x.WireVertexAt(body, i);
            if (!v || !m_vertices.insert(v).second)
                continue;
            vertex(v);
            (void)x.GetPointFromWireVertex(v);
            for (int k = 0, m = x.GetNumberOfEdgesFromWireVertex(v); k < m; ++k)
                (void)x.GetEdgeFromWireVertexAt(v, k);
        }
    }

    void face(void* f, bool trimmed)
    {
        // Null is accepted, so callers can pass a row's answer straight in. The same holds for
        // loop, coedge and edge.
        if (!f || !m_faces.insert(f).second)
            return;
        ask(f);
        (void)x.FaceSense(f);
        (void)x.IsFaceFree(f);
        const Hb_Surface3Handle surface = x.SurfaceOfFace(f);
        const Hb_Span box = x.ParameterBoxOfFace(f);
        // Evaluates two opposite corners and the middle of the parameter box: u 0 to 2 and v 0 to
        // 4 give (0,0), (2,4) and (1,2). An empty box has no bounds to evaluate at.
        if (surface.IsValid() && !box.isEmpty()) {
            const Hb_Domain& u = box.u();
            const Hb_Domain& v = box.v();
            for (const ZEMOPoint2D& uv : {ZEMOPoint2D(u.low(), v.low()), ZEMOPoint2D(u.high(), v.high()),
                                          ZEMOPoint2D(0.5 * (u.low() + u.high()), 0.5 * (v.low() + v.high()))})
                point(surface->eval(uv));
        }
        if (trimmed) {
            (void)x.TrimCurvePreference(f);
            for (int i = 0, n = x.NumberOfLoopsOfTrimFace(f); i < n; ++i)
                loop(x.LoopOfTrimFaceAt(f, i));
        }
        // Asked for trimmed faces too; a loop already met through the trim rows is not counted
        // again.
        for (int i = 0, n = x.NumberOfLoopsOfFace(f); i < n; ++i)
            loop(x.LoopOfFaceAt(f, i));
        for (int i = 0, n = x.NumberOfEdgesOfFace(f); i < n; ++i)
            edge(x.EdgeOfFaceAt(f, i));
    }

    void loop(void* l)
    {
        if (!l || !m_loops.insert(l).second)
            return;
        ask(l);
        (void)x.IsOuterLoop(l);
        (void)x.FaceOfLoop(l);
        // Such a loop may have no coedges to lead to its vertex, so the vertex is taken from the
        // loop itself.
        if (x.IsLoopDegenerate(l)) {
            if (void* v = x.VertexOfDegenerateLoop(l); v && m_vertices.insert(v).second)
                vertex(v);
        }
        for (int i = 0, n = x.NumberOfCoedgesOfLoop(l); i < n; ++i)
            coedge(x.CoedgeOfLoopAt(l, i));
    }

    void coedge(void* c)
    {
        // coedge() and edge() call each other, and entering the object before going further is
        // what ends the recursion: coedge A leads to edge E, E leads back to A, which is refused,
        // and to B, whose edge E is refused in turn.
        if (!c || !m_coedges.insert(c).second)
            return;
        ask(c);
        (void)x.CoedgeSense(c);
        (void)x.LoopOfCoedge(c);
        (void)x.PartnerCoedge(c);
        (void)x.NextCoedge(c);
        (void)x.PreviousCoedge(c);
        const ZEMOCurve2DHandle pcurve = x.PCurveOfCoedge(c);
        const Hb_Domain range = x.CoedgeRange(c);
        if (pcurve.IsValid())
            for (double t : {range.low(), 0.5 * (range.low() + range.high()), range.high()}) {
                const ZEMOPoint2D uv = pcurve->eval(t);
                // The parameter point is lifted to z = 0 so that it goes through the same finite
                // test and tally as points in space.
                point(ZEMOPoint3D(uv.x(), uv.y(), 0.0));
            }
        edge(x.EdgeOfCoedge(c));
    }

    void edge(void* e)
    {
        if (!e || !m_edges.insert(e).second)
            return;
        ask(e);
        curve(x.CurveOfEdge(e), x.EdgeRange(e));
        for (int i = 0, n = x.NumberOfCoedgesOfEdge(e); i < n; ++i)
            coedge(x.CoedgeOfEdgeAt(e, i));
        // A closed edge can give the same vertex for both ends; the second insert fails and it
        // counts once.
        for (void* v : {x.EdgeStartVertex(e), x.EdgeEndVertex(e)})
            if (v && m_vertices.insert(v).second)
                vertex(v);
    }

    // Makes no set test of its own: callers first enter the vertex in m_vertices or m_dots. Its
    // edges are asked for but not followed.
    void vertex(void* v)
    {
        ask(v);
        point(x.PointOfVertex(v));
        for (int i = 0, n = x.NumberOfEdgesAtVertex(v); i < n; ++i)
            (void)x.EdgeAtVertex(v, i);
    }

    void curve(const ZEMOCurve3DHandle& c, const Hb_Domain& range)
    {
        // An edge without a curve adds no points to the report.
        if (!c.IsValid())
            return;
        for (double t : {range.low(), 0.5 * (range.low() + range.high()), range.high()})
            point(c->eval(t));
    }

    void point(const ZEMOPoint3D& p)
    {
        // A bad point counts in both tallies, and once however many of its coordinates are not
        // finite.
        ++m_report.points;
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()))
            ++m_report.badPoints;
    }

    /// Every attribute of `object`.
    void ask(void* object)
    {
        ZEMOAttributeExporter* a = m_attributes;
        if (!a)
            return;
        // The values are thrown away, so several getters can share a variable; the result codes
        // are what is kept. Each object adds 12 questions, and one that has just a colour and a
        // layer adds 2 answers.
        ZEMORGBColor color;
        ZEMOString text;
        int number = 0;
        double real = 0.0;
        bool flag = false;
        const ZEMIResult answers[] = {a->GetColor(object, color),         a->GetLayer(object, number),
                                      a->GetLabel(object, text),          a->GetLineThickness(object, real),
                                      a->GetTransparency(object, real),   a->GetVisibility(object, flag),
                                      a->GetEntityName(object, text),     a->GetLineFont(object, number),
                                      a->GetLineStyleName(object, text),  a->GetLineWeight(object, number),
                                      a->GetMaterialName(object, text),   a->IsBSplineSurface(object, flag)};
        for (const ZEMIResult& r : answers) {
            ++m_report.attributeQuestions;
            m_report.attributeAnswers += r == 0 ? 1 : 0;
        }
    }

    ZEMODefaultBRepExporter& x;
    ZEMOAttributeExporter* m_attributes;
    ZEMOReadReport& m_report;
    std::unordered_set<void*> m_faces, m_loops, m_coedges, m_edges, m_vertices, m_dots;
};

} // namespace

// The path is not tried until a read, so a wrong one shows up as that report's error.
ZEMOReadDriver::ZEMOReadDriver(std::string library) : m_library(std::move(library)) {}

std::string ZEMOReadDriver::DefaultLibrary()
{
    // The object that defines the translator's reader factory among those loaded with the
    // host (a function: data may be copied into the program).
    void* symbol = dlsym(RTLD_DEFAULT, "ZEMOIgesCreateReaderDocument");
    // dladdr gives the file that holds the function's address and returns 0 on failure. The empty
    // string returned then makes a later read report that there is no translator library.
    Dl_info info{};
    if (!symbol || dladdr(symbol, &info) == 0 || !info.dli_fname)
        return std::string();
    return info.dli_fname;
}

const std::vector<std::string>& ZEMOReadDriver::FileInformationKeys()
{
    // Built on the first call and shared afterwards; its order is the order of the rows in the
    // report's file information.
    static const std::vector<std::string> keys = {"File Name", "Author",  "Organization",
                                                  "Source System", "Version", "Units",
                                                  "Modification Date", "Comment", "Tolerance"};
    return keys;
}

ZEMOReadReport ZEMOReadDriver::Read(const std::string& path, const ZEMOReadSettings& settings)
{
    return run(path, nullptr, settings);
}

ZEMOReadReport ZEMOReadDriver::Read(FILE* stream, const ZEMOReadSettings& settings)
{
    // run() tells the two sources apart by the stream, so a null one falls back to loading the
    // empty path.
    return run(std::string(), stream, settings);
}

void ZEMOReadDriver::WalkAssemblies(ZEMODocument& document, ZEMOReadReport& report)
{
    // Both walks use the same document, which makes their definition pointers comparable. The new
    // interface's tree goes first, so in "2 instances against 3" the 2 is its count. If neither
    // representation is given, two empty trees agree.
    report.assemblies = ZEMOWalkNewAssemblies(document);
    report.oldAssemblies = ZEMOWalkOldAssemblies(document);
    report.assemblyWalksAgree =
        ZEMOSameAssemblyTree(report.assemblies.roots, report.oldAssemblies.roots, 1e-9, report.assemblyDifference);
}

// Does nothing here; run() calls it after both walks, while the document still exists and before
// the status is set.
void ZEMOReadDriver::AfterWalks(ZEMODocument&, ZEMOReadReport&) {}

ZEMOReadReport ZEMOReadDriver::run(const std::string& path, FILE* stream, const ZEMOReadSettings& settings)
{
    ZEMOReadReport report;
    // Declared outside the block below, so the library is closed after everything made from its
    // code is gone.
    Library library(m_library);
    const auto createReader = library.find<CreateDocument>("ZEMOIgesCreateReaderDocument");
    const auto createWriter = library.find<CreateDocument>("ZEMOIgesCreateWriterDocument");
    const auto loader = library.find<EngineCall>("ZEMOIgesLoader");
    const auto unloader = library.find<EngineCall>("ZEMOIgesUnloader");
    // Checked before the loader runs, so this early return leaves nothing to unload.
    if (!createReader || !createWriter || !loader || !unloader) {
        report.error = library.error();
        return report;
    }
    loader();
    {
        // The converter holds the factory's address and is declared after it, so it is destroyed
        // first. The block ends both before the unloader is called.
        ZEMODocumentFactory factory;
        factory.Register("Iges", createReader, createWriter);
        ZEMOConverter converter(&factory);
        ZEMODocument* document = nullptr;
        if (factory.CreateDocument("Iges", &converter, document, ZEMODocumentFactory::Reader) != 0 || !document) {
            report.error = "the translator made no reader document";
        } else {
            converter.SetInputDocument(document);
            // The steps sit in a lambda so that a return on error leaves just the lambda: the
            // document is still released and the unloader still called.
            [&] {
                // A stream is handed over in read mode without a Load call, so "cannot open" is
                // reported for paths only.
                if (stream) {
                    document->SetSaveName(ZEMOFileHandle(stream), ZEMODocument::ModeRead);
                } else if (document->Load(ZEMOFileHandle(ZEMOFilePath(path)), ZEMODocument::FileTypeNative) != 0) {
                    report.error = "cannot open " + path;
                    return;
                }
                // Local to the lambda, so it is destroyed before ReleaseDocument.
                ZEMORepresentationHold hold;
                if (document->GetExportRep(ZEMORepType_BRep, hold.rep) != 0 || !hold.rep) {
                    report.error = "the translator gives no BRep representation";
                    return;
                }
                hold.rep->RaiseReference();
                auto* exporter = dynamic_cast<ZEMODefaultBRepExporter*>(hold.rep);
                if (!exporter) {
                    report.error = "the BRep representation is not a B-rep exporter";
                    return;
                }
                // The caller's values go in after InitializeOptions, so that it cannot reset them,
                // and before SetOptions and PreProcess, which come too early for them otherwise.
                hold.rep->InitializeOptions();
                for (const auto& [name, value] : settings.userOptions)
                    setUserOption(*hold.rep, name, value);
                hold.rep->SetOptions();
                // The callback returns an error text; an empty one lets the read go on, any other
                // stops it before the file is processed.
                if (settings.afterOptions) {
                    report.error = settings.afterOptions();
                    if (!report.error.empty())
                        return;
                }
                // 0 and 2 both go on. With 2 the unit, file information and walks are still asked,
                // and the status at the end tells the two apart.
                const ZEMIResult read = hold.rep->PreProcess();
                if (read != 0 && read != 2) {
                    report.error = "the file could not be read";
                    return;
                }
                Hb_Unit unit;
                document->GetUnit(unit);
                report.unitName = unit.getName();
                report.unitScale = unit.getScale();
                for (const std::string& key : FileInformationKeys()) {
                    ZEMOString k = ZEMOString::fromUtf8(key.c_str());
                    ZEMOString value;
                    // The result is not tested, so every key gets a row, in order, even when it
                    // has no value.
                    document->GetFileInformation(k, value, 0);
                    report.fileInformation.emplace_back(key, value.toUtf8());
                }
                // Stays null when the exporter offers none; the body walk then asks no attributes
                // and leaves the names empty.
                ZEMOAttributeExporter* attributes = nullptr;
                exporter->GetAttributeExporter(attributes);
                int count = 0;
                exporter->GetNumberOfBodies(count);
                for (int i = 0; i < count; ++i) {
                    void* body = exporter->BodyAt(i);
                    if (!body)
                        continue;
                    // Null bodies are skipped, so a position in report.bodies can be lower than
                    // the translator's body index.
                    report.bodies.push_back(BodyWalk(*exporter, attributes, report).walk(body));
                    if (settings.envelope)
                        report.bodies.back().envelope = walkEnvelope(*exporter, body);
                    report.totals.add(report.bodies.back().counts);
                    ++report.byKind[report.bodies.back().kind];
                }
                WalkAssemblies(*document, report);
                AfterWalks(*document, report);
                // Set last, so a return on any error above leaves the report's initial status next
                // to the error text.
                report.status = read == 2 ? ZEMOReadReport::NothingToTranslate : ZEMOReadReport::Read;
            }();
            factory.ReleaseDocument(document);
        }
    }
    // Runs after the converter and factory are destroyed and before `library` closes the code it
    // calls.
    unloader();
    return report;
}
