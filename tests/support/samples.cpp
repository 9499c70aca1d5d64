/*
 * Finds test files relative to the source folder compiled in as KIGES_SOURCE_DIR, and reads a
 * sample into its root entities. An absent samples folder shows up as an empty path or list, which
 * callers use to skip.
 */
#include "samples.h"

#include "ZEMOFilePath.h"
#include "iges_api_read.h"
#include "iges_entity.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#ifndef KIGES_SOURCE_DIR
#error "KIGES_SOURCE_DIR must name the project's source folder"
#endif

namespace fs = std::filesystem;

namespace kiges_test {

namespace {

bool is_iges_name(const fs::path& path) {
    // Letter case is ignored: "Part.IGS" matches, "part.igs.bak" does not. The lambda takes
    // unsigned char because std::tolower is undefined for negative values.
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".igs" || ext == ".iges";
}

std::vector<std::string> iges_files_in(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return out;
    // Does not descend into subfolders, so large/ needs a call of its own.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && is_iges_name(entry.path())) {
            out.push_back(entry.path().string());
        }
    }
    // Directory order is unspecified; sorting keeps the order of test cases stable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

std::string source_dir() { return KIGES_SOURCE_DIR; }

std::string test_data_path(const std::string& name) {
    return source_dir() + "/tests/data/" + name;
}

std::string samples_dir() {
    std::error_code ec;
    // "/work/kiges" gives "/work/shared/samples". A trailing slash in the source folder would make
    // parent_path() drop just the slash.
    fs::path dir = fs::path(source_dir()).parent_path() / "shared" / "samples";
    if (!fs::is_directory(dir, ec)) return "";
    fs::path canonical = fs::weakly_canonical(dir, ec);
    return ec ? dir.string() : canonical.string();
}

std::vector<std::string> sample_files() { return iges_files_in(samples_dir()); }

std::vector<std::string> large_sample_files() {
    std::string dir = samples_dir();
    // Without this check an absent folder would turn into "/large" at the file system's root.
    return dir.empty() ? std::vector<std::string>{} : iges_files_in(dir + "/large");
}

std::string sample_path(const std::string& name) {
    std::string dir = samples_dir();
    if (dir.empty()) return "";
    std::error_code ec;
    fs::path path = fs::path(dir) / name;
    return fs::is_regular_file(path, ec) ? path.string() : "";
}

std::vector<std::string> all_sample_files()
{
    std::vector<std::string> files = sample_files();
    for (const std::string& large : large_sample_files())
        files.push_back(large);
    return files;
}

bool read_sample_roots(const std::string& path, ZEMODynamicArray<iges_entityHandle>& roots)
{
    int count = 0;
    // Success is a result of exactly 1; count is required by the call and then dropped.
    return api_iges_read(ZEMOFilePath(path), nullptr, 0, count, roots) == 1;
}

}  // namespace kiges_test
