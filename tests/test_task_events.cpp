// Task events sent to the host around the header read and the entity scan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IGES_TaskEvents.h"
#include "iges_file_info.h"
#include "iges_options.h"

namespace {

std::string describe(const ZEMOEvent& event)
{
    ZEMOStringOutputStream out;
    event.GetFormattedDescription(&out);
    return out.text();
}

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
    int token = ZEMOEventBus::GetEventBus().Subscribe([&](const ZEMOEvent& e) { kinds.push_back(e.GetKind()); });
    IGES_FILE_INFO header;
    iges_setDefaultFileInfo(header);
    ZEMOStartIgesReadFileTaskEvt::Fire();
    ZEMOEndIgesReadFileTaskEvt::Fire(&header, 0);
    ZEMOStartIgesReadEntitiesTaskEvt::Fire();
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
        ASSERT_EQ(text.size(), 17u);
        EXPECT_EQ(text[0], "----------------------------File Header Information-----------------------------");
        EXPECT_EQ(text[10], c.printed);
        EXPECT_EQ(text[7], "Units                  :  Unspecified");
    }
}

TEST(TaskEvents, ScanSummaryDescriptionCountsUnsupportedTypesEachTime)
{
    EXPECT_EQ(describe(ZEMOEndIgesReadEntitiesTaskEvt(iges_scan_infoHandle(), 0)), "");

    iges_scan_infoHandle list(new iges_scan_info(110, 4, 0, 4, 0, iges_scan_infoHandle(new iges_scan_info(212, 2, 1, 2, 0))));
    ZEMOEndIgesReadEntitiesTaskEvt event(list, 0);
    iges_options::set_ir_unsupported_entcount(0);
    iges_options::set_ir_mask_inclusive(0);
    std::vector<std::string> text = lines(describe(event));
    ASSERT_EQ(text.size(), 6u);
    EXPECT_EQ(text[2], "Entity     No.Entity Type        Count    Support    Roots    Hidden    Mask-Ex");
    EXPECT_EQ(text[4], "110  Line                          4        Supported    4         0       0");
    EXPECT_EQ(text[5], "212  General Note                  2    Not Supported    2         1       0");
    EXPECT_EQ(iges_options::get_ir_unsupported_entcount(), 1);
    describe(event);
    EXPECT_EQ(iges_options::get_ir_unsupported_entcount(), 2);
}

} // namespace
