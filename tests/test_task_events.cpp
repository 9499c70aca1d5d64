// Task events sent to the host around the header read and the entity scan.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "IGES_DocumentTag.h"
#include "IGES_TaskEvents.h"
#include "iges_file_info.h"
#include "iges_options.h"

namespace {

// Returns what the event writes into a fresh string stream. The text is built by this call, so
// whatever the event does while writing happens again on each call, and the scan summary test
// below relies on that.
std::string describe(const ZEMOEvent& event)
{
    ZEMOStringOutputStream out;
    event.GetFormattedDescription(&out);
    return out.text();
}

// Cuts the text at each newline and keeps empty lines, so "a\n\nb\n" gives "a", "" and "b".
// Whatever follows the last newline is dropped. Blank lines therefore count in the indices the
// tests use.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    return out;
}

TEST(TaskEvents, FireSendsEachEventOnTheBus)
{
    std::vector<std::string> kinds;
    // The handler holds a reference to the local vector, so it must be taken off the bus before
    // the test returns. No ASSERT may come in between, as it would leave the function early.
    int token = ZEMOEventBus::GetEventBus().Subscribe([&](const ZEMOEvent& e) { kinds.push_back(e.GetKind()); });
    IGES_FILE_INFO header;
    iges_setDefaultFileInfo(header);
    ZEMOStartIgesReadFileTaskEvt::Fire();
    ZEMOEndIgesReadFileTaskEvt::Fire(&header, 0);
    ZEMOStartIgesReadEntitiesTaskEvt::Fire();
    // An empty scan list is accepted here, and the event still reaches the subscriber.
    ZEMOEndIgesReadEntitiesTaskEvt::Fire(iges_scan_infoHandle(), 0);
    ZEMOEventBus::GetEventBus().Unsubscribe(token);
    EXPECT_EQ(kinds, (std::vector<std::string>{"StartReadFile", "EndReadFile", "StartReadEntities", "EndReadEntities"}));
}

TEST(TaskEvents, HeaderDescriptionPrintsMaximumCoordinateCompactly)
{
    struct Case {
        double maxCoordinate;
        const char* printed;
    };
    const Case cases[] = {
        {1000.0, "Maximum Coordinate     :  1000.000000"},
        {1e20, "Maximum Coordinate     :  1e+20"}, // "%.6f" would take 28 characters
    };
    for (const Case& c : cases) {
        IGES_FILE_INFO header;
        iges_setDefaultFileInfo(header);
        header.max_coordinate = c.maxCoordinate;
        std::vector<std::string> text = lines(describe(ZEMOEndIgesReadFileTaskEvt(&header, 0)));
        // This has to be an ASSERT because the lines are indexed right after it. The 17 lines are
        // the title and 16 fields, which puts the units at index 7 and the maximum coordinate at
        // index 10.
        ASSERT_EQ(text.size(), 17u);
        EXPECT_EQ(text[0], "----------------------------File Header Information-----------------------------");
        EXPECT_EQ(text[10], c.printed);
        // Only the maximum coordinate was changed, so this text comes from the default header.
        EXPECT_EQ(text[7], "Units                  :  Unspecified");
    }
}

TEST(TaskEvents, ScanSummaryDescriptionCountsUnsupportedTypesEachTime)
{
    // With no list there is no title or heading either, just an empty string.
    EXPECT_EQ(describe(ZEMOEndIgesReadEntitiesTaskEvt(iges_scan_infoHandle(), 0)), "");

    // The arguments are the type, the count, the hidden entities, the roots, the mask column and
    // the next record. Hidden comes before roots here, but the table prints roots first: 212 with
    // 2, 1, 2, 0 shows count 2, roots 2, hidden 1.
    iges_scan_infoHandle list(new iges_scan_info(110, 4, 0, 4, 0, iges_scan_infoHandle(new iges_scan_info(212, 2, 1, 2, 0))));
    ZEMOEndIgesReadEntitiesTaskEvt event(list, 0);
    // The counter is reset after the event was built, so the values checked below come from
    // describing the event and not from constructing it.
    iges_options::set_ir_unsupported_entcount(0);
    iges_options::set_ir_mask_inclusive(0);
    std::vector<std::string> text = lines(describe(event));
    // Title, blank line, column heading, blank line and two rows make six, so the rows start at
    // index 4.
    ASSERT_EQ(text.size(), 6u);
    EXPECT_EQ(text[2], "Entity     No.Entity Type        Count    Support    Roots    Hidden    Mask-Ex");
    EXPECT_EQ(text[4], "110  Line                          4        Supported    4         0       0");
    EXPECT_EQ(text[5], "212  General Note                  2    Not Supported    2         1       0");
    // The counter goes up by one for the unsupported row 212, not by the two entities that row
    // counts.
    EXPECT_EQ(iges_options::get_ir_unsupported_entcount(), 1);
    // Called only for its side effect: writing the same event again adds the same row to the
    // counter a second time.
    describe(event);
    EXPECT_EQ(iges_options::get_ir_unsupported_entcount(), 2);
}

} // namespace

namespace {

/// A header whose every field is set, so that each line of the description shows its field.
IGES_FILE_INFO fixedHeader(double maxCoordinate)
{
    IGES_FILE_INFO h;
    iges_setDefaultFileInfo(h);
    // The size limit is taken from the destination array, so a longer text would be cut and still
    // end in a null character.
    std::snprintf(h.sender_product_id, sizeof h.sender_product_id, "%s", "Part-42");
    std::snprintf(h.file_name, sizeof h.file_name, "%s", "bracket.igs");
    std::snprintf(h.native_system_id, sizeof h.native_system_id, "%s", "SolidWorks 2012");
    std::snprintf(h.preprocessor_version, sizeof h.preprocessor_version, "%s", "SW IGES 1.0");
    h.model_scale = 2.5;
    h.unit_flag = 2;
    std::snprintf(h.unit_name, sizeof h.unit_name, "%s", "MM");
    std::snprintf(h.file_date, sizeof h.file_date, "%s", "20120128.235219");
    h.min_resolution = 1e-06;
    h.max_coordinate = maxCoordinate;
    std::snprintf(h.author, sizeof h.author, "%s", "A. Author");
    std::snprintf(h.organization, sizeof h.organization, "%s", "Works Ltd");
    h.version_flag = 11;
    std::snprintf(h.receiver_product_id, sizeof h.receiver_product_id, "%s", "Receiver");
    h.line_weight_grades = 8;
    h.max_line_width = 0.5;
    return h;
}

} // namespace

TEST(TaskEvents, HeaderDescriptionByteForByte)
{
    // The expected text is split around the one value that varies between the cases. The label of
    // the minimum resolution holds a real tab before its spaces, and replacing it with blanks
    // makes the comparison fail.
    const std::string before = "----------------------------File Header Information-----------------------------\n"
                               "Sending Product ID     :  Part-42\n"
                               "File Name              :  bracket.igs\n"
                               "Sending System ID      :  SolidWorks 2012\n"
                               "Preprocessor Version   :  SW IGES 1.0\n"
                               "Model Scale            :  2.5\n"
                               "Units ID               :  2\n"
                               "Units                  :  MM\n"
                               "Date+Time of Creation  :  20120128.235219\n"
                               "Minimum Resolution\t    :  1e-06\n"
                               "Maximum Coordinate     :  ";
    // The leading newline ends the line of the maximum coordinate, which the first part leaves
    // open.
    const std::string after = "\n"
                              "Author                 :  A. Author\n"
                              "Author's Organization  :  Works Ltd\n"
                              "Specifications Version :  11\n"
                              "Receiving System ID    :  Receiver\n"
                              "Line Weight            :  8\n"
                              "Line Width             :  0.5\n";
    struct Case {
        double maxCoordinate;
        const char* printed;
    };
    // The fixed form with six decimals is used up to 20 characters, counting the sign and the
    // point. Beyond that the value is printed with six significant digits, so 1e300 takes 6
    // characters instead of 308.
    const Case cases[] = {
        {0.057518, "0.057518"},
        {1234567890123.0, "1234567890123.000000"},   // 20 characters: kept
        {-123456789012.5, "-123456789012.500000"},   // 20 characters with the sign: kept
        {12345678901234.5, "1.23457e+13"},           // 21 characters: the short form
        {1e300, "1e+300"},
    };
    for (const Case& c : cases) {
        IGES_FILE_INFO header = fixedHeader(c.maxCoordinate);
        EXPECT_EQ(describe(ZEMOEndIgesReadFileTaskEvt(&header, 0)), before + c.printed + after);
    }
}

TEST(TaskEvents, ScanSummaryByteForByte)
{
    // Each record owns the handle to the next one, and the rows come out in this order: 100, 128,
    // 600. Record 128 has zero roots and hidden entities and still gets its row, while 600 has no
    // known name and counts as unsupported.
    iges_scan_infoHandle list(new iges_scan_info(
        100, 12, 2, 3, 1,
        iges_scan_infoHandle(new iges_scan_info(
            128, 4, 0, 0, 0, iges_scan_infoHandle(new iges_scan_info(600, 2, 0, 2, 0))))));
    // Both options are static and shared with the other tests, so they are saved here and put back
    // at the end.
    const int unsupported = iges_options::get_ir_unsupported_entcount();
    const int inclusive = iges_options::get_ir_mask_inclusive();
    const struct {
        int inclusive;
        const char* mask;
    } masks[] = {{0, "Mask-Ex"}, {1, "Mask-In"}};
    // The mask option changes only the heading of the last column; the rows stay the same in both
    // passes.
    for (const auto& m : masks) {
        iges_options::set_ir_mask_inclusive(m.inclusive);
        EXPECT_EQ(describe(ZEMOEndIgesReadEntitiesTaskEvt(list, 0)),
                  std::string("-------------------------------File Scan Summary--------------------------------\n"
                              "\nEntity     No.Entity Type        Count    Support    Roots    Hidden    ") +
                      m.mask +
                      "\n\n"
                      "100  Circular Arc                  12       Supported    3         2       1\n"
                      "128  Rational B-Spline Surface     4        Supported    0         0       0\n"
                      "600  Unknown IGES Entity           2    Not Supported    2         0       0\n");
    }
    // One unsupported row, described in two passes, adds 2. The check is relative to the saved
    // value because other tests may have raised the counter before.
    EXPECT_EQ(iges_options::get_ir_unsupported_entcount(), unsupported + 2);
    iges_options::set_ir_unsupported_entcount(unsupported);
    iges_options::set_ir_mask_inclusive(inclusive);
}

TEST(TaskEvents, EndOfConversionCarriesTheDocumentAndTheWriteCounters)
{
    // The restore below goes by index, so the order of these four counters must match it.
    const int saved[] = {iges_options::iw_cmsbo, iges_options::iw_cface, iges_options::iw_ccurve, iges_options::iw_cpt};
    iges_options::iw_cmsbo = 2;
    iges_options::iw_cface = 5;
    iges_options::iw_ccurve = 7;
    iges_options::iw_cpt = 1;
    std::vector<std::string> described;
    std::vector<int> results;
    // The description is taken inside the handler, while the counters still hold the values set
    // above. The cast picks out the end-of-conversion events and gives access to their result.
    int token = ZEMOEventBus::GetEventBus().Subscribe([&](const ZEMOEvent& e) {
        if (const auto* end = dynamic_cast<const ZEMOEndConversionTaskEvent*>(&e)) {
            described.push_back(describe(e));
            results.push_back(end->GetResult().code());
        }
    });
    IGES_DocumentTag document(false, true);
    ZEMOEndIgesConversionTaskEvt::Fire(&document, 0);
    // A null document and a nonzero result must still produce an event.
    ZEMOEndIgesConversionTaskEvt::Fire(nullptr, 0x1000002);
    ZEMOEventBus::GetEventBus().Unsubscribe(token);
    // The counters are put back before the checks, which work only on the recorded strings and
    // codes.
    iges_options::iw_cmsbo = saved[0];
    iges_options::iw_cface = saved[1];
    iges_options::iw_ccurve = saved[2];
    iges_options::iw_cpt = saved[3];

    const std::string text = "Converted: 0 parts, 0 assemblies, 2 solids, 5 faces, 7 curves, 1 points\n";
    // The two texts are equal although the document and the result differ, since the numbers come
    // from the static counters: 2 solids, 5 faces, 7 curves and 1 point.
    EXPECT_EQ(described, (std::vector<std::string>{text, text}));
    EXPECT_EQ(results, (std::vector<int>{0, 0x1000002}));
    // The start of a conversion describes nothing.
    EXPECT_EQ(describe(ZEMOStartIgesConversionTaskEvt()), "");
}
