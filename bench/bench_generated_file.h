// The generated file of the benchmarks: 200,000 directory entries (lines and arcs one after
// the other, one P line each), CR LF line ends.
#pragma once

#include <cstdio>
#include <string>

namespace kiges_bench {

inline constexpr int kEntries = 200000;

// One 80-column line: data in columns 1-72, the section letter, the sequence number.
inline std::string line(const std::string& data, char letter, int sequence)
{
    char text[96];
    std::snprintf(text, sizeof text, "%-72.72s%c%7d\r\n", data.c_str(), letter, sequence);
    return text;
}

// Writes the file (lines and arcs one after the other, one P line each) and answers its size.
inline long writeFile(const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return -1;
    std::string text = line("kiges scanner benchmark", 'S', 1);
    text += line("1H,,1H;,9Hbenchmark,8Hbench.igs,5Hkiges,3H1.0,32,38,6,308,15,9Hbenchmark,", 'G', 1);
    text += line("1.,2,2HMM,1,1.,15H20240101.120000,0.0001,1000.,6Htester,5Hkiges,11,0;", 'G', 2);
    std::fwrite(text.data(), 1, text.size(), out);
    for (int i = 0; i < kEntries; ++i) {
        const int type = i % 2 ? 100 : 110;
        char data[80];
        std::snprintf(data, sizeof data, "%8d%8d%8d%8d%8d%8d%8d%8d%8s", type, i + 1, 0, 1, 0, 0, 0, 0, "00000000");
        text = line(data, 'D', 2 * i + 1);
        std::snprintf(data, sizeof data, "%8d%8d%8d%8d%8d%8d%8d%8s%8d", type, 1, 0, 1, 0, 0, 0, "", 0);
        text += line(data, 'D', 2 * i + 2);
        std::fwrite(text.data(), 1, text.size(), out);
    }
    for (int i = 0; i < kEntries; ++i) {
        char data[80];
        std::snprintf(data, sizeof data, "%-64s %7d", i % 2 ? "100,0.,0.,0.,1.,0.,0.,1.;" : "110,0.,0.,0.,1.,1.,1.;",
                      2 * i + 1);
        text = line(data, 'P', i + 1);
        std::fwrite(text.data(), 1, text.size(), out);
    }
    char counts[40];
    std::snprintf(counts, sizeof counts, "S%7dG%7dD%7dP%7d", 1, 2, 2 * kEntries, kEntries);
    text = line(counts, 'T', 1);
    std::fwrite(text.data(), 1, text.size(), out);
    const long size = std::ftell(out);
    std::fclose(out);
    return size;
}

} // namespace kiges_bench
