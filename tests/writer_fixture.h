// State of the writer tests: every option, text and record the file writer reads is saved
// before a test and given back after it, the date is fixed, temporary files go to a folder of
// the test's own, and helpers split written files into their lines and compare the entries of
// two files (EntryComparer).
#pragma once

#include "IGES_OptionDoc.h"
#include "ZEMOFilePath.h"
#include "iges_api_read.h"
#include "iges_api_write.h"
#include "iges_ParamReader.h"
#include "iges_entity.h"
#include "iges_file_info.h"
#include "iges_numparse.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "iges_writer.h"
#include "message_recorder.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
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

    /// The roots api_iges_read hands out for the file at `path` (the read must succeed).
    static ZEMODynamicArray<iges_entityHandle> readFileRoots(const std::string& path)
    {
        int count = 0;
        ZEMODynamicArray<iges_entityHandle> roots;
        EXPECT_EQ(api_iges_read(ZEMOFilePath(path), 1, count, roots), 1) << path;
        return roots;
    }
    /// `roots` written by api_iges_write to `name` in dir() (the write must succeed); the
    /// path.
    std::string writeFileRoots(const ZEMODynamicArray<iges_entityHandle>& roots,
                           const std::string& name) const
    {
        const std::string path = m_files.file(name);
        int written = 0;
        EXPECT_EQ(api_iges_write(ZEMOFilePath(path), roots, written, 0), 1) << name;
        return path;
    }

    /// `entity` made independent, written alone to `name` in dir() and read back: the root of
    /// its type read from the file (an empty handle, and a failure, when there is none).
    iges_entityHandle writeAndReadBack(const iges_entityHandle& entity, const std::string& name) const
    {
        entity->set_iges_status(0);
        ZEMODynamicArray<iges_entityHandle> entities;
        entities.Add(entity);
        for (const iges_entityHandle& root : readFileRoots(writeFileRoots(entities, name)))
            if (root.IsValid() && root->entity_id() == entity->entity_id())
                return root;
        ADD_FAILURE() << "no root of type " << entity->entity_id() << " read back";
        return iges_entityHandle();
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

// ---- Entries compared across files -----------------------------------------------------------

/// One parameter of an entry: a Hollerith string or a number.
struct EntryParam {
    bool isString = false;
    std::string text;
    double value = 0.0;
};

/// What an entry of a file says: its directory-entry fields as the library keeps them and its
/// parameters. The status digits, line font and colour are reduced to what a rewrite must keep:
/// blank status 1 or 0, subordinate switch as dependent (1) or independent (0), entity use 2 or
/// 5 of a dependent entity and 0 otherwise, a negative line font (a pointer) as 0, a colour
/// above 8 as 0.
struct EntryRecord {
    bool ok = false;
    int type = 0, form = 0, level = 0, font = 0, weight = 0, colour = 0, xform = 0;
    int blank = 0, subordinate = 0, use = 0;
    std::string label;
    std::vector<EntryParam> params;
};

/// Reads entry `de` of a scanned file; `ok` is false when its lines or record cannot be read.
/// A Hollerith string holding the file's parameter delimiter is one parameter.
inline EntryRecord readEntryRecord(iges_scan& scan, int de)
{
    EntryRecord r;
    char lines[iges_base_entity::kDELinesSize];
    if (!iges_base_entity::ir_read_DE_lines(de, scan, lines))
        return r;
    auto field = [&](int n) {
        char text[16];
        iges_base_entity::ir_get_DE_parameter(n, lines, text, scan);
        return std::string(text);
    };
    auto number = [&](int n, std::size_t from = 0, std::size_t count = 8) {
        int value = 0;
        iges_parseInt(field(n).substr(from, count).c_str(), nullptr, value);
        return value;
    };
    r.type = number(1);
    r.font = std::max(number(4), 0);
    r.level = number(5);
    r.xform = number(7);
    r.blank = number(9, 0, 2) == 1 ? 1 : 0;
    r.subordinate = number(9, 2, 2) != 0 ? 1 : 0;
    const int use = number(9, 4, 2);
    r.use = r.subordinate != 0 && (use == 2 || use == 5) ? use : 0;
    r.weight = number(12);
    r.colour = number(13) <= 8 ? number(13) : 0;
    r.form = number(15);
    r.label = field(18);
    if (r.label == "        ")
        r.label.clear();
    int ok = 0;
    iges_ParamReader reader(scan, number(2), number(14), de, ok);
    if (!ok)
        return r;
    const char delimiter = scan.param_delimitor();
    for (int n = 1; n <= reader.paramCount(); ++n) {
        EntryParam p;
        if (reader.getString(n, p.text)) {
            p.isString = true;
            n += static_cast<int>(std::count(p.text.begin(), p.text.end(), delimiter));
        } else if (!reader.getReal(n, p.value)) {
            ADD_FAILURE() << "DE " << de << " type " << r.type << ": parameter " << n
                          << " is neither a number nor a string";
        }
        r.params.push_back(p);
    }
    r.ok = true;
    return r;
}

/// Indices (from 0) of the parameters of `r` that are pointers to other entries, for the types
/// the library reads; none for other types.
inline std::vector<std::size_t> entryPointerParams(const EntryRecord& r)
{
    std::vector<std::size_t> at;
    const std::size_t size = r.params.size();
    auto count = [&](std::size_t i) {
        return i < size ? static_cast<std::size_t>(std::max(0.0, r.params[i].value)) : 0u;
    };
    auto add = [&](std::initializer_list<std::size_t> list) {
        for (std::size_t i : list)
            at.push_back(i);
    };
    // n pointers from parameter index `first` on, `stride` apart.
    auto run = [&](std::size_t first, std::size_t n, std::size_t stride = 1) {
        for (std::size_t k = 0; k < n && first + k * stride < size; ++k)
            at.push_back(first + k * stride);
    };
    switch (r.type) {
    case 102: run(1, count(0)); break;                      // N, curves
    case 108: add({4}); break;                              // A, B, C, D, bounding curve
    case 116: add({3}); break;                              // X, Y, Z, display symbol
    case 118: add({0, 1}); break;                           // two rails
    case 120: add({0, 1}); break;                           // axis, generatrix
    case 122: add({0}); break;                              // directrix
    case 130: add({0, 2}); break;                           // base curve, offset function
    case 140: add({4}); break;                              // N, D, surface
    case 141: {                                             // type, pref, surface, N, curves
        add({2});
        std::size_t i = 4;
        for (std::size_t c = 0; c < count(3) && i < size; ++c) {
            at.push_back(i);                                // model-space curve
            const std::size_t k = count(i + 2);
            run(i + 3, k);                                  // parameter-space curves
            i += 3 + k;
        }
        break;
    }
    case 142: add({1, 2, 3}); break;                        // surface, B, C
    case 143: add({1}); run(3, count(2)); break;            // type, surface, N, boundaries
    case 144: add({0, 3}); run(4, count(2)); break;         // surface, N1, N2, outer, inner
    case 186: add({0}); run(3, count(2), 2); break;         // shell, flag, N, voids
    case 190: add({0, 1, 2}); break;                        // location, normal, reference
    case 192: add({0, 1, 3}); break;                        // location, axis, R, reference
    case 194: add({0, 1, 4}); break;                        // location, axis, R, angle, ref.
    case 196: add({0, 2, 3}); break;                        // centre, R, axis, reference
    case 198: add({0, 1, 4}); break;                        // centre, axis, R1, R2, reference
    case 308: run(3, count(2)); break;                      // depth, name, N, members
    case 402: run(1, count(0)); break;                      // N, members
    case 408: add({0}); break;                              // definition, X, Y, Z, scale
    case 412: case 414: add({0}); break;                    // base entity
    case 504:                                               // N, (curve, start, v, end, v)
        for (std::size_t e = 0; e < count(0); ++e)
            for (std::size_t j : {0u, 1u, 3u})
                if (1 + 5 * e + j < size)
                    at.push_back(1 + 5 * e + j);
        break;
    case 508: {                                             // N, (type, edge, v, orient, K,
        std::size_t i = 1;                                  //     K x (isoparametric, curve))
        for (std::size_t e = 0; e < count(0) && i + 4 < size; ++e) {
            at.push_back(i + 1);
            const std::size_t k = count(i + 4);
            run(i + 6, k, 2);
            i += 5 + 2 * k;
        }
        break;
    }
    case 510: add({0}); run(3, count(1)); break;            // surface, N, flag, loops
    case 514: run(1, count(0), 2); break;                   // N, (face, orientation)
    default: break;
    }
    at.erase(std::remove_if(at.begin(), at.end(), [&](std::size_t i) { return i >= size; }),
             at.end());
    return at;
}

/// Compares entries of two scanned files, following the transformation, the colour definition
/// and the pointer parameters (entryPointerParams) of each into the entries they name; every
/// pair is compared once. Reals agree within 1e-12 relative (the writer prints 14 decimals).
///
/// File B is a rewrite of what was read from file A, so B holds what the library keeps:
/// - a record of B may end before the record of A where A's rest is not kept (notKeptFrom);
/// - an empty string parameter of A may come back as the reader's default text "Unknown", and
///   a parameter that B adds must be such a default (0 or "Unknown");
/// - a group 402 may keep only some of its members, in their order;
/// - with `dropped` set, a pointer of A to an entry that the library does not read
///   (dropped(type) is true) may be 0 in B; with `refused` set, likewise a pointer to an entry
///   the library reads as invalid.
class EntryComparer {
public:
    EntryComparer(iges_scan& a, iges_scan& b) : m_a(a), m_b(b) {}

    void allowDropped(std::function<bool(int type)> dropped) { m_dropped = std::move(dropped); }
    /// With `refused` set, a pointer of A to an entry that the library refuses when it reads it
    /// (refused(deA) is true) may be 0 in B.
    void allowRefused(std::function<bool(int deA)> refused) { m_refused = std::move(refused); }

    void expectSame(int deA, int deB, const std::string& trace)
    {
        if (!m_seen.insert({deA, deB}).second)
            return;
        SCOPED_TRACE(trace + ": DE " + std::to_string(deA) + " / " + std::to_string(deB));
        const EntryRecord ra = readEntryRecord(m_a, deA);
        const EntryRecord rb = readEntryRecord(m_b, deB);
        ASSERT_TRUE(ra.ok);
        ASSERT_TRUE(rb.ok);
        ASSERT_EQ(ra.type, rb.type);
        EXPECT_EQ(ra.form, rb.form);
        EXPECT_EQ(ra.level, rb.level);
        EXPECT_EQ(ra.font, rb.font);
        EXPECT_EQ(ra.weight, rb.weight);
        EXPECT_EQ(ra.blank, rb.blank);
        EXPECT_EQ(ra.subordinate, rb.subordinate);
        EXPECT_EQ(ra.use, rb.use);
        EXPECT_EQ(ra.label, rb.label);
        const std::string type = " of " + std::to_string(ra.type);
        follow(ra.xform, rb.xform, trace + " > transformation" + type);
        if (ra.colour < 0 || rb.colour < 0)
            follow(-ra.colour, -rb.colour, trace + " > colour" + type);
        else
            EXPECT_EQ(ra.colour, rb.colour);

        if (ra.type == 402 && !ra.params.empty() && !rb.params.empty() &&
            ra.params[0].value != rb.params[0].value) {
            expectSameMembers(ra, rb, trace + type);
            return;
        }
        const std::size_t sizeA = ra.params.size();
        const std::size_t sizeB = rb.params.size();
        const std::size_t shared = std::min(sizeA, sizeB);
        const std::vector<std::size_t> pointers = entryPointerParams(ra);
        EXPECT_EQ(before(pointers, shared), before(entryPointerParams(rb), shared))
            << "pointer layout" << type;
        if (sizeA > sizeB) {
            EXPECT_TRUE(notKeptFrom(ra, sizeB, pointers))
                << "parameter count" << type << ": " << sizeA << " / " << sizeB;
        }
        for (std::size_t i = sizeA; i < sizeB; ++i) {
            const EntryParam& extra = rb.params[i];
            EXPECT_TRUE(extra.isString ? extra.text == "Unknown" : extra.value == 0.0)
                << "parameter " << i + 1 << type << " is not in the original";
        }
        for (std::size_t i = 0; i < shared; ++i) {
            SCOPED_TRACE("parameter " + std::to_string(i + 1) + type);
            const EntryParam& pa = ra.params[i];
            const EntryParam& pb = rb.params[i];
            if (!pa.isString && pa.value == 0.0 && pb.isString && pb.text == "Unknown")
                continue; // an empty string parameter reads as the reader's default text
            ASSERT_EQ(pa.isString, pb.isString);
            if (pa.isString)
                EXPECT_EQ(pa.text, pb.text);
            else if (std::find(pointers.begin(), pointers.end(), i) != pointers.end())
                follow(static_cast<int>(pa.value), static_cast<int>(pb.value),
                       trace + " > parameter " + std::to_string(i + 1) + type);
            else
                EXPECT_NEAR(pa.value, pb.value, 1e-12 * std::max(1.0, std::fabs(pa.value)));
        }
    }

private:
    bool isDropped(int deA) const
    {
        const int type = typeOfA(deA);
        return m_dropped && type != 0 && m_dropped(type);
    }
    static int typeIn(const iges_scan& scan, int de)
    {
        return de > 0 && de % 2 == 1 ? scan.get_entity_type((de - 1) / 2) : 0;
    }
    int typeOfA(int de) const { return typeIn(m_a, de); }
    /// A group 402 that B wrote with fewer members than A names (a group leaves some members
    /// out when it is read): B's members must be A's members in A's order, some left out.
    void expectSameMembers(const EntryRecord& ra, const EntryRecord& rb, const std::string& trace)
    {
        const std::vector<std::size_t> inA = entryPointerParams(ra);
        const std::vector<std::size_t> inB = entryPointerParams(rb);
        std::size_t j = 0;
        for (std::size_t i : inB) {
            const int member = static_cast<int>(rb.params[i].value);
            while (j < inA.size() &&
                   typeOfA(static_cast<int>(ra.params[inA[j]].value)) != typeIn(m_b, member))
                ++j;
            if (j == inA.size()) {
                ADD_FAILURE() << trace << ": member " << member << " of B is not in A";
                return;
            }
            follow(static_cast<int>(ra.params[inA[j]].value), member,
                   trace + " > member " + std::to_string(j + 1));
            ++j;
        }
    }
    static std::vector<std::size_t> before(std::vector<std::size_t> at, std::size_t end)
    {
        at.erase(std::remove_if(at.begin(), at.end(), [&](std::size_t i) { return i >= end; }),
                 at.end());
        return at;
    }
    /// True when A's parameters from `from` on are ones the library does not keep: the normal
    /// of a non-planar B-spline curve 126, pointers to entries it does not read, empty or zero
    /// parameters, and the additional pointers that may end any record (a count of
    /// associativities and their pointers, a count of properties and theirs).
    bool notKeptFrom(const EntryRecord& ra, std::size_t from,
                     const std::vector<std::size_t>& pointers) const
    {
        const std::vector<EntryParam>& p = ra.params;
        std::size_t i = from;
        if (ra.type == 126 && p.size() > 2 && p[2].value == 0.0) {
            const std::size_t k = static_cast<std::size_t>(std::max(0.0, p[0].value));
            const std::size_t m = static_cast<std::size_t>(std::max(0.0, p[1].value));
            // K, M, PROP1-4, knots, weights, points, V0, V1: then XNORM, YNORM, ZNORM.
            if (i == 6 + (k + m + 2) + 4 * (k + 1) + 2)
                i += 3;
        }
        while (i < p.size()) {
            if (p[i].isString)
                return false;
            const int value = static_cast<int>(p[i].value);
            const bool pointer = std::find(pointers.begin(), pointers.end(), i) != pointers.end();
            if (value == 0 || (pointer && isDropped(value))) {
                ++i;
                continue;
            }
            if (pointer || value < 0 || i + static_cast<std::size_t>(value) >= p.size())
                return false;
            for (std::size_t k = 1; k <= static_cast<std::size_t>(value); ++k) {
                const double de = p[i + k].value;
                if (p[i + k].isString || de < 1.0 || static_cast<int>(de) % 2 != 1)
                    return false;
            }
            i += 1 + static_cast<std::size_t>(value);
        }
        return true;
    }
    void follow(int deA, int deB, const std::string& trace)
    {
        if (deA != 0 && deB == 0 && (isDropped(deA) || (m_refused && m_refused(deA))))
            return;
        EXPECT_EQ(deA == 0, deB == 0) << trace << ": pointer " << deA << " / " << deB;
        if (deA != 0 && deB != 0)
            expectSame(deA, deB, trace);
    }

    iges_scan& m_a;
    iges_scan& m_b;
    std::function<bool(int)> m_dropped;
    std::function<bool(int)> m_refused;
    std::set<std::pair<int, int>> m_seen;
};

} // namespace kiges_test
