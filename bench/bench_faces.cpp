// Face building side by side with Open CASCADE: a face for each of the 277 trimmed surfaces 144
// of large/impeller_occt76_faces144.igs (the members of its one root, a group 402), against
// Open CASCADE's transfer of the same 144 entities to faces (IGESControl_Reader::TransferEntity
// on each). Both files are read once, outside the timing; each iteration builds (and unhooks)
// every face on our side and transfers every entity on theirs afresh, alternately. The counter
// "ratio" is our time over theirs (below 1: kiges is faster; 0.33 is three times as fast).
// BM_Faces times our side alone.
// KIGES_BENCH_FILE names another file.
#include "IGES_FaceTag.h"
#include "IGES_Loader.h"
#include "IGES_ShellTag.h"
#include "ZEMOFilePath.h"
#include "bench_side_by_side.h"
#include "face_walk.h"
#include "iges_api_read.h"
#include "iges_entity.h"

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
#include <XSControl_WorkSession.hxx>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string benchFile()
{
    const char* given = std::getenv("KIGES_BENCH_FILE");
    return given ? given : std::string(KIGES_SAMPLES_DIR) + "/large/impeller_occt76_faces144.igs";
}

// The trimmed surfaces of `path` read by our side; false (and the state skipped) when the file
// cannot be read.
bool readTrims(benchmark::State& state, const std::string& path, std::vector<iges_entityHandle>& trims)
{
    ZEMOIgesLoader();
    ZEMODynamicArray<iges_entityHandle> roots;
    int count = 0;
    if (api_iges_read(ZEMOFilePath(path), nullptr, 0, count, roots) != 1) {
        state.SkipWithError(("cannot read " + path).c_str());
        return false;
    }
    for (const iges_entityHandle& e : kiges_faceEntities(roots))
        if (e->entity_id() == 144)
            trims.push_back(e);
    return true;
}

// Builds (and unhooks) a face for each entity; answers how many were valid.
int buildOurFaces(const std::vector<iges_entityHandle>& trims)
{
    int valid = 0;
    for (const iges_entityHandle& e : trims) {
        const IGES_FaceTagHandle face = kiges_buildFace(e);
        valid += face->isValidFace() ? 1 : 0;
        face->unHook();
    }
    IGES_ShellTag::clearSharingMaps();
    return valid;
}

void BM_FacesVsOcct(benchmark::State& state)
{
    const std::string path = benchFile();
    std::vector<iges_entityHandle> trims;
    if (!readTrims(state, path, trims))
        return;

    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
        state.SkipWithError("Open CASCADE cannot read the file");
        return;
    }
    const Handle(IGESData_IGESModel) model = reader.IGESModel();
    std::vector<Handle(IGESData_IGESEntity)> theirs;
    for (const iges_entityHandle& e : trims)
        theirs.push_back(model->Entity((e->DE_line() + 1) / 2)); // entity numbers count DE pairs

    int ourFaces = 0;
    int theirFaces = 0;
    const double ratio = kiges_bench::alternatingRatio(
        state,
        [&] { return ourFaces = buildOurFaces(trims); },
        [&] {
            // A fresh transfer reader each pass: the reader keeps every entity's result, and a
            // second TransferEntity of the same entity only looks that result up.
            reader.ClearShapes();
            reader.WS()->InitTransferReader(0);
            theirFaces = 0;
            for (const Handle(IGESData_IGESEntity)& e : theirs) {
                if (reader.TransferEntity(e)) {
                    TopTools_IndexedMapOfShape faces;
                    TopExp::MapShapes(reader.Shape(reader.NbShapes()), TopAbs_FACE, faces);
                    theirFaces += faces.Extent();
                }
            }
            return theirFaces;
        });
    state.counters["ratio"] = ratio;
    state.counters["entities"] = static_cast<double>(trims.size());
    state.counters["our_faces"] = ourFaces;
    state.counters["their_faces"] = theirFaces;
}

} // namespace

// Our side alone, to follow its own time between changes.
void BM_Faces(benchmark::State& state)
{
    std::vector<iges_entityHandle> trims;
    if (!readTrims(state, benchFile(), trims))
        return;
    int faces = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(faces = buildOurFaces(trims));
    state.counters["our_faces"] = faces;
}

BENCHMARK(BM_FacesVsOcct)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Faces)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
