// Reading many small solids, each placed by a matrix of its own or by none: a generated file of
// KIGES_BENCH_SOLIDS solids (16,000 by default), each a solid 186 over a shell 514 of one
// triangular face 510 on a plane 108, with its loop 508, edge list 504, vertex list 502 and
// three lines 110. A solid with a matrix reads its boundary privately (nothing it reads is
// shared with the rest of the file); both files should read in about the same time.
#include <benchmark/benchmark.h>

#include "ZEMOFilePath.h"
#include "iges_api_read.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int solidCount()
{
    const char* text = std::getenv("KIGES_BENCH_SOLIDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 16000;
}

// One 80-column line: data in columns 1-72, the section letter, the sequence number.
std::string line(const std::string& data, char letter, int sequence)
{
    char text[96];
    std::snprintf(text, sizeof text, "%-72.72s%c%7d\r\n", data.c_str(), letter, sequence);
    return text;
}

struct Entry {
    int type;
    int form;
    int transformation;
    const char* status;
    std::string params;
};

/// The entries of one solid whose first entry has DE number `de`.
void addSolid(std::vector<Entry>& entries, int de, bool matrix)
{
    auto at = [de](int k) { return std::to_string(de + 2 * k); };
    const char* dependent = "00010000";
    const int first = matrix ? 1 : 0;
    if (matrix)
        entries.push_back({124, 0, 0, "00000000", "124,0.,-1.,0.,10.,1.,0.,0.,0.,0.,0.,1.,0.;"});
    // k: 0 plane, 1-3 lines, 4 vertices, 5 edges, 6 loop, 7 face, 8 shell, 9 solid (after the
    // matrix when there is one).
    auto ref = [&](int k) { return at(first + k); };
    entries.push_back({108, 0, 0, dependent, "108,0.,0.,1.,0.,0,0.,0.,0.,0.;"});
    entries.push_back({110, 0, 0, dependent, "110,0.,0.,0.,1.,0.,0.;"});
    entries.push_back({110, 0, 0, dependent, "110,1.,0.,0.,0.,1.,0.;"});
    entries.push_back({110, 0, 0, dependent, "110,0.,1.,0.,0.,0.,0.;"});
    entries.push_back({502, 1, 0, dependent, "502,3,0.,0.,0.,1.,0.,0.,0.,1.,0.;"});
    const std::string v = ref(4);
    entries.push_back({504, 1, 0, dependent,
                       "504,3," + ref(1) + "," + v + ",1," + v + ",2," + ref(2) + "," + v + ",2," +
                           v + ",3," + ref(3) + "," + v + ",3," + v + ",1;"});
    const std::string e = ref(5);
    entries.push_back({508, 1, 0, dependent,
                       "508,3,0," + e + ",1,1,0,0," + e + ",2,1,0,0," + e + ",3,1,0;"});
    entries.push_back({510, 1, 0, dependent, "510," + ref(0) + ",1,1," + ref(6) + ";"});
    entries.push_back({514, 1, 0, dependent, "514,1," + ref(7) + ",1;"});
    entries.push_back({186, 0, matrix ? de : 0, "00000000", "186," + ref(8) + ",1,0;"});
}

/// The parameter text cut at delimiters into pieces of at most 64 columns.
std::vector<std::string> cut(const std::string& params)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < params.size()) {
        std::size_t end = std::min(params.size(), start + 64);
        if (end < params.size()) {
            const std::size_t comma = params.rfind(',', end - 1);
            if (comma != std::string::npos && comma >= start)
                end = comma + 1;
        }
        pieces.push_back(params.substr(start, end - start));
        start = end;
    }
    return pieces;
}

/// Writes the file of `solids` solids and answers its size.
long writeFile(const std::string& path, int solids, bool matrix)
{
    std::vector<Entry> entries;
    const int perSolid = matrix ? 11 : 10;
    for (int s = 0; s < solids; ++s)
        addSolid(entries, 1 + 2 * perSolid * s, matrix);
    std::string d;
    std::string p;
    int pLine = 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& en = entries[i];
        const int de = static_cast<int>(2 * i + 1);
        const std::vector<std::string> pieces = cut(en.params);
        char data[80];
        std::snprintf(data, sizeof data, "%8d%8d%8d%8d%8d%8d%8d%8d%8s", en.type, pLine, 0, 0, 0, 0,
                      en.transformation, 0, en.status);
        d += line(data, 'D', de);
        std::snprintf(data, sizeof data, "%8d%8d%8d%8d%8d%8d%8d%8s%8d", en.type, 0, 0,
                      static_cast<int>(pieces.size()), en.form, 0, 0, "", 0);
        d += line(data, 'D', de + 1);
        for (const std::string& piece : pieces) {
            std::snprintf(data, sizeof data, "%-64s %7d", piece.c_str(), de);
            p += line(data, 'P', pLine++);
        }
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return -1;
    std::string text = line("kiges solids benchmark", 'S', 1);
    text += line("1H,,1H;,9Hbenchmark,8Hbench.igs,5Hkiges,3H1.0,32,38,6,308,15,9Hbenchmark,", 'G', 1);
    text += line("1.,2,2HMM,1,1.,15H20240101.120000,0.0001,1000.,6Htester,5Hkiges,11,0;", 'G', 2);
    char counts[40];
    std::snprintf(counts, sizeof counts, "S%7dG%7dD%7dP%7d", 1, 2,
                  static_cast<int>(2 * entries.size()), pLine - 1);
    const std::string terminate = line(counts, 'T', 1);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fwrite(d.data(), 1, d.size(), out);
    std::fwrite(p.data(), 1, p.size(), out);
    std::fwrite(terminate.data(), 1, terminate.size(), out);
    const long size = std::ftell(out);
    std::fclose(out);
    return size;
}

void BM_ReadSolids(benchmark::State& state)
{
    const bool matrix = state.range(0) != 0;
    const int solids = solidCount();
    char folder[] = "/tmp/kiges_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/solids.igs";
    const long size = writeFile(path, solids, matrix);
    if (size <= 0) {
        state.SkipWithError("cannot write the benchmark file");
    } else {
        for (auto _ : state) {
            int roots = 0;
            ZEMODynamicArray<iges_entityHandle> out;
            if (api_iges_read(ZEMOFilePath(path), 0, roots, out) != 1 || roots != solids) {
                state.SkipWithError("the read failed");
                break;
            }
            benchmark::DoNotOptimize(roots);
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
        state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    }
    std::remove(path.c_str());
    rmdir(folder);
}

} // namespace

BENCHMARK(BM_ReadSolids)->Arg(0)->Arg(1)->ArgNames({"matrix"})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
