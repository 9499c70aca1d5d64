// Parameter-data writing: the shared record buffer, the real-number format, the cutting of
// records into 80-column P lines, the end of line, the temporary files of a write, and round
// trips of written records through the parameter-data reader.
#include "iges_paramwrite.h"

#include "IGES_System.h"
#include "iges_ParamReader.h"
#include "iges_file_builder.h"
#include "iges_file_info.h"
#include "iges_numparse.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "iges_spill_stream.h"
#include "message_recorder.h"
#include "temp_files.h"
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <charconv>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::IgesFileBuilder;

/// A write under way: counters at 0 and the shared buffer, released at the end.
class WriteSession {
public:
    // The counters and the buffer are shared by the whole process, so each session starts them
    // afresh. That is why tests can expect the first line they write to carry sequence number 1
    // and directory entry pointer 1.
    WriteSession()
    {
        iges_resetParamCounters();
        iges_createParamBuffer();
    }
    // Sessions may nest: in the cutting test an inner session ends while the outer one is alive,
    // so the buffer is released twice in a row. The outer session has neither a buffer nor its old
    // counts once the inner one has ended.
    ~WriteSession()
    {
        iges_releaseParamBuffer();
        iges_resetParamCounters();
    }
    // A copy's destructor would release the buffer and reset the counters while the first object
    // is still writing.
    WriteSession(const WriteSession&) = delete;
    WriteSession& operator=(const WriteSession&) = delete;
};

/// Sets the end-of-line option for the object's lifetime.
class ScopedEndOfLine {
public:
    // The old value is read in the initializer list, before the body overwrites the option.
    explicit ScopedEndOfLine(int n) : m_saved(iges_options::get_iw_EndLineChar_Len())
    {
        iges_options::set_iw_EndLineChar_Len(n);
    }
    ~ScopedEndOfLine() { iges_options::set_iw_EndLineChar_Len(m_saved); }
    ScopedEndOfLine(const ScopedEndOfLine&) = delete;
    ScopedEndOfLine& operator=(const ScopedEndOfLine&) = delete;

private:
    int m_saved;
};

/// Sets the temporary folder option for the object's lifetime (the option's setter cannot
/// clear it, so the member is put back as it was).
class ScopedTempPath {
public:
    explicit ScopedTempPath(const std::string& path) : m_saved(iges_options::temp_path_name)
    {
        // The saved array now belongs to this object. Clearing the member first keeps that array
        // out of the setter's reach; otherwise the destructor could put back a pointer that no
        // longer holds the old path.
        iges_options::temp_path_name = nullptr;
        iges_options::set_iw_temp_path(path.c_str());
    }
    // Frees the array the setter stored, then hands the saved one back. The two steps must stay in
    // this order, or the saved path would be freed and the test's own one leaked.
    ~ScopedTempPath()
    {
        delete[] iges_options::temp_path_name;
        iges_options::temp_path_name = m_saved;
    }
    ScopedTempPath(const ScopedTempPath&) = delete;
    ScopedTempPath& operator=(const ScopedTempPath&) = delete;

private:
    char* m_saved;
};

/// An anonymous stream for the P lines.
class Stream {
public:
    Stream() : m_file(std::tmpfile()) {}
    ~Stream() { std::fclose(m_file); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    FILE* get() const { return m_file; }
    // Reads everything from the start and leaves the stream at its end. Because the last read met
    // the end of the file, a test may go on writing to the stream and call this again.
    std::string text() const
    {
        std::fflush(m_file);
        std::rewind(m_file);
        std::string out;
        char chunk[4096];
        std::size_t got = 0;
        // The count from fread decides how much is appended, so a last short chunk and any zero
        // bytes come through unchanged.
        while ((got = std::fread(chunk, 1, sizeof chunk, m_file)) > 0)
            out.append(chunk, got);
        return out;
    }

private:
    FILE* m_file;
};

/// Splits written P lines (each ended by CR LF), checks the fixed columns of every line and
/// answers the 64 data columns of each.
std::vector<std::string> data_columns(const std::string& written, int dePointer, int firstSeq)
{
    std::vector<std::string> data;
    std::size_t pos = 0;
    int seq = firstSeq;
    while (pos < written.size()) {
        // The search is for CR LF, so callers must write with an end-of-line option that gives
        // exactly that.
        const std::size_t eol = written.find("\r\n", pos);
        if (eol == std::string::npos) {
            ADD_FAILURE() << "line without end of line";
            break;
        }
        const std::string line = written.substr(pos, eol - pos);
        // A line of the wrong width is reported and left out of the answer, but it still uses up a
        // sequence number. The lines after it are therefore checked against their own numbers and
        // do not fail as well.
        EXPECT_EQ(line.size(), 80u) << line;
        if (line.size() == 80) {
            char tail[32];
            // The tail is one blank, the pointer in 7 columns, the letter P and the sequence in 7
            // columns: 1 + 7 + 1 + 7 = 16, which with the 64 data columns makes 80.
            std::snprintf(tail, sizeof tail, " %7dP%7d", dePointer, seq);
            EXPECT_EQ(line.substr(64), tail);
            data.push_back(line.substr(0, 64));
        }
        ++seq;
        pos = eol + 2;
    }
    return data;
}

std::string pad(const std::string& s)
{
    // The size test guards the subtraction, which is unsigned: a text of 65 characters would
    // otherwise ask for a gigantic number of blanks.
    return s + std::string(s.size() < 64 ? 64 - s.size() : 0, ' ');
}

std::string repeat(char c, std::size_t n)
{
    return std::string(n, c);
}

// ---- Real-number format ------------------------------------------------------------------------

struct RealCase {
    const char* name;
    double value;
    const char* text;  // null: the exact integral value in fixed notation
};

// The switch to exponent form follows from the line width. 9e61 has 62 digits and a point, 63
// characters, and with its delimiter just fills 64 columns; 1e62 needs one more and changes form.
// At the small end, 4e-15 is 0.4 units of the 14th decimal and rounds to zero, and 2e-24 passes
// the 1e-24 limit but rounds away all the same.
const RealCase kRealCases[] = {
    {"one", 1.0, "1."},
    {"zero", 0.0, "0."},
    {"negative zero", -0.0, "0."},
    {"1e-24 is zero", 1e-24, "0."},
    {"-1e-24 is zero", -1e-24, "0."},
    {"just above 1e-24 rounds to zero", 2e-24, "0."},
    {"below the 14th decimal", 0.000000000000004, "0."},
    {"negative below the 14th decimal", -0.000000000000004, "0."},
    {"small value keeps 14 decimals", 1.234e-10, "0.0000000001234"},
    {"negative", -2.5, "-2.5"},
    {"hundred", 100.0, "100."},
    {"one third", 1.0 / 3.0, "0.33333333333333"},
    {"large integer", 1e15, "1000000000000000."},
    {"1e47 in fixed notation", 1e47, nullptr},
    {"largest that fits a line", 9e61, nullptr},
    {"1e62 in exponent form", 1e62, "1.D+62"},
    {"negative 1e62 in exponent form", -1e62, "-1.D+62"},
    {"1e300 with 17 significant digits", 1e300, "1.0000000000000001D+300"},
    {"largest double", DBL_MAX, "1.7976931348623157D+308"},
    {"smallest negative double", -DBL_MAX, "-1.7976931348623157D+308"},
    {"tiny normal double", DBL_MIN, "0."},
};

std::string fixed_text_of(double v)
{
    // The exact decimal value of a double that is an integer, as the fixed format prints it.
    char buffer[400];
    // The point is a literal character after a number printed without decimals, so the result is
    // right just for integral values. The largest double has 309 digits, which fits the buffer
    // with room for sign, point and terminator.
    std::snprintf(buffer, sizeof buffer, "%.0f.", v);
    return buffer;
}

TEST(ParamWrite, FormatsRealsInEveryMagnitude)
{
    WriteSession session;
    for (const RealCase& c : kRealCases) {
        SCOPED_TRACE(c.name);
        const std::string expected = c.text ? c.text : fixed_text_of(c.value);
        char text[IGES_REAL_TEXT_SIZE];
        // The returned length leaves out the terminator. iges_paramReal below answers one more,
        // because it puts the comma in front of the number.
        EXPECT_EQ(iges_formatReal(c.value, text), static_cast<int>(expected.size()));
        EXPECT_EQ(std::string(text), expected);
        // The text and its delimiter must fit the 64 data columns of one line, or the number would
        // have to be cut in two.
        EXPECT_LE(std::strlen(text) + 1, 64u);

        // Starting a new record empties the buffer, so the comparison below sees this one number
        // and nothing from the previous case.
        char* cursor = iges_beginParamRecord();
        EXPECT_EQ(iges_paramReal(cursor, c.value), static_cast<int>(expected.size() + 1));
        EXPECT_EQ(std::string(iges_paramBufferText()), "," + expected);
        EXPECT_EQ(cursor, iges_paramBufferText() + iges_paramBufferLength());

        Stream s;
        EXPECT_EQ(iges_writeRealToFile(s.get(), c.value), static_cast<int>(expected.size()));
        EXPECT_EQ(s.text(), expected);

        // Every text reads back; exponent texts and integral values give the value itself.
        double back = 0;
        const char* stop = nullptr;
        ASSERT_TRUE(iges_parseReal(text, nullptr, back, &stop));
        EXPECT_EQ(*stop, '\0');
        // From 1e15 on, a double has at most three binary places, so 14 decimals give it exactly,
        // and the exponent form has 17 significant digits, enough to restore any double. Smaller
        // values may be off by half a unit of the 14th decimal, 5e-15: one third is written
        // 0.33333333333333, about 3.3e-15 too low.
        if (std::fabs(c.value) >= 1e15) {
            EXPECT_EQ(back, c.value);
        } else {
            EXPECT_NEAR(back, c.value, 5e-15);
        }
    }
    EXPECT_FALSE(iges_paramRecordFailed());
}

/// The written text of a finite `v` by the general formatter: 14 decimals of the exact value
/// (ties to even) without trailing zeros, zero for magnitudes up to 1e-24 and for negative
/// values that round to zero, and 17 significant digits with a "D" exponent where the fixed
/// text would not fit a P line with its delimiter.
std::string referenceRealText(double v)
{
    if (std::fabs(v) <= 1e-24)
        return "0.";
    // The longest fixed text is a negative number of 309 digits with a point and 14 decimals, 325
    // characters, so the conversion cannot run out of room.
    char general[400];
    const std::to_chars_result r =
        std::to_chars(general, general + sizeof general, v, std::chars_format::fixed, 14);
    // to_chars writes no terminator; the end of the text is the pointer it returns.
    std::string text(general, r.ptr);
    // The loop needs no length check, because 14 decimals always bring a point and the point stops
    // it: 100.00000000000000 becomes "100.".
    while (text.back() == '0')
        text.pop_back();
    // A value such as -4e-15 prints as a minus sign and zeros, which the trimming leaves as "-0.".
    if (text == "-0.")
        text = "0.";
    // The width is tested after trimming. 9e61 prints as 77 characters with its 14 decimals and
    // would be refused before it, but 63 remain and the fixed form is kept.
    if (text.size() + 1 <= 64)
        return text;
    // Sixteen decimals after the leading digit are 17 significant digits. For 1e62 the mantissa
    // trims down to "1." and the exponent follows the D with its sign, giving "1.D+62".
    const std::to_chars_result e =
        std::to_chars(general, general + sizeof general, v, std::chars_format::scientific, 16);
    const std::string sci(general, e.ptr);
    const std::size_t mark = sci.find('e');
    std::string mantissa = sci.substr(0, mark);
    while (mantissa.back() == '0')
        mantissa.pop_back();
    return mantissa + "D" + sci.substr(mark + 1);
}

/// Checks the text of `v` from iges_formatReal and, after a comma, in the shared buffer from
/// iges_paramReal, against referenceRealText; answers whether both agree.
bool writesAsReference(double v)
{
    const std::string expected = referenceRealText(v);
    char text[IGES_REAL_TEXT_SIZE];
    // The same value goes through both writers, so a fault in either the plain formatter or the
    // buffered one shows up. The cursor is compared too, since the next append depends on it.
    const int length = iges_formatReal(v, text);
    char* cursor = iges_beginParamRecord();
    const int appended = iges_paramReal(cursor, v);
    const bool agree = length == static_cast<int>(expected.size()) && text == expected &&
                       appended == length + 1 && iges_paramBufferText() == "," + expected &&
                       cursor == iges_paramBufferText() + iges_paramBufferLength();
    // The hexadecimal form names the failing double exactly; the stream's usual six digits would
    // match many neighbours.
    EXPECT_TRUE(agree) << std::hexfloat << v << std::defaultfloat << ": expected " << expected
                       << ", formatted " << text << ", appended " << iges_paramBufferText();
    return agree;
}

// The fixed-notation text is built from the binary value without the general formatter; it
// must agree with that formatter (14 decimals of the exact value, ties to even) everywhere,
// rounding carries, ties and the magnitudes around 2^53 included.
TEST(ParamWrite, FixedRealsAgreeWithTheGeneralFormatter)
{
    WriteSession session;
    // 3.0517578125e-05 is 2^-15 and has exactly 15 decimals, the last a 5, so it is a true tie:
    // rounding to even keeps 0.00003051757812. 0.99999999999999995 makes the rounding carry into
    // the integer part. 9007199254740993 is 2^53 + 1, which no double can hold, so the literal
    // already becomes a neighbour.
    const double values[] = {
        0.1, -0.1, 0.5, 2.5e-15, 7.5e-15, 1.5e-14, 0.99999999999999995, 9.999999999999995,
        -0.99999999999999999, 123456.78901234567, 3.0517578125e-05, std::ldexp(1.0, -47),
        3 * std::ldexp(1.0, -48), std::ldexp(1.0, -1074), 4503599627370495.5,
        9007199254740991.0, 9007199254740992.0, 9007199254740993.0, -4.415978341,
        1.480838857e+04, 8.826974531e-03, 1e-14, 5e-15, -5e-15, 12345678901234.567,
        -5.0, -1.0, -9.0, -10.0, -0.5, -4e-15, -6e-15, 0.00000000000001, -99999999.999999995,
        1e8, 12345678.0, 0.12345678901234, 1.00000000000001, 1.000000000000005, -1e-24,
        1.0000001e-24, std::ldexp(1.0, -80), std::ldexp(1.0, -75), -std::ldexp(1.0, 52)};
    for (const double v : values) {
        SCOPED_TRACE(v);
        writesAsReference(v);
    }
}

// A few hundred thousand doubles of a fixed sequence: any bit pattern, coordinates of a
// model, values of a few decimals, integers, and values next to the ties of the 14th decimal.
TEST(ParamWrite, RandomRealsAgreeWithTheGeneralFormatter)
{
    WriteSession session;
    // The seed is fixed, so a failure comes back on the next run with the same values.
    std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
    const auto next = [&seed] {
        // splitmix64
        std::uint64_t z = (seed += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    // Dropping 11 bits leaves 53, which a double holds exactly; scaling by 2^-53 then gives an
    // even spread from 0 up to but not including 1.
    const auto unit = [&next] { return static_cast<double>(next() >> 11) * 0x1p-53; };
    int failures = 0;
    // The loop gives up after ten failures, so a broken formatter does not flood the log. Each of
    // the six kinds gets up to 50000 turns.
    for (int i = 0; i < 300000 && failures < 10; ++i) {
        double v = 0.0;
        switch (i % 6) {
        case 0: {  // any finite bit pattern
            const std::uint64_t bits = next();
            std::memcpy(&v, &bits, sizeof v);
            // Infinities and NaNs have no reference text; their refusal has a test of its own.
            if (!std::isfinite(v))
                continue;
            break;
        }
        case 1:  // coordinates
            // The exponent runs from -10 to 29 and the factor from -0.5 to 0.5, so magnitudes
            // reach up to 2^28, about 268 million.
            v = (unit() - 0.5) * std::ldexp(1.0, static_cast<int>(next() % 40) - 10);
            break;
        case 2:  // a few decimals
            // An integer from -1000000 to 1000000 is divided by a power of ten from 1 to 10^8;
            // 250000 over 10^5, for instance, gives 2.5.
            v = static_cast<double>(static_cast<std::int64_t>(next() % 2000001) - 1000000) /
                std::pow(10.0, static_cast<double>(next() % 9));
            break;
        case 3:  // integers up to beyond 2^53
            // The random shift varies the bit length, so short integers turn up as often as long
            // ones. Without it nearly every value would lie far above 2^53.
            v = static_cast<double>(static_cast<std::int64_t>(next() >> (next() % 64)) >> 1) *
                (next() % 2 ? 1.0 : -1.0);
            break;
        case 4: {  // next to a tie of the 14th decimal
            // With k from 0 to 99999999 this is k and a half units of the 14th decimal, for
            // example 2.5e-14. One step up or down from there should tip the rounding one way or
            // the other, which is where an inexact method would slip.
            const double tie = (static_cast<double>(next() % 100000000) + 0.5) * 1e-14;
            v = std::nextafter(tie, (next() % 2) ? 1.0 : 0.0) * (next() % 2 ? 1.0 : -1.0);
            break;
        }
        default:  // small magnitudes
            // The scale falls from 1 to 2^-89, so the values pass through the last decimals that
            // are kept, through those that round to zero, and below the 1e-24 limit.
            v = (unit() - 0.5) * std::ldexp(1.0, -static_cast<int>(next() % 90));
            break;
        }
        if (!writesAsReference(v))
            ++failures;
    }
    EXPECT_EQ(failures, 0);
}

TEST(ParamWrite, NonFiniteRealRefusesTheRecord)
{
    WriteSession session;
    ZEMOStringOutputStream sink;
    // The message sink now points at a local object, so it has to be taken out again before the
    // test returns.
    IGES_System::getSink().installOutputStream(&sink);
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        SCOPED_TRACE(v);
        sink.clear();
        char* cursor = iges_beginParamRecord();
        EXPECT_FALSE(iges_paramRecordFailed());
        iges_paramPrintf(cursor, "%d", 116);
        iges_paramReal(cursor, 1.0);
        // A refused number leaves the text as it was and sets the record's failure flag. Later
        // appends do not clear that flag, so the record cannot pass as complete with a parameter
        // silently dropped.
        EXPECT_EQ(iges_paramReal(cursor, v), -1);
        EXPECT_EQ(std::string(iges_paramBufferText()), "116,1.");
        EXPECT_TRUE(iges_paramRecordFailed());
        iges_paramReal(cursor, 2.0);
        iges_paramPrintf(cursor, ";");

        Stream s;
        // The count starts at -1 so that the check for 0 proves the refused call really set it.
        int first = 0, count = -1;
        // The record is refused as a whole: nothing reaches the stream and the line counter stays
        // put. The first number still answers where the next record would begin, and the message
        // names the entity type, 116, that stands at the head of the text.
        EXPECT_EQ(iges_writePDRecord(iges_paramBufferText(), s.get(), first, count), -1);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(s.text(), "");
        EXPECT_EQ(iges_getParamLineCount(), 0);
        EXPECT_NE(sink.text().find("type 116"), std::string::npos) << sink.text();
        EXPECT_FALSE(iges_paramRecordFailed());  // the refusal used the flag up

        char text[IGES_REAL_TEXT_SIZE];
        EXPECT_EQ(iges_formatReal(v, text), -1);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(iges_writeRealToFile(s.get(), v), -1);
        EXPECT_EQ(s.text(), "");
    }
    // The loop above uses EXPECT checks alone, so a failed one still reaches this line and the
    // local sink does not stay installed.
    IGES_System::getSink().installOutputStream(nullptr);
    iges_beginParamRecord();
    EXPECT_FALSE(iges_paramRecordFailed());
}

// ---- Shared buffer -----------------------------------------------------------------------------

TEST(ParamWrite, BufferGrowsByDoublingAndKeepsItsText)
{
    WriteSession session;
    const int capacity = iges_paramBufferCapacity();
    ASSERT_GE(capacity, 1024);
    char* cursor = iges_beginParamRecord();
    // This leaves two characters and the terminator free. With a capacity of 1024, 1021 characters
    // stay in place, while two more make 1023 and double the buffer, although text and terminator
    // would just have fitted.
    const std::string head = repeat('a', static_cast<std::size_t>(capacity) - 3);
    EXPECT_EQ(iges_paramPrintf(cursor, "%s", head.c_str()), capacity - 3);
    EXPECT_EQ(iges_paramBufferCapacity(), capacity);
    EXPECT_EQ(iges_paramPrintf(cursor, "%s", "bc"), 2);  // would reach capacity - 1
    EXPECT_EQ(iges_paramBufferCapacity(), 2 * capacity);
    EXPECT_EQ(std::string(iges_paramBufferText()), head + "bc");
    // Growing may move the text, so the append must reset the caller's cursor; this checks that it
    // points into the present buffer.
    EXPECT_EQ(cursor, iges_paramBufferText() + iges_paramBufferLength());

    // One append of any length is taken whole.
    const std::string big = repeat('z', static_cast<std::size_t>(capacity) * 5);
    // The 3 counts the comma, the star and the H. With a capacity of 1024 the append is 3 + 4 +
    // 5120 = 5127 characters, more than one further doubling could hold, so the growth has to go
    // on until the text fits.
    EXPECT_EQ(iges_paramPrintf(cursor, ",*%zuH%s", big.size(), big.c_str()),
              static_cast<int>(3 + std::to_string(big.size()).size() + big.size()));
    EXPECT_EQ(iges_paramBufferLength(), static_cast<int>(head.size() + 2 + 3 +
                                                         std::to_string(big.size()).size() + big.size()));
    EXPECT_GT(iges_paramBufferCapacity(), iges_paramBufferLength() + 1);

    // The grown capacity stays for the next write, and a new record starts empty.
    const int grown = iges_paramBufferCapacity();
    iges_releaseParamBuffer();
    EXPECT_FALSE(iges_hasParamBuffer());
    EXPECT_EQ(iges_paramBufferCapacity(), grown);
    iges_createParamBuffer();
    cursor = iges_beginParamRecord();
    EXPECT_EQ(iges_paramBufferLength(), 0);
    EXPECT_EQ(std::string(iges_paramBufferText()), "");
}

TEST(ParamWrite, AppendingWithoutBufferOrOutsideItFails)
{
    {
        WriteSession session;
        char* cursor = iges_beginParamRecord();
        char* null = nullptr;
        EXPECT_EQ(iges_paramPrintf(null, "%d", 1), -1);
        EXPECT_EQ(iges_paramReal(null, 1.0), -1);
        EXPECT_EQ(iges_paramPrintf(cursor, nullptr), -1);
        char elsewhere[16] = {};
        // A cursor that does not point into the shared buffer is refused, so nothing is written
        // through it and the buffer's length stays 0.
        char* foreign = elsewhere;
        EXPECT_EQ(iges_paramPrintf(foreign, "%d", 1), -1);
        EXPECT_EQ(iges_paramBufferLength(), 0);
    }
    // The session's end has released the buffer. From here on even a valid pointer is refused, and
    // starting a record answers null.
    EXPECT_FALSE(iges_hasParamBuffer());
    EXPECT_EQ(iges_beginParamRecord(), nullptr);
    EXPECT_EQ(iges_paramBufferText(), nullptr);
    char local[4] = {};
    char* cursor = local;
    EXPECT_EQ(iges_paramPrintf(cursor, "%d", 1), -1);
    EXPECT_EQ(iges_paramReal(cursor, 1.0), -1);
}

// ---- Cutting into P lines ----------------------------------------------------------------------

struct CutCase {
    const char* name;
    // A star before a length, as in "*12H", marks the start of a string for the cutter and is not
    // written out. Without it the commas inside a string would be taken for delimiters.
    std::string text;
    std::vector<std::string> lines;  // data columns, before blank filling
};

/// `token` `n` times over.
std::string repeatToken(const std::string& token, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += token;
    return text;
}

std::vector<CutCase> cut_cases()
{
    // With "406," in front and a comma behind, 59 digits end exactly at column 64. The 58-digit
    // one ends at 63, and the single column left cannot take "12345;".
    const std::string p59 = repeat('7', 59);
    const std::string p58 = repeat('8', 58);
    // The four columns left take "12HA", so the string is cut there and goes on in column 1 of the
    // next line. Strings may be cut anywhere, while a number moves to the next line whole.
    const std::string prefix60 = "406," + repeat('1', 55) + ",";  // 60 columns
    // No line can hold these 100 digits, so the number starts on a fresh line and is cut after 64,
    // leaving 36 and the delimiter.
    const std::string longToken = repeat('9', 100);
    std::string longString;
    for (int i = 0; i < 150; ++i)
        longString += static_cast<char>('A' + i % 26);
    // In the case of repeated parameters, 4 + 8 * 7 = 60 columns are filled and a ninth would end
    // at 67, so it moves on. The second line takes nine, 63 columns, and the last three go with
    // "0.;" on the third.
    return {
        {"one line", "110,0.,0.,0.,1.,1.,0.;", {"110,0.,0.,0.,1.,1.,0.;"}},
        {"parameter filling column 64 stays", "406," + p59 + ",2;", {"406," + p59 + ",", "2;"}},
        {"parameter longer than the space left moves whole", "406," + p58 + ",12345;",
         {"406," + p58 + ",", "12345;"}},
        {"string with a comma met at column 61", prefix60 + "*12HABCDEFG,IJKL;",
         {prefix60 + "12HA", "BCDEFG,IJKL;"}},
        {"empty string", "212,*0H,1;", {"212,0H,1;"}},
        {"string over several lines", "212,*150H" + longString + ";",
         {"212,150H" + longString.substr(0, 56), longString.substr(56, 64),
          longString.substr(120) + ";"}},
        {"string ending at column 64, delimiter on the next line",
         "212," + repeat('1', 48) + ",*9HABCDEFGHI,3;",
         {"212," + repeat('1', 48) + ",9HABCDEFGHI", ",3;"}},
        {"token longer than a line", "406,1," + longToken + ";",
         {"406,1,", longToken.substr(0, 64), longToken.substr(64) + ";"}},
        {"string marker cut short by the text end", "212,*50HAB", {"212,50HAB"}},
        {"lone delimiters", "402,,,;", {"402,,,;"}},
        {"lone delimiter after a full line", "406," + p59 + ",,2;", {"406," + p59 + ",", ",2;"}},
        {"text ending at column 64", "406," + p59 + ";", {"406," + p59 + ";"}},
        {"lines cut at the last parameter that fits", "126," + repeatToken("1.2345,", 20) + "0.;",
         {"126," + repeatToken("1.2345,", 8), repeatToken("1.2345,", 9), repeatToken("1.2345,", 3) + "0.;"}},
        {"empty record", "", {}},
    };
}

TEST(ParamWrite, CutsRecordsIntoEightyColumnLines)
{
    for (const CutCase& c : cut_cases()) {
        SCOPED_TRACE(c.name);
        WriteSession session;
        Stream s;
        int first = 0, count = -1;
        EXPECT_EQ(iges_writePDRecord(c.text.c_str(), s.get(), first, count), 0);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(count, static_cast<int>(c.lines.size()));
        EXPECT_EQ(iges_getParamLineCount(), count);
        std::vector<std::string> expected;
        for (const std::string& l : c.lines)
            expected.push_back(pad(l));
        EXPECT_EQ(data_columns(s.text(), 1, 1), expected);

        // The same text cut from a stream gives the same lines; a line end ends the text.
        if (!c.text.empty() && c.text.back() != ';')
            continue;  // a string cut short would run on into what follows it in the stream
        // The counters must restart here, or the copied lines would carry higher sequence numbers
        // and the two outputs could not be equal.
        WriteSession again;
        Stream source, out;
        std::fputs((c.text + "\r\nnot a parameter,").c_str(), source.get());
        // Nothing has rewound the source since it was written, so the copy has to begin at the
        // start by itself. The text after the line end must not appear in its output.
        EXPECT_EQ(iges_copyPDFromTempFile(source.get(), out.get(), first, count), 0);
        EXPECT_EQ(count, static_cast<int>(c.lines.size()));
        EXPECT_EQ(out.text(), s.text());
    }
    WriteSession session;
    Stream s;
    int first = 0, count = -1;
    // A null text counts as an empty record and succeeds with no lines, whereas a null stream on
    // either side is an error.
    EXPECT_EQ(iges_writePDRecord(nullptr, s.get(), first, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(iges_writePDRecord("110;", nullptr, first, count), -1);
    EXPECT_EQ(iges_copyPDFromTempFile(nullptr, s.get(), first, count), -1);
}

TEST(ParamWrite, LinesCarryTheDirectoryEntryPointerAndRunningSequence)
{
    WriteSession session;
    Stream s;
    int first = 0, count = 0;
    iges_writePDRecord("110,0.,0.,0.,1.,1.,0.;", s.get(), first, count);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(count, 1);
    // A directory entry takes two lines, so one step moves the pointer from 1 to 3. The sequence
    // number is not touched and runs on.
    iges_advanceDirEntryCount();
    // The 70 digits do not fit beside "406," and are longer than a line, so they fill the second
    // line with 64 and leave 6 for the third: three lines in all.
    const std::string second = "406," + repeat('5', 70) + ",1;";
    iges_writePDRecord(second.c_str(), s.get(), first, count);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(count, 3);
    const std::string text = s.text();
    // One line and three lines, each of 80 columns with CR LF.
    ASSERT_EQ(text.size(), 4u * 82u);
    EXPECT_EQ(text.substr(64, 18), "       1P      1\r\n");
    for (int line = 1; line < 4; ++line) {
        char tail[19];
        std::snprintf(tail, sizeof tail, "       3P%7d\r\n", line + 1);
        EXPECT_EQ(text.substr(static_cast<std::size_t>(line) * 82 + 64, 18), tail);
    }
}

// The sequence numbers count on across records and through every carry, from wherever the
// counter stands, up to the widest number and past it.
TEST(ParamWrite, SequenceNumbersCarryAndWiden)
{
    WriteSession session;
    // Each start gets four lines. From 7 they are numbered 8 to 11, from 97 they run 98 to 101,
    // and from 9999996 the fourth is 10000000, the first number that no longer fits its seven
    // columns.
    const long long starts[] = {0, 7, 97, 998, 99997, 9999996, 9999999, 123456788};
    const std::string record = "100," + repeat('1', 58) + "," + repeat('2', 60) + ";";
    for (const long long start : starts) {
        SCOPED_TRACE(start);
        iges_setParamLineCount(static_cast<int>(start));
        Stream s;
        int first = 0, count = 0;
        iges_writePDRecord(record.c_str(), s.get(), first, count);
        iges_writePDRecord(record.c_str(), s.get(), first, count);
        ASSERT_EQ(count, 2);
        std::string expected;
        for (long long n = start + 1; n <= start + 4; ++n) {
            char tail[32];
            std::snprintf(tail, sizeof tail, "P%7lld\r\n", n);
            expected += tail;
        }
        std::string tails;
        const std::string text = s.text();
        // Lines are found by their line feed and not by a fixed width, because an eight-digit
        // number makes the line one column longer.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            ASSERT_NE(end, std::string::npos);
            tails += text.substr(at + 72, end + 1 - at - 72);
            at = end + 1;
        }
        EXPECT_EQ(tails, expected);
    }
}

TEST(ParamWrite, EndOfLineFollowsTheOption)
{
    struct Case {
        int option;
        const char* eol;
    };
    // An option of n gives n characters: n - 1 carriage returns and a line feed. Zero and negative
    // values fall back to CR LF.
    const Case cases[] = {{1, "\n"}, {2, "\r\n"}, {3, "\r\r\n"}, {4, "\r\r\r\n"}, {0, "\r\n"}, {-3, "\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ScopedEndOfLine option(c.option);
        Stream eol;
        iges_writeEndOfLine(eol.get());
        EXPECT_EQ(eol.text(), c.eol);

        WriteSession session;
        Stream s;
        int first = 0, count = 0;
        iges_writePDRecord("110,0.,0.,0.,1.,1.,0.;", s.get(), first, count);
        const std::string text = s.text();
        EXPECT_EQ(text.size(), 80 + std::strlen(c.eol));
        EXPECT_EQ(text.substr(80), c.eol);
    }
}

// ---- Round trips through the reader ------------------------------------------------------------

/// One parameter of a round-trip record.
struct Param {
    // The kind tells which one of the three value fields below is meant; the others keep their
    // defaults.
    enum Kind { Int, Real, String };
    explicit Param(Kind k) : kind(k) {}
    Kind kind;
    int i = 0;
    double r = 0;
    std::string s;
};

Param int_param(int v)
{
    Param p(Param::Int);
    p.i = v;
    return p;
}
Param real_param(double v)
{
    Param p(Param::Real);
    p.r = v;
    return p;
}
Param string_param(std::string v)
{
    Param p(Param::String);
    p.s = std::move(v);
    return p;
}

struct RoundTripCase {
    const char* name;
    int type;
    std::vector<Param> params;
};

std::vector<RoundTripCase> round_trip_cases()
{
    // In the record built from this, "212,2,5HHELLO,0H,200H" takes 21 columns, so index 42 falls
    // on column 64. It is a multiple of 7 and thus a blank, which a reader that trimmed line ends
    // would lose.
    std::string blanks;  // blanks where the string meets column 64 of its lines
    for (int i = 0; i < 200; ++i)
        blanks += (i == 55 || i == 119 || i == 183 || i % 7 == 0) ? ' ' : static_cast<char>('a' + i % 26);
    std::vector<Param> reals;
    for (double v : {0.0, 1e-25, 1e-24, 4e-15, 1.0 / 3.0, -2.5, 100.0, 123456.789, 1e15, 1e47, -1e47,
                     9e61, 1e62, -1e62, 1e300, -DBL_MAX, DBL_MIN, 6.02214076e23, -1.602176634e-19})
        reals.push_back(real_param(v));
    // In the last case the parameters take 4 + 8 + 3 * 16 + 4 = 64 columns up to the comma after
    // 1.5, and the final real opens the second line.
    return {
        {"integers", 406, {int_param(1), int_param(-17), int_param(123456789), int_param(0)}},
        {"reals of every magnitude", 106, reals},
        {"strings with delimiters and blanks", 212,
         {int_param(2), string_param("HELLO"), string_param(""), string_param(blanks),
          real_param(1.5), string_param("A,B;C ")}},
        {"parameter filling column 64", 406,
         {int_param(1234567), real_param(0.1234567890123), real_param(0.1234567890123),
          real_param(0.1234567890123), real_param(1.5), real_param(2.0)}},
    };
}

TEST(ParamWrite, RecordsRoundTripThroughTheReader)
{
    const std::vector<RoundTripCase> cases = round_trip_cases();
    IgesFileBuilder b;
    std::vector<int> des;
    std::vector<std::string> texts;
    {
        WriteSession session;
        for (const RoundTripCase& c : cases) {
            char* cursor = iges_beginParamRecord();
            iges_paramPrintf(cursor, "%d", c.type);
            for (const Param& p : c.params) {
                if (p.kind == Param::Int)
                    iges_paramPrintf(cursor, ",%d", p.i);
                else if (p.kind == Param::Real)
                    iges_paramReal(cursor, p.r);
                else
                    iges_paramPrintf(cursor, ",*%zuH%s", p.s.size(), p.s.c_str());
            }
            iges_paramPrintf(cursor, ";");
            texts.emplace_back(iges_paramBufferText());
            Stream s;
            const int before = iges_getParamLineCount();
            int first = 0, count = 0;
            ASSERT_EQ(iges_writePDRecord(iges_paramBufferText(), s.get(), first, count), 0);
            EXPECT_EQ(first, before + 1);
            const int dePointer = 2 * iges_getDirEntryCount() + 1;
            // data_columns checks the pointer and sequence of each line and passes on the 64 data
            // columns, so the builder's file holds the record cut as the writer cut it. The
            // directory entry count moves after this, keeping the next pointer in step.
            des.push_back(b.entity(Entity(c.type, "").pd_lines(data_columns(s.text(), dePointer, first))));
            iges_advanceDirEntryCount();
        }
    }
    // The column-64 case really fills its first line.
    ASSERT_GT(texts[3].size(), 64u);
    // Index 63 is column 64 here because this record has no strings: a star, which is in the
    // buffer but not in the line, would shift the columns.
    EXPECT_EQ(texts[3][63], ',');

    kiges_test::TempDir dir;
    const std::string path = b.write(dir);
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    iges_scan scan(file);
    ASSERT_EQ(scan.file_check(), 1);
    IGES_FILE_INFO header{};
    ASSERT_EQ(scan.read_header(header), 1);
    const std::vector<std::string> lines = b.lines();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const RoundTripCase& c = cases[k];
        SCOPED_TRACE(c.name);
        // The entry numbers count from 1 within the directory section, which follows the start and
        // global sections; taking 1 off gives the index into the lines.
        const std::size_t d = static_cast<std::size_t>(b.section_lines('S') + b.section_lines('G') + des[k] - 1);
        int ok = 0;
        // The first line of a directory entry holds the parameter data pointer in columns 9 to 16,
        // the second the number of parameter lines in columns 25 to 32.
        iges_ParamReader r(scan, std::atoi(lines[d].substr(8, 8).c_str()),
                           std::atoi(lines[d + 1].substr(24, 8).c_str()), des[k], ok);
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(r.getInt(0), c.type);
        int index = 1;
        for (const Param& p : c.params) {
            SCOPED_TRACE(index);
            if (p.kind == Param::Int) {
                EXPECT_EQ(r.getInt(index), p.i);
            } else if (p.kind == Param::Real) {
                // The value read is compared with the value of the written text, not with the
                // original, since fixed notation drops digits past the 14th decimal:
                // -1.602176634e-19 comes back as 0.
                char text[IGES_REAL_TEXT_SIZE];
                iges_formatReal(p.r, text);
                double written = 0;
                iges_parseReal(text, nullptr, written);
                double read = -1;
                EXPECT_TRUE(r.getReal(index, read));
                EXPECT_EQ(read, written);
                if (std::fabs(p.r) >= 1e15) {
                    EXPECT_EQ(read, p.r);
                }
            } else {
                std::string s;
                EXPECT_TRUE(r.getString(index, s));
                EXPECT_EQ(s, p.s);
                // Delimiters inside a string count as parameters for the indices after it.
                for (char ch : p.s)
                    index += ch == ',' ? 1 : 0;
            }
            ++index;
        }
        // The string record has six parameters, but the comma inside "A,B;C " adds one, so the
        // reader counts 7.
        EXPECT_EQ(r.paramCount(), index - 1);
    }
    std::fclose(file);
}

// ---- Temporary files ---------------------------------------------------------------------------

bool exists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so even a link whose target is gone counts as an entry.
    return ::lstat(path.c_str(), &st) == 0;
}

/// Names of the entries of a folder.
std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

TEST(ParamWrite, TemporaryFilesAreFreshPrivateAndRemoved)
{
    kiges_test::TempDir dir;
    // Declared after the folder object, this is destroyed first, so the option is put back before
    // the folder object ends.
    ScopedTempPath folder(dir.path());

    char* name = nullptr;
    FILE* stream = iges_createTempFile(name);
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(name, nullptr);
    const std::string first = name;
    // Searching backwards from position 0 is a test for the prefix. The length check adds 10: a
    // slash, "kig" and six more characters.
    EXPECT_EQ(first.rfind(dir.path() + "/kig", 0), 0u) << first;
    EXPECT_EQ(first.size(), dir.path().size() + 10);
    struct stat st;
    ASSERT_EQ(::lstat(name, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_GE(std::fputs("110;", stream), 0);
    // The caller owns both results: it closes the stream, removes the file and frees the name with
    // delete[].
    std::fclose(stream);
    std::remove(name);
    delete[] name;

    char* reserved = iges_makeTempFileName();
    ASSERT_NE(reserved, nullptr);
    EXPECT_NE(std::string(reserved), first);
    // The file already exists when the name is returned, which keeps another process from taking
    // the same name in between.
    EXPECT_TRUE(exists(reserved));
    std::remove(reserved);
    delete[] reserved;
    EXPECT_TRUE(entries(dir.path()).empty());

    FILE* record = iges_openTempFile();
    ASSERT_NE(record, nullptr);
    std::fputs("416,*5Hx.igs;\n", record);
    EXPECT_EQ(entries(dir.path()).size(), 1u);
    // The stream is enough to find and remove the file, so the caller keeps no name. A null stream
    // is accepted and does nothing here.
    iges_closeRemoveTempFile(record);
    iges_closeRemoveTempFile(nullptr);
    EXPECT_TRUE(entries(dir.path()).empty());

    std::string held;
    try {
        iges_TempFile temp;
        ASSERT_TRUE(temp.open());
        // The name is copied out because the object is gone by the time the file is checked;
        // leaving the scope by an exception must remove the file as well.
        held = temp.name();
        EXPECT_TRUE(exists(held));
        throw std::runtime_error("leave the scope");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(exists(held));
    EXPECT_TRUE(entries(dir.path()).empty());
}

// A temporary stream keeps its bytes in memory up to its limit and then in its file; either
// way it answers writes, seeks and reads as a plain file does. The same steps run on both.
TEST(ParamWrite, SpillStreamBehavesAsItsFileBeforeAndAfterSpilling)
{
    kiges_test::TempDir dir;
    ScopedTempPath folder(dir.path());
    char* name = nullptr;
    FILE* file = iges_createTempFile(name);
    ASSERT_NE(file, nullptr);
    FILE* spill = iges_openSpillStream(file, 100);
    if (!spill) {
        // If no spill stream was made, the file still belongs to the test. Otherwise closing the
        // spill stream at the end is enough, and the file is not closed separately.
        std::fclose(file);
        std::remove(name);
        delete[] name;
        GTEST_SKIP() << "no spill streams on this system";
    }
    FILE* plain = std::tmpfile();
    ASSERT_NE(plain, nullptr);

    auto onDisk = [&] {
        struct stat st {};
        return ::stat(name, &st) == 0 ? static_cast<long>(st.st_size) : -1L;
    };
    // Runs one step on both streams and compares what it answers, so the plain file serves as the
    // reference.
    auto both = [&](auto step) {
        const std::string a = step(spill);
        const std::string b = step(plain);
        EXPECT_EQ(a, b);
        return a;
    };
    auto readAll = [](FILE* s) { return kiges_test::streamText(s); };
    both([](FILE* s) { return std::to_string(std::fputs("110,0.,0.,0.,1.,1.,1.;", s)); });
    EXPECT_EQ(readAll(spill), "110,0.,0.,0.,1.,1.,1.;");
    EXPECT_EQ(onDisk(), 0) << "a few bytes stay in memory";
    // The bytes in memory are handed out as they are, those still in the stream's buffer too.
    const char* bytes = nullptr;
    std::size_t held = 0;
    std::fputs("1.", spill);
    ASSERT_TRUE(iges_spillStreamBytes(spill, bytes, held));
    EXPECT_EQ(std::string(bytes, held), "110,0.,0.,0.,1.,1.,1.;1.");
    EXPECT_FALSE(iges_spillStreamBytes(plain, bytes, held)) << "not a spill stream";
    // The same two bytes were put into the spill stream alone above; this evens the streams out at
    // 24 bytes before the shared steps go on.
    std::fputs("1.", plain);
    // Overwrite in the middle, write past the end (the gap reads as zeros), then grow beyond
    // the limit.
    both([](FILE* s) {
        // Both streams hold 24 bytes, so writing at 30 leaves bytes 24 to 29 as a gap of zeros and
        // brings the size to 34.
        std::fseek(s, 4, SEEK_SET);
        std::fputs("9.", s);
        std::fseek(s, 30, SEEK_SET);
        std::fputs("tail", s);
        return std::to_string(std::ftell(s));
    });
    EXPECT_EQ(both(readAll).size(), 34u);
    both([](FILE* s) {
        // Ten numbers of one digit and thirty of two, each with a comma, are 20 + 90 = 110 bytes.
        // The total of 144 passes the limit of 100, so the bytes move to the file.
        std::fseek(s, 0, SEEK_END);
        for (int i = 0; i < 40; ++i)
            std::fprintf(s, "%d,", i);
        return std::to_string(std::ftell(s));
    });
    const std::string whole = both(readAll);
    EXPECT_EQ(whole.size(), 34u + 110u);
    EXPECT_EQ(onDisk(), static_cast<long>(whole.size())) << "beyond the limit the file holds them";
    EXPECT_FALSE(iges_spillStreamBytes(spill, bytes, held)) << "the bytes are in the file now";
    both([](FILE* s) {
        // Seeks from the end must work after the move too; the last three bytes are "39,", and the
        // fourth, zero, ends the text.
        std::fseek(s, -3, SEEK_END);
        char end[4] = {};
        return std::to_string(std::fread(end, 1, 3, s)) + end;
    });
    std::fclose(plain);
    std::fclose(spill);
    std::remove(name);
    delete[] name;
}

TEST(ParamWrite, TemporaryFileInAMissingFolderFailsWithMessage825)
{
    kiges_test::TempDir dir;
    ScopedTempPath folder(dir.path() + "/missing");
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();

    char dummy = 0;
    // The name starts out non-null, so finding null afterwards proves that the failed call cleared
    // it.
    char* name = &dummy;
    EXPECT_EQ(iges_createTempFile(name), nullptr);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(iges_makeTempFileName(), nullptr);
    EXPECT_EQ(iges_openTempFile(), nullptr);
    // The three failed calls above report the message once between them, and the failed open below
    // brings the count to 2.
    EXPECT_EQ(messages.count(825), 1);
    iges_TempFile temp;
    EXPECT_FALSE(temp.open());
    EXPECT_EQ(messages.count(825), 2);
    EXPECT_EQ(temp.stream(), nullptr);
}

}  // namespace
