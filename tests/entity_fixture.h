// Reading and writing entities in the entity-class tests: a fixture file scanned from builder
// rows, a write under way into two temporary streams, and the file those streams make, so
// that what a writer wrote can be read back.
//
//   kiges_test::IgesFileBuilder b;
//   const int de = b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
//   kiges_test::ScannedFixture file(b);
//   iges_line_110 line(de, file.scan());
//
//   kiges_test::EntityWriteSession session;
//   line.write_to_iges_file(session.de(), session.pd());
//   kiges_test::ScannedText again(session.fileText());   // the written entities, re-read
#pragma once

#include "iges_file_builder.h"
#include "iges_paramwrite.h"
#include "iges_scan.h"
#include "samples.h"
#include "scan_fixture.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kiges_test {

/// The file of `builder`, scanned (sections, delimiters and the directory-entry table).
class ScannedFixture {
public:
    explicit ScannedFixture(const IgesFileBuilder& builder) : m_text(builder.str())
    {
        m_ok = m_text.checkAndScan() == 1;
        EXPECT_TRUE(m_ok) << "the fixture file does not scan";
    }
    explicit ScannedFixture(const std::string& text) : m_text(text)
    {
        m_ok = m_text.checkAndScan() == 1;
        EXPECT_TRUE(m_ok) << "the file does not scan";
    }

    bool ok() const { return m_ok; }
    iges_scan& scan() { return m_text.scan(); }

private:
    ScannedText m_text;
    bool m_ok = false;
};

/// A write under way: section counters at 0, the shared parameter buffer, and temporary
/// streams for the D and P lines; everything released at the end.
class EntityWriteSession {
public:
    EntityWriteSession() : m_de(std::tmpfile()), m_pd(std::tmpfile())
    {
        iges_resetParamCounters();
        iges_createParamBuffer();
    }
    ~EntityWriteSession()
    {
        iges_releaseParamBuffer();
        iges_resetParamCounters();
        if (m_de)
            std::fclose(m_de);
        if (m_pd)
            std::fclose(m_pd);
    }
    EntityWriteSession(const EntityWriteSession&) = delete;
    EntityWriteSession& operator=(const EntityWriteSession&) = delete;

    FILE* de() const { return m_de; }
    FILE* pd() const { return m_pd; }

    /// The lines written to `stream` so far, without their line ends.
    static std::vector<std::string> lines(FILE* stream)
    {
        std::fflush(stream);
        const long end = std::ftell(stream);
        std::string text(end > 0 ? static_cast<std::size_t>(end) : 0u, '\0');
        std::rewind(stream);
        text.resize(std::fread(&text[0], 1, text.size(), stream));
        std::fseek(stream, 0, SEEK_END);
        std::vector<std::string> out;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t stop = text.find('\n', start);
            if (stop == std::string::npos)
                stop = text.size();
            std::string line = text.substr(start, stop - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            out.push_back(line);
            start = stop + 1;
        }
        return out;
    }
    std::vector<std::string> deLines() const { return lines(m_de); }
    std::vector<std::string> pdLines() const { return lines(m_pd); }

    /// Columns 1-64 of the P lines written so far, trailing blanks removed, joined: the record
    /// texts as the writers built them.
    std::string pdData() const
    {
        std::string data;
        for (const std::string& line : pdLines()) {
            std::string d = line.substr(0, 64);
            d.erase(d.find_last_not_of(' ') + 1);
            data += d;
        }
        return data;
    }

    /// A whole IGES file of the entities written so far: the builder's Start and Global
    /// sections, the written D and P lines and a Terminate line with their counts.
    std::string fileText() const
    {
        std::vector<std::string> lines;
        int s = 0;
        int g = 0;
        for (const std::string& line : IgesFileBuilder().lines()) {
            if (line.size() > 72 && (line[72] == 'S' || line[72] == 'G')) {
                lines.push_back(line);
                ++(line[72] == 'S' ? s : g);
            }
        }
        const std::vector<std::string> d = deLines();
        const std::vector<std::string> p = pdLines();
        lines.insert(lines.end(), d.begin(), d.end());
        lines.insert(lines.end(), p.begin(), p.end());
        char terminate[96];
        std::snprintf(terminate, sizeof terminate, "S%7dG%7dD%7dP%7d%40sT%7d", s, g,
                      static_cast<int>(d.size()), static_cast<int>(p.size()), "", 1);
        lines.push_back(terminate);
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return text;
    }

private:
    FILE* m_de;
    FILE* m_pd;
};

/// Calls `visit(scan, entries)` for every sample file that scans, with the DE numbers of its
/// entries of type `type` (none when it has no such entry), under a trace of the file's name.
template <class Visit>
void forEachSampleEntry(int type, Visit&& visit)
{
    for (const std::string& path : sample_files()) {
        SCOPED_TRACE(path);
        ScannedText text(read_file(path));
        if (text.checkAndScan() != 1)
            continue;
        iges_scan& scan = text.scan();
        std::vector<int> entries;
        for (int index = 0; index < scan.get_no_of_entities(); ++index)
            if (scan.get_entity_type(index) == type)
                entries.push_back(2 * index + 1);
        visit(scan, entries);
    }
}

/// Reads every entry of type `type` of every sample file as a T; writes the valid ones into a
/// new file, reads each written one back and calls `compare(first, second)`. Answers the
/// number of entities compared.
template <class T, class Compare>
int roundTripSampleEntries(int type, Compare&& compare)
{
    int compared = 0;
    forEachSampleEntry(type, [&](iges_scan& scan, const std::vector<int>& entries) {
        std::vector<std::unique_ptr<T>> written;
        EntityWriteSession session;
        for (int de : entries) {
            auto entity = std::make_unique<T>(de, scan);
            if (entity->is_Valid() && entity->write_to_iges_file(session.de(), session.pd()) == 1)
                written.push_back(std::move(entity));
        }
        if (written.empty())
            return;
        ScannedText again(session.fileText());
        ASSERT_EQ(again.checkAndScan(), 1);
        for (const auto& first : written) {
            SCOPED_TRACE(first->DE_line());
            T second(first->DE_line(), again.scan());
            ASSERT_TRUE(second.is_Valid());
            compare(*first, second);
            ++compared;
        }
    });
    return compared;
}

} // namespace kiges_test
