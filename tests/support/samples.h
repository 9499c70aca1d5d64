// Where the tests find their files: the project's own tests/data and the real
// IGES files of the shared samples folder (<project root>/../shared/samples),
// which a fresh clone does not have. Tests over the samples skip when it is
// absent:
//
//   TEST(Samples, ScanEveryFile) {
//       KIGES_SKIP_WITHOUT_SAMPLES();
//       for (const std::string& path : kiges_test::sample_files()) {
//           SCOPED_TRACE(path);
//           ...
//       }
//   }
#pragma once

#include <gtest/gtest.h>

#include "ZEMODynamicArray.h"
#include "iges_entityHandle.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kiges_test {

/// The project's source folder.
std::string source_dir();
/// Path of a file of tests/data, such as "Cube_10x10.igs".
std::string test_data_path(const std::string& name);

/// The samples folder, or "" when it does not exist.
std::string samples_dir();
/// The *.igs and *.iges files (any letter case) directly in the samples folder,
/// sorted by name; empty when the folder is absent.
std::vector<std::string> sample_files();
/// The same for the large/ subfolder (files for benchmarks).
std::vector<std::string> large_sample_files();
/// sample_files() followed by large_sample_files().
std::vector<std::string> all_sample_files();
/// Reads the file at `path` into its root entities; false when the read fails.
bool read_sample_roots(const std::string& path, ZEMODynamicArray<iges_entityHandle>& roots);
/// Path of one sample by file name (relative to the samples folder, e.g.
/// "large/x.igs"), or "" when it or the folder is absent.
std::string sample_path(const std::string& name);

/// The files of a test with one case per sample: sample_files(), then large_sample_files()
/// unless the test program is sanitized (KIGES_SANITIZED_BUILD) or the environment sets
/// KIGES_SKIP_LARGE_SAMPLES (to anything but "0"); one empty name (a case that skips) when there
/// are none. Inline, so that the test program's own definitions decide.
inline std::vector<std::string> per_case_sample_files()
{
    std::vector<std::string> files = sample_files();
#ifndef KIGES_SANITIZED_BUILD
    const char* skip = std::getenv("KIGES_SKIP_LARGE_SAMPLES");
    if (!skip || !*skip || std::strcmp(skip, "0") == 0)
        for (const std::string& path : large_sample_files())
            files.push_back(path);
#endif
    if (files.empty())
        files.push_back("");
    return files;
}

}  // namespace kiges_test

/// Skips the current test when the samples folder is absent.
#define KIGES_SKIP_WITHOUT_SAMPLES()                                                  \
    do {                                                                              \
        if (::kiges_test::samples_dir().empty())                                      \
            GTEST_SKIP() << "samples folder " << ::kiges_test::source_dir()           \
                         << "/../shared/samples is absent";                           \
    } while (0)

/// Declares `var` as the path of the sample `name`, skipping the current test
/// when that file is absent.
#define KIGES_SAMPLE_OR_SKIP(var, name)                                               \
    const std::string var = ::kiges_test::sample_path(name);                          \
    if (var.empty()) GTEST_SKIP() << "sample " << (name) << " is absent"
