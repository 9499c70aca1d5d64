// Checks the files the whole conversion writes (the host's read, then the write road) with
// Open CASCADE's IGES reader, an independent implementation: every written file must read, every
// root must transfer into a shape that passes Open CASCADE's validity check (BRepCheck_Analyzer),
// and, for files written with solids as solids or as faces, the faces of the transferred shapes
// must be as many as the faces of our first read of the original.
//
//   occt_convert_check [--differences TABLE] FILE COUNTS [FILE COUNTS ...]
//
// FILE is NAME.MODE.igs (MODE solid, faces or wires) and COUNTS holds "faces N edges N" of our
// first read of NAME (both written by the test suite's SampleConvert cases). The table names,
// one per line, "NAME.MODE N REASON...", the written files whose face counts may differ or whose
// shapes Open CASCADE finds invalid. N "*" excuses any difference; a number N excuses exactly N
// invalid shapes and nothing else (the face counts must agree), so that one more invalid shape
// fails. A named file that agrees fails too, so that the table stays true. Prints one line per file and a closing count; exits 0 when every file passed, 1
// when one did not, 2 on bad usage. Built only by tests/interop/run.sh, never part of the
// library.
#include "occt_check_table.h"

#include <BRepCheck_Analyzer.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>

namespace {

using kiges_interop::baseName;

/// The name of a written file without ".igs": NAME.MODE.
std::string stem(const std::string& path)
{
    const std::string name = baseName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool readCounts(const std::string& path, int& faces, int& edges)
{
    std::ifstream in(path);
    std::string line;
    return std::getline(in, line) && std::sscanf(line.c_str(), "faces %d edges %d", &faces, &edges) == 2;
}

int count(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind)
{
    TopTools_IndexedMapOfShape map;
    if (!shape.IsNull())
        TopExp::MapShapes(shape, kind, map);
    return map.Extent();
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::set<int>> excused;
    int first = 1;
    if (!kiges_interop::readArguments(argc, argv, "occt_convert_check", excused, first))
        return 2;
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    int failed = 0, files = 0;
    for (int a = first; a + 1 < argc; a += 2) {
        const std::string file = argv[a];
        const std::string name = stem(file);
        ++files;
        int ourFaces = 0, ourEdges = 0;
        if (!readCounts(argv[a + 1], ourFaces, ourEdges)) {
            std::cout << name << ": no counts in " << argv[a + 1] << "; FAILED\n";
            ++failed;
            continue;
        }
        IGESControl_Reader reader;
        if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) {
            std::cout << name << ": Open CASCADE cannot read the file; FAILED\n";
            ++failed;
            continue;
        }
        reader.TransferRoots();
        int invalid = 0;
        for (int s = 1; s <= reader.NbShapes(); ++s)
            if (!BRepCheck_Analyzer(reader.Shape(s)).IsValid())
                ++invalid;
        const TopoDS_Shape shape = reader.OneShape();
        const int faces = count(shape, TopAbs_FACE);
        const bool wires = name.size() > 6 && name.compare(name.size() - 6, 6, ".wires") == 0;
        const auto row = excused.find(name);
        const bool excusedFile = row != excused.end();
        // The row's count of invalid shapes, or -1 for "*" (any difference).
        const int allowed = excusedFile && !row->second.count(0) ? *row->second.begin() : -1;
        std::cout << name << ": shapes " << reader.NbShapes() << ", invalid " << invalid << ", faces " << ourFaces
                  << "/" << faces << ", edges " << ourEdges << "/" << count(shape, TopAbs_EDGE);
        const bool facesDiffer = !wires && faces != ourFaces;
        const bool differs = invalid != 0 || facesDiffer;
        const bool asListed = allowed < 0 || (invalid == allowed && !facesDiffer);
        if (differs && excusedFile && asListed)
            std::cout << "; excused";
        else if (differs && excusedFile)
            std::cout << "; the table allows " << allowed << " invalid shapes and equal face counts";
        else if (!differs && excusedFile)
            std::cout << "; agrees now: take it out of the table";
        const bool bad = differs != excusedFile || !asListed;
        std::cout << (bad ? "; FAILED" : "") << "\n";
        failed += bad ? 1 : 0;
    }
    std::cout << "converted files: " << files - failed << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}
