/*
 * Prints a finished read report as text to a caller's stream, only reading the report and keeping
 * no state between calls. The entry point at the end writes the unit and file information, then
 * the bodies one by one, then the assembly tree, then the totals, and the helpers above it each
 * write one of these blocks. Which figures a body's line shows depends on its kind, and the same
 * routine prints the totals at the end. Instances are printed by recursion, the depth setting the
 * indent.
 */
#include "bodies_report.h"

namespace {

// The kind is the index itself, with no range check, so the names must stay in the order of the
// enumerators and a new enumerator needs a name here.
const char* kindText(ZEMOWalkedBody::Kind kind)
{
    static const char* const kNames[] = {"solid", "sheet", "wire", "points", "unknown"};
    return kNames[kind];
}

const char* surfaceKindText(int kind)
{
    static const char* const kNames[] = {"unknown", "plane", "cylinder", "cone", "sphere", "ellipsoid",
                                         "torus", "spun", "offset", "swept", "B-spline"};
    // The range test comes before the lookup, so a kind outside the table gives a text instead of
    // a read past its end: 4 gives "sphere", 0 gives "unknown", while -1 and 11 give "no surface".
    return kind >= 0 && kind < 11 ? kNames[kind] : "no surface";
}

/// One line of a value: line breaks become blanks, trailing blanks go.
std::string oneLine(std::string text)
{
    // Breaks must become blanks before the trimming below, which removes blanks only: "a\nb\r\n"
    // turns into "a b" plus two blanks, and then into "a b".
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    // Testing for empty first keeps back() off an empty string, which a value made only of blanks
    // and breaks ends up as.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The kind chooses which fields are printed, not what was counted. Wires and points have fields of
// their own, so one counts object can be printed under several kinds, as the totals are.
void printCounts(FILE* out, const ZEMOReadCounts& c, ZEMOWalkedBody::Kind kind, const char* label = "")
{
    std::fprintf(out, "  %s", label);
    switch (kind) {
    case ZEMOWalkedBody::Solid:
        std::fprintf(out, "lumps %ld, shells %ld, faces %ld, loops %ld, coedges %ld, edges %ld, vertices %ld\n",
                     c.lumps, c.shells, c.faces, c.loops, c.coedges, c.edges, c.vertices);
        break;
    case ZEMOWalkedBody::Sheet:
        std::fprintf(out, "faces %ld, loops %ld, coedges %ld, edges %ld, vertices %ld\n", c.faces, c.loops,
                     c.coedges, c.edges, c.vertices);
        break;
    case ZEMOWalkedBody::Wire:
        std::fprintf(out, "edges %ld, vertices %ld\n", c.wireEdges, c.wireVertices);
        break;
    case ZEMOWalkedBody::Points:
        std::fprintf(out, "dot vertices %ld\n", c.dotVertices);
        break;
    case ZEMOWalkedBody::Unknown:
        std::fprintf(out, "no topology\n");
        break;
    }
}

void printEnvelope(FILE* out, const ZEMOWalkedBody& body)
{
    // Regions, contours and jordons are numbered from 1 in the print, hence the + 1 on each index.
    for (std::size_t r = 0; r < body.envelope.size(); ++r) {
        const ZEMOWalkedRegion& region = body.envelope[r];
        std::fprintf(out, "  region %zu: %s, %zu contours\n", r + 1, surfaceKindText(region.surfaceKind),
                     region.contours.size());
        for (std::size_t c = 0; c < region.contours.size(); ++c) {
            std::fprintf(out, "    contour %zu: %zu jordons\n", c + 1, region.contours[c].size());
            for (std::size_t j = 0; j < region.contours[c].size(); ++j)
                std::fprintf(out, "      jordon %zu: [%.6g, %.6g]\n", j + 1, region.contours[c][j].first,
                             region.contours[c][j].second);
        }
    }
}

/// One instance per line, indented under its parent: its definition's name, kind and
/// placement (the scale when not 1, the linear part when it is not the identity).
void printInstances(FILE* out, const std::vector<ZEMOWalkedInstance>& nodes, int depth)
{
    for (const ZEMOWalkedInstance& node : nodes) {
        const ZEMOMorph3D& m = node.placement;
        const ZEMOPoint3D& t = m.GetTranslation();
        // The width makes the indent by padding an empty string: depth 0 gives 2 blanks, depth 2
        // gives 6. The string made by oneLine lives until the whole call ends, so its c_str()
        // stays valid while printing.
        std::fprintf(out, "%*s%s (%s) at (%.6g, %.6g, %.6g)", 2 * depth + 2, "",
                     node.definitionName.empty() ? "(unnamed)" : oneLine(node.definitionName).c_str(),
                     node.isAssembly ? "assembly" : "part", t.x(), t.y(), t.z());
        // The scale is compared exactly, the linear part below with a tolerance of 1e-12, so
        // rounding noise in the matrix does not add nine numbers to the line.
        if (m.scaleFactor() != 1.0)
            std::fprintf(out, ", scale %.6g", m.scaleFactor());
        if (!m.GetAffine().IsIdentity(1e-12)) {
            const ZEMOAffine3D& a = m.GetAffine();
            std::fprintf(out, ", rows [%.6g %.6g %.6g; %.6g %.6g %.6g; %.6g %.6g %.6g]", a.GetElement(0, 0),
                         a.GetElement(0, 1), a.GetElement(0, 2), a.GetElement(1, 0), a.GetElement(1, 1),
                         a.GetElement(1, 2), a.GetElement(2, 0), a.GetElement(2, 1), a.GetElement(2, 2));
        }
        std::fprintf(out, "\n");
        // Children follow their parent's finished line, which gives a depth-first listing.
        printInstances(out, node.children, depth + 1);
    }
}

/// The assembly tree as the host walks it through "NewAssembly"; nothing without assemblies.
void printAssemblies(FILE* out, const ZEMOReadReport& report)
{
    // This return also skips the two notes below, so they appear only under a printed tree.
    if (report.assemblies.roots.empty())
        return;
    std::fprintf(out, "\nAssemblies: %d instances\n", ZEMOCountInstances(report.assemblies.roots));
    printInstances(out, report.assemblies.roots, 0);
    if (report.assemblies.tooDeep > 0)
        std::fprintf(out, "  %d instances nested too deep to walk\n", report.assemblies.tooDeep);
    if (!report.assemblyWalksAgree)
        std::fprintf(out, "  the old assembly interface gives another tree (%s)\n", report.assemblyDifference.c_str());
}

} // namespace

// Bodies and assemblies are written before the test for an empty result, so whatever the report
// holds is shown even when the totals are left out.
void kiges_printReadReport(const ZEMOReadReport& report, FILE* out, bool envelope)
{
    std::fprintf(out, "Unit: %s (%g mm per unit)\n", report.unitName.c_str(), report.unitScale);
    for (const auto& [key, value] : report.fileInformation)
        std::fprintf(out, "%s: %s\n", key.c_str(), oneLine(value).c_str());
    std::fprintf(out, "\n");
    for (std::size_t i = 0; i < report.bodies.size(); ++i) {
        const ZEMOWalkedBody& b = report.bodies[i];
        std::fprintf(out, "Body %zu: %s", i + 1, kindText(b.kind));
        if (!b.name.empty())
            std::fprintf(out, ", %s", b.name.c_str());
        // An identifier of 0 counts as none and is not printed.
        if (b.identifier != 0)
            std::fprintf(out, ", identifier %d", b.identifier);
        std::fprintf(out, "\n");
        printCounts(out, b.counts, b.kind);
        if (envelope)
            printEnvelope(out, b);
    }
    printAssemblies(out, report);
    // A report with assemblies but no bodies still goes on to the totals, unless its status says
    // that nothing could be translated.
    if (report.status == ZEMOReadReport::NothingToTranslate ||
        (report.bodies.empty() && report.assemblies.roots.empty())) {
        std::fprintf(out, "No Entity to Translate: the file holds nothing that becomes a body\n");
        return;
    }
    // The indexes 0 to 4 follow the same order of kinds as the names in kindText.
    std::fprintf(out, "\nBodies: %zu (%d solid, %d sheet, %d wire, %d points, %d unknown)\n", report.bodies.size(),
                 report.byKind[0], report.byKind[1], report.byKind[2], report.byKind[3], report.byKind[4]);
    // Summed here per body because solids and sheets print the same fields, such as faces and
    // edges, which the report's totals do not separate. Bodies of the remaining kinds are added to
    // the second sum too, but its line shows no wire or dot fields.
    ZEMOReadCounts solids, sheets;
    for (const ZEMOWalkedBody& b : report.bodies)
        (b.kind == ZEMOWalkedBody::Solid ? solids : sheets).add(b.counts);
    printCounts(out, solids, ZEMOWalkedBody::Solid, "solids: ");
    printCounts(out, sheets, ZEMOWalkedBody::Sheet, "sheets: ");
    printCounts(out, report.totals, ZEMOWalkedBody::Wire, "wires: ");
    printCounts(out, report.totals, ZEMOWalkedBody::Points, "points: ");
    std::fprintf(out, "Walk: %ld points evaluated, %ld not finite; %ld of %ld attribute questions answered\n",
                 report.points, report.badPoints, report.attributeAnswers, report.attributeQuestions);
}
