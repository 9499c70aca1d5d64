// Compares the faces `kiges faces` builds with the faces Open CASCADE's IGES reader, an
// independent implementation, transfers from the same entities: for every face of the report,
// the entity of that directory entry is transferred alone, and the check compares
//
//   - the faces: one of ours (a valid face) against the faces of the transferred shape,
//   - the loops of our face against the wires of those faces,
//   - the edges of our face against the distinct edges of the transferred shape.
//
//   occt_face_check [--differences TABLE] FILE REPORT [FILE REPORT ...]
//
// REPORT is the output of `kiges faces FILE`. Faces and loops must agree in number; edges are
// compared and their differences counted. The table names the faces whose face or loop counts
// may differ, one per line, "FILE DE REASON..." (FILE the last path component, DE the directory
// entry or "*" for every face of the file; "#" starts a comment).
//
// Prints one line per file and a closing count; exits 0 when every file passed, 1 when one did
// not, 2 on bad usage. Built only by tests/interop/run.sh, never part of the library.
#include "occt_check_table.h"

#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>

#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kiges_interop::baseName;

/// One face of our report.
struct OurFace {
    int type = 0;
    int de = 0;
    bool valid = false;
    int loops = 0;
    int edges = 0;
};

std::vector<OurFace> readReport(const std::string& path)
{
    std::vector<OurFace> faces;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 5, "Face ") != 0 || line.find(": ") == std::string::npos)
            continue;
        OurFace f;
        char state[16] = {0};
        const std::string rest = line.substr(line.find(": ") + 2);
        if (std::sscanf(rest.c_str(), "%d DE %d, %15[A-Z a-z]", &f.type, &f.de, state) < 3)
            continue;
        f.valid = std::string(state).rfind("valid", 0) == 0;
        const std::size_t loops = rest.rfind(" loop");
        const std::size_t edges = rest.rfind(" edge");
        const std::size_t before = rest.rfind(", ", loops);
        f.loops = std::atoi(rest.c_str() + before + 2);
        f.edges = std::atoi(rest.c_str() + rest.rfind(", ", edges) + 2);
        faces.push_back(f);
    }
    return faces;
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::set<int>> excused;
    int first = 1;
    if (!kiges_interop::readArguments(argc, argv, "occt_face_check", excused, first))
        return 2;
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    int failedFiles = 0;
    int files = 0;
    for (int a = first; a + 1 < argc; a += 2) {
        const std::string file = argv[a];
        const std::vector<OurFace> ours = readReport(argv[a + 1]);
        ++files;
        IGESControl_Reader reader;
        if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) {
            std::cout << baseName(file) << ": Open CASCADE cannot load it\n";
            ++failedFiles;
            continue;
        }
        const Handle(IGESData_IGESModel) model = reader.IGESModel();
        const std::set<int>& skip = excused[baseName(file)];
        int ourFaces = 0, theirFaces = 0, ourLoops = 0, theirWires = 0, ourEdges = 0, theirEdges = 0;
        int edgeDiffs = 0;
        std::string mismatches;
        for (const OurFace& f : ours) {
            int faces = 0, wires = 0, edges = 0;
            const int number = (f.de + 1) / 2; // entity numbers count directory-entry pairs
            if (number >= 1 && number <= model->NbEntities()) {
                reader.ClearShapes();
                if (reader.TransferEntity(model->Entity(number)) && reader.NbShapes() > 0) {
                    const TopoDS_Shape shape = reader.Shape(reader.NbShapes());
                    TopTools_IndexedMapOfShape faceMap, edgeMap;
                    TopExp::MapShapes(shape, TopAbs_FACE, faceMap);
                    TopExp::MapShapes(shape, TopAbs_EDGE, edgeMap);
                    faces = faceMap.Extent();
                    edges = edgeMap.Extent();
                    for (int i = 1; i <= faceMap.Extent(); ++i)
                        for (TopExp_Explorer w(faceMap(i), TopAbs_WIRE); w.More(); w.Next())
                            ++wires;
                }
            }
            const int mine = f.valid ? 1 : 0;
            const int myLoops = f.valid ? f.loops : 0;
            const int myEdges = f.valid ? f.edges : 0;
            ourFaces += mine;
            theirFaces += faces;
            ourLoops += myLoops;
            theirWires += wires;
            ourEdges += myEdges;
            theirEdges += edges;
            if (myEdges != edges)
                ++edgeDiffs;
            if ((mine != faces || myLoops != wires) && !skip.count(f.de) && !skip.count(0))
                mismatches += " " + std::to_string(f.type) + "/DE " + std::to_string(f.de) + " (faces " +
                              std::to_string(mine) + "/" + std::to_string(faces) + ", loops " +
                              std::to_string(myLoops) + "/" + std::to_string(wires) + ")";
        }
        std::cout << baseName(file) << ": faces " << ourFaces << "/" << theirFaces << ", loops " << ourLoops << "/"
                  << theirWires << ", edges " << ourEdges << "/" << theirEdges << " (" << edgeDiffs
                  << " faces differ in edges)";
        if (!mismatches.empty()) {
            std::cout << "; MISMATCH:" << mismatches;
            ++failedFiles;
        }
        std::cout << "\n";
    }
    std::cout << "faces: " << files - failedFiles << " passed, " << failedFiles << " failed\n";
    return failedFiles == 0 ? 0 : 1;
}
