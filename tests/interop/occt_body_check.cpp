// Compares the solid bodies `kiges bodies` builds with what Open CASCADE's IGES reader, an
// independent implementation, transfers from the same 186 entities: for every solid body of the
// report, the 186 of that directory entry is transferred alone, and the check compares
//
//   lumps against solids, shells against shells, faces, edges and vertices
//
// of the transferred shape (distinct subshapes, as TopExp::MapShapes counts them). The report
// names each solid by its directory entry ("Body N: solid, DE:n").
//
//   occt_body_check [--differences TABLE] FILE REPORT [FILE REPORT ...]
//   occt_body_check --walk [--differences TABLE] FILE WALK [FILE WALK ...]
//
// With --walk the comparison is per file: WALK holds the counts of the host's read walk of FILE
// ("solids N shells N faces N edges N", written by the test suite's sample test), and Open
// CASCADE transfers every root of FILE; solids, shells, faces and edges must agree unless the
// table names the file (DE "*") with its reason, and a named file that agrees fails too, so
// that the table stays true.
//
// REPORT is the output of `kiges bodies FILE`. The counts must agree; the table names the
// solids whose counts may differ, one per line, "FILE DE REASON..." (FILE the last path
// component, DE the directory entry of the 186; "#" starts a comment).
//
// Prints one line per file with solids and a closing count; exits 0 when every file passed, 1
// when one did not, 2 on bad usage. Built only by tests/interop/run.sh, never part of the
// library.
#include "occt_check_table.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kiges_interop::baseName;

/// Lumps (solids), shells, faces, edges, vertices.
using Counts = std::array<int, 5>;
const char* const kNames[5] = {"solids", "shells", "faces", "edges", "vertices"};

/// One solid body, or one sheet body of a free shell, of our report.
struct OurSolid {
    int de = 0;
    bool sheet = false; // only the faces are counted
    Counts counts{};
};

std::vector<OurSolid> readReport(const std::string& path)
{
    std::vector<OurSolid> solids;
    std::ifstream in(path);
    std::string line;
    int de = 0;
    while (std::getline(in, line)) {
        int number = 0, d = 0;
        if (std::sscanf(line.c_str(), "Body %d: solid, DE:%d", &number, &d) == 2) {
            de = d;
            continue;
        }
        OurSolid s;
        int loops = 0, coedges = 0;
        if (de != 0 && std::sscanf(line.c_str(), "  lumps %d, shells %d, faces %d, loops %d, coedges %d, edges %d, vertices %d",
                                   &s.counts[0], &s.counts[1], &s.counts[2], &loops, &coedges, &s.counts[3],
                                   &s.counts[4]) == 7) {
            s.de = de;
            solids.push_back(s);
        }
        de = 0;
    }
    return solids;
}

std::string text(const Counts& c)
{
    std::string t;
    for (int k = 0; k < 5; ++k)
        t += (k ? " " : "") + std::to_string(c[k]);
    return t;
}

/// The walk's counts of one file ("solids N shells N faces N edges N"), and the box of what
/// its assemblies place when the line goes on with "box XMIN YMIN ZMIN XMAX YMAX ZMAX" (`hasBox`);
/// false when unreadable.
bool readWalk(const std::string& path, std::array<int, 4>& counts, bool& hasBox, std::array<double, 6>& box)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || std::sscanf(line.c_str(), "solids %d shells %d faces %d edges %d", &counts[0],
                                               &counts[1], &counts[2], &counts[3]) != 4)
        return false;
    const std::size_t at = line.find(" box ");
    hasBox = at != std::string::npos &&
             std::sscanf(line.c_str() + at, " box %lf %lf %lf %lf %lf %lf", &box[0], &box[1], &box[2], &box[3],
                         &box[4], &box[5]) == 6;
    return true;
}

/// Whether `ours` (the box of the points the host's assembly walk placed) is Open CASCADE's
/// tight box of `shape` within a thousandth of the box's diagonal.
bool sameBox(const TopoDS_Shape& shape, const std::array<double, 6>& ours, std::string& theirsText)
{
    if (shape.IsNull())
        return false;
    Bnd_Box box;
    BRepBndLib::AddOptimal(shape, box, false, false);
    std::array<double, 6> theirs{};
    box.Get(theirs[0], theirs[1], theirs[2], theirs[3], theirs[4], theirs[5]);
    theirsText.clear();
    double diagonal = 0;
    for (int k = 0; k < 3; ++k)
        diagonal += (theirs[k + 3] - theirs[k]) * (theirs[k + 3] - theirs[k]);
    const double tolerance = 1e-3 * std::sqrt(diagonal) + 1e-9;
    bool same = true;
    for (int k = 0; k < 6; ++k) {
        theirsText += (k ? " " : "") + std::to_string(theirs[k]);
        same = same && std::fabs(theirs[k] - ours[k]) <= tolerance;
    }
    return same;
}

/// The per-file comparison: every root of each file transferred by Open CASCADE, against the
/// counts of the host's read walk of the file.
int compareWalks(int argc, char** argv)
{
    std::map<std::string, std::set<int>> excused;
    int first = 1;
    if (!kiges_interop::readArguments(argc, argv, "occt_body_check --walk", excused, first))
        return 2;
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    const TopAbs_ShapeEnum kinds[4] = {TopAbs_SOLID, TopAbs_SHELL, TopAbs_FACE, TopAbs_EDGE};
    const char* const names[4] = {"solids", "shells", "faces", "edges"};
    int failed = 0, files = 0;
    for (int a = first; a + 1 < argc; a += 2) {
        const std::string file = argv[a];
        std::array<int, 4> ours{}, theirs{};
        std::array<double, 6> box{};
        bool hasBox = false;
        ++files;
        if (!readWalk(argv[a + 1], ours, hasBox, box)) {
            std::cout << baseName(file) << ": no walk counts in " << argv[a + 1] << "\n";
            ++failed;
            continue;
        }
        IGESControl_Reader reader;
        TopoDS_Shape shape;
        if (reader.ReadFile(file.c_str()) == IFSelect_RetDone) {
            reader.TransferRoots();
            shape = reader.OneShape();
            for (int k = 0; k < 4; ++k) {
                TopTools_IndexedMapOfShape map;
                if (!shape.IsNull())
                    TopExp::MapShapes(shape, kinds[k], map);
                theirs[k] = map.Extent();
            }
        }
        const bool excusedFile = excused.count(baseName(file)) != 0;
        std::cout << baseName(file) << ":";
        for (int k = 0; k < 4; ++k)
            std::cout << " " << names[k] << " " << ours[k] << "/" << theirs[k];
        if (ours != theirs) {
            std::cout << (excusedFile ? "; excused" : "; MISMATCH");
            failed += excusedFile ? 0 : 1;
        } else if (excusedFile) {
            std::cout << "; agrees now: take it out of the table";
            ++failed;
        }
        // What the assemblies place must fill the box of what Open CASCADE transfers.
        std::string theirsBox;
        if (hasBox && !sameBox(shape, box, theirsBox)) {
            std::cout << "; assembly box MISMATCH (Open CASCADE " << theirsBox << ")";
            ++failed;
        } else if (hasBox) {
            std::cout << "; assembly box agrees";
        }
        std::cout << "\n";
    }
    std::cout << "walks: " << files - failed << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--walk")
        return compareWalks(argc - 1, argv + 1);
    std::map<std::string, std::set<int>> excused;
    int first = 1;
    if (!kiges_interop::readArguments(argc, argv, "occt_body_check", excused, first))
        return 2;
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    const TopAbs_ShapeEnum kinds[5] = {TopAbs_SOLID, TopAbs_SHELL, TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX};
    int failedFiles = 0;
    int files = 0;
    for (int a = first; a + 1 < argc; a += 2) {
        const std::string file = argv[a];
        const std::vector<OurSolid> ours = readReport(argv[a + 1]);
        if (ours.empty())
            continue;
        ++files;
        IGESControl_Reader reader;
        if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) {
            std::cout << baseName(file) << ": Open CASCADE cannot load it\n";
            ++failedFiles;
            continue;
        }
        const Handle(IGESData_IGESModel) model = reader.IGESModel();
        const std::set<int>& skip = excused[baseName(file)];
        Counts ourTotal{}, theirTotal{};
        std::string mismatches;
        for (const OurSolid& s : ours) {
            Counts theirs{};
            const int number = (s.de + 1) / 2; // entity numbers count directory-entry pairs
            if (number >= 1 && number <= model->NbEntities()) {
                reader.ClearShapes();
                if (reader.TransferEntity(model->Entity(number)) && reader.NbShapes() > 0) {
                    const TopoDS_Shape shape = reader.Shape(reader.NbShapes());
                    for (int k = 0; k < 5; ++k) {
                        if (s.sheet && k != 2)
                            continue;
                        TopTools_IndexedMapOfShape map;
                        TopExp::MapShapes(shape, kinds[k], map);
                        theirs[k] = map.Extent();
                    }
                }
            }
            for (int k = 0; k < 5; ++k) {
                ourTotal[k] += s.counts[k];
                theirTotal[k] += theirs[k];
            }
            if (s.counts != theirs)
                mismatches += std::string(skip.count(s.de) ? " excused" : "") + (s.sheet ? " 514/DE " : " 186/DE ") +
                              std::to_string(s.de) +
                              " (" + text(s.counts) + " / " + text(theirs) + ")";
            if (s.counts != theirs && !skip.count(s.de))
                mismatches += " MISMATCH";
        }
        std::size_t sheets = 0;
        for (const OurSolid& s : ours)
            sheets += s.sheet ? 1 : 0;
        std::cout << baseName(file) << ": " << ours.size() - sheets << " solids, " << sheets << " free shells;";
        for (int k = 0; k < 5; ++k)
            std::cout << " " << kNames[k] << " " << ourTotal[k] << "/" << theirTotal[k];
        if (!mismatches.empty())
            std::cout << ";" << mismatches;
        std::cout << "\n";
        if (mismatches.find("MISMATCH") != std::string::npos)
            ++failedFiles;
    }
    std::cout << "bodies: " << files - failedFiles << " passed, " << failedFiles << " failed\n";
    return failedFiles == 0 ? 0 : 1;
}
