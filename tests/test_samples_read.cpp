// Reading the real files of the samples folder through the plain read interface: every file
// reads without a crash, the roots handed out are counted once each, and the scan summary
// accounts for every directory entry of the file. Skipped when the folder is absent.
#include "iges_api_read.h"

#include "iges_entity.h"
#include "iges_file_info.h"
#include "iges_options.h"
#include "samples.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

/// Entries per type counted from the file's own D lines (the first line of each pair): an
/// account of the directory that does not go through the scanner. Lines are 80 columns
/// followed by the same number of end-of-line bytes; empty when no such length fits.
std::map<int, int> directoryTypes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    auto letterAt = [&](std::size_t offset) {
        return offset < content.size() ? content[offset] : '\0';
    };
    std::map<int, int> types;
    for (std::size_t eol = 0; eol <= 4; ++eol) {
        const std::size_t length = 80 + eol;
        bool fits = true;
        for (std::size_t k = 0; k < 5 && fits; ++k)
            fits = std::string("SGDPT").find(letterAt(length * k + 72)) != std::string::npos &&
                   letterAt(length * k + 72) != '\0';
        if (!fits)
            continue;
        int dLines = 0;
        for (std::size_t offset = 0; offset + 80 <= content.size(); offset += length)
            if (content[offset + 72] == 'D' && dLines++ % 2 == 0)
                ++types[std::atoi(content.substr(offset, 8).c_str())];
        break;
    }
    return types;
}

TEST(SamplesRead, EveryFileReadsAndAccountsForItsEntries)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    for (const std::string& path : kiges_test::sample_files()) {
        SCOPED_TRACE(path);
        ZEMODynamicArray<iges_entityHandle> entities;
        int roots = -1;
        IGES_FILE_INFO header;
        const int answer = api_iges_read(ZEMOFilePath(path), &header, 0, roots, entities);
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(roots, entities.Count());
        std::set<const iges_entity*> seen;
        for (int i = 0; i < entities.Count(); ++i) {
            ASSERT_TRUE(entities[i].IsValid());
            EXPECT_TRUE(entities[i]->is_Valid());
            EXPECT_TRUE(entities[i]->isInList());
            EXPECT_TRUE(seen.insert(entities[i].get()).second) << "entity " << i << " twice";
        }

        iges_scan_infoHandle info;
        int independent = -1;
        ASSERT_EQ(api_iges_scan_file(ZEMOFilePath(path), info, independent, nullptr), 1);
        std::map<int, int> summary;
        int summaryRoots = 0;
        for (iges_scan_infoHandle record = info; record.IsValid(); record = record->next_info()) {
            summary[record->iges_id()] += record->count();
            summaryRoots += record->roots();
        }
        const std::map<int, int> directory = directoryTypes(path);
        int entries = 0;
        for (const auto& type : directory)
            entries += type.second;
        EXPECT_FALSE(directory.empty());
        EXPECT_EQ(summary, directory);
        EXPECT_EQ(iges_options::ir_total_entcount, entries);
        EXPECT_EQ(summaryRoots, independent);
        free_scan_list(info);
    }
}

} // namespace
