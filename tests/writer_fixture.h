// State of the writer tests: every option, text and record the file writer reads is saved
// before a test and given back after it, the date is fixed, temporary files go to a folder of
// the test's own, and helpers split written files into their lines.
#pragma once

#include "IGES_OptionDoc.h"
#include "iges_file_info.h"
#include "iges_options.h"
#include "iges_writer.h"
#include "message_recorder.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>

namespace kiges_test {

/// 15 March 2026, 14:25:30: the date every writer test writes.
inline std::tm fixedWriteTime()
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 15;
    t.tm_hour = 14;
    t.tm_min = 25;
    t.tm_sec = 30;
    return t;
}

/// A copy of a text allocated with new[], or null.
inline char* copyOf(const std::string* text)
{
    if (!text)
        return nullptr;
    char* copy = new char[text->size() + 1];
    std::memcpy(copy, text->c_str(), text->size() + 1);
    return copy;
}

/// Saves what the writer reads and gives it back; sets the test defaults: no JAMA, units flag
/// option 0, two end-of-line characters, date format 0, processor "", tolerance 0.001 mm, an
/// empty header record, no defined Start text, the fixed date, and a temporary folder of the
/// test's own (tempFiles() lists what is left in it).
class WriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_jama = iges_options::iw_write_for_JAMA;
        m_unit = iges_options::iw_write_unit;
        m_eol = iges_options::iw_EndLineChar_Len;
        m_locale = iges_options::iw_strings_are_locale;
        m_tol = IGES_OptionDoc::getWriteTolInMM();
        m_storeTol = iges_options::iw_tol_in_mm;
        m_processor = iges_options::iw_processor;
        m_date = IGES_OptionDoc::IgesDate;
        m_freePoint = iges_options::ir_read_FreePoint;
        m_inclusive = iges_options::ir_mask_inclusive;
        m_header = iges_getHeaderRecord();
        if (const char* start = iges_getDefinedStartText())
            m_defined = std::make_unique<std::string>(start);
        if (iges_options::ir_start_section_str)
            m_readStart = std::make_unique<std::string>(iges_options::ir_start_section_str);
        if (iges_options::temp_path_name)
            m_tempPath = std::make_unique<std::string>(iges_options::temp_path_name);

        iges_options::iw_write_for_JAMA = 0;
        iges_options::iw_write_unit = 0;
        iges_options::iw_EndLineChar_Len = 2;
        iges_options::iw_strings_are_locale = false;
        IGES_OptionDoc::setWriteTolInMM(0.001);
        IGES_OptionDoc::setWriteProcessor("");
        IGES_OptionDoc::IgesDate = 0;
        iges_getHeaderRecord() = IGES_FILE_INFO{};
        iges_forgetDefinedStartText();
        const std::tm t = fixedWriteTime();
        iges_setWriteTime(&t);
        replaceTempPath(&m_temp.path());
        record_messages();
    }

    void TearDown() override
    {
        iges_options::iw_write_for_JAMA = m_jama;
        iges_options::iw_write_unit = m_unit;
        iges_options::iw_EndLineChar_Len = m_eol;
        iges_options::iw_strings_are_locale = m_locale;
        IGES_OptionDoc::setWriteTolInMM(m_tol);
        iges_options::iw_tol_in_mm = m_storeTol;
        IGES_OptionDoc::setWriteProcessor(m_processor.c_str());
        IGES_OptionDoc::IgesDate = m_date;
        iges_options::ir_read_FreePoint = m_freePoint;
        iges_options::ir_mask_inclusive = m_inclusive;
        iges_getHeaderRecord() = m_header;
        if (m_defined)
            iges_defineStartText(m_defined->c_str());
        else
            iges_forgetDefinedStartText();
        delete[] iges_options::ir_start_section_str;
        iges_options::ir_start_section_str = copyOf(m_readStart.get());
        iges_setWriteTime(nullptr);
        replaceTempPath(m_tempPath.get());
    }

    /// The names of the files left in the test's temporary folder.
    std::vector<std::string> tempFiles() const
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(m_temp.path().c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            ::closedir(dir);
        }
        return names;
    }

    /// A folder for the files a test writes.
    const TempDir& dir() const { return m_files; }

private:
    static void replaceTempPath(const std::string* path)
    {
        delete[] iges_options::temp_path_name;
        iges_options::temp_path_name = copyOf(path);
    }

    TempDir m_temp;
    TempDir m_files;
    int m_jama = 0;
    int m_unit = 0;
    int m_eol = 2;
    bool m_locale = false;
    double m_tol = 0.001;
    double m_storeTol = 0.001;
    std::string m_processor;
    int m_date = 0;
    int m_freePoint = 0;
    int m_inclusive = 0;
    IGES_FILE_INFO m_header{};
    std::unique_ptr<std::string> m_defined;
    std::unique_ptr<std::string> m_readStart;
    std::unique_ptr<std::string> m_tempPath;
};

/// The lines of a written text split at "\r\n" (the test default end of line); a text that
/// does not end with one gives a last line "<unterminated>...".
inline std::vector<std::string> splitLines(const std::string& text, const std::string& eol = "\r\n")
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t stop = text.find(eol, start);
        if (stop == std::string::npos) {
            lines.push_back("<unterminated>" + text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, stop - start));
        start = stop + eol.size();
    }
    return lines;
}

/// The whole content of a stream, from its beginning.
inline std::string streamText(FILE* stream)
{
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        text.append(chunk, got);
    return text;
}

/// An anonymous temporary stream, closed with the object.
class MemoryStream {
public:
    MemoryStream() : m_stream(std::tmpfile()) {}
    ~MemoryStream()
    {
        if (m_stream)
            std::fclose(m_stream);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    FILE* get() const { return m_stream; }
    std::string text() const { return streamText(m_stream); }
    std::vector<std::string> lines() const { return splitLines(text()); }

private:
    FILE* m_stream;
};

/// The data columns 1-72 of the lines of section `letter`, joined.
inline std::string sectionData(const std::vector<std::string>& lines, char letter)
{
    std::string data;
    for (const std::string& line : lines) {
        if (line.size() == 80 && line[72] == letter)
            data += line.substr(0, 72);
    }
    return data;
}

/// Checks that every line is 80 columns with section letter `letter` in column 73 and the
/// sequence numbers 1, 2, ... in columns 74-80.
inline void expectSectionLines(const std::vector<std::string>& lines, char letter)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + lines[i]);
        ASSERT_EQ(lines[i].size(), 80u);
        EXPECT_EQ(lines[i][72], letter);
        char sequence[16];
        std::snprintf(sequence, sizeof sequence, "%7d", static_cast<int>(i + 1));
        EXPECT_EQ(lines[i].substr(73), sequence);
    }
}

} // namespace kiges_test
