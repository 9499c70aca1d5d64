// What the Open CASCADE comparisons of tests/interop share: file names and the tables of
// excused differences ("FILE DE REASON..." per line, DE "*" for every entry of the file, "#"
// starting a comment).
#pragma once

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace kiges_interop {

/// The last component of `path`.
inline std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The excused entries: file name -> DE numbers (0 for every entry of the file).
inline std::map<std::string, std::set<int>> readTable(const std::string& path)
{
    std::map<std::string, std::set<int>> table;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string file, de;
        if (words >> file >> de)
            table[file].insert(de == "*" ? 0 : std::atoi(de.c_str()));
    }
    return table;
}

/// The command line `NAME [--differences TABLE] FILE REPORT [FILE REPORT ...]`: fills `excused`
/// from the table and `first` with the index of the first FILE; false (after the usage line)
/// when the pairs are missing.
inline bool readArguments(int argc, char** argv, const char* name, std::map<std::string, std::set<int>>& excused,
                          int& first)
{
    first = 1;
    if (argc > 2 && std::string(argv[1]) == "--differences") {
        excused = readTable(argv[2]);
        first = 3;
    }
    if ((argc - first) < 2 || (argc - first) % 2 != 0) {
        std::cerr << "usage: " << name << " [--differences TABLE] FILE REPORT [FILE REPORT ...]\n";
        return false;
    }
    return true;
}

} // namespace kiges_interop
