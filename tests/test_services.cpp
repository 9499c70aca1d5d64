// Services of the file core that the tags and the document call.
#include <gtest/gtest.h>

#include <string>

#include "iges_api_read.h"
#include "iges_api_write.h"
#include "iges_arc_100.h"
#include "iges_curve.h"
#include "iges_entity.h"
#include "iges_file_builder.h"
#include "iges_file_info.h"
#include "iges_genpoint.h"
#include "iges_options.h"
#include "iges_subfigdef_308.h"
#include "iges_subfiginst_408.h"
#include "iges_xform_124.h"
#include "temp_files.h"

namespace {

TEST(FileCoreServices, StartTextOfTheLastFileRead)
{
    // The start text is shared by the whole process, so text left by an earlier test would fail
    // the null check below.
    api_iges_close();
    EXPECT_EQ(api_get_iges_start_section(), nullptr);
    // Set before the read, so that the later check can tell whether reading a file overwrites it.
    api_define_iges_start_section("defined for writing");

    kiges_test::TempDir dir;
    kiges_test::IgesFileBuilder b;
    b.start("text of the file read");
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    const std::string path = b.write(dir, "start.igs");
    IGES_FILE_INFO header{};
    ASSERT_EQ(api_iges_read_header(ZEMOFilePath(path.c_str()), &header), 1);
    ASSERT_NE(api_get_iges_start_section(), nullptr);
    // The text as the Start lines hold it (columns 1 to 72).
    EXPECT_EQ(std::string(api_get_iges_start_section()).rfind("text of the file read   ", 0), 0u);

    // The defined text is a different one and stays.
    char* defined = nullptr;
    // This overload hands back the text defined for writing; the one without arguments returns the
    // text of the file last read.
    api_get_iges_start_section(&defined);
    EXPECT_STREQ(defined, "defined for writing");

    api_iges_close();
    EXPECT_EQ(api_get_iges_start_section(), nullptr);
    // Closing drops only the text that was read, so the defined one is reset here to keep it out
    // of later tests.
    api_define_iges_start_section(nullptr);
}

TEST(FileCoreServices, PointTransformedThroughAHandle)
{
    // A quarter turn about z with the translation (1, 2, 3) in the fourth column: (1, 0, 0) turns
    // to (0, 1, 0) and then moves to (1, 3, 3).
    const double rows[3][4] = {{0, -1, 0, 1}, {1, 0, 0, 2}, {0, 0, 1, 3}};
    iges_xform_124Handle turn(new iges_xform_124(rows));
    iges_genpoint3 p(1, 0, 0);
    p.apply(turn);
    EXPECT_NEAR(p.x(), 1.0, 1e-15);
    EXPECT_NEAR(p.y(), 3.0, 1e-15);
    EXPECT_NEAR(p.z(), 3.0, 1e-15);
    p.apply(iges_xform_124Handle()); // none: unchanged
    EXPECT_NEAR(p.y(), 3.0, 1e-15);
}

TEST(FileCoreServices, TypedHandleAsAViewOfAnotherHandle)
{
    iges_entityHandle entity(new iges_arc_100(iges_genpoint2(0, 0), 0.0, 2.0, iges_xform_124Handle()));
    iges_curveHandle curve(entity);
    iges_arc_100Handle arc(curve);
    EXPECT_EQ(static_cast<iges_entity*>(arc), entity.get());
    // The handles entity, curve and arc share one object, and each typed view adds its own
    // reference.
    EXPECT_EQ(entity->GetReferenceCount(), 3);
    // Converting an empty handle gives an empty handle.
    EXPECT_FALSE(iges_arc_100Handle(iges_curveHandle()).IsValid());
}

TEST(StructureServices, InstanceUnitChangeByHandle)
{
    iges_subfigdef_308Handle definition(new iges_subfigdef_308());
    iges_subfiginst_408 instance(definition, 1.0, 2.0, 3.0, 1.0);
    instance.applyUnit(iges_xform_124Handle()); // none: unchanged
    EXPECT_DOUBLE_EQ(instance.get_x(), 1.0);

    const double rows[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // The rows are the identity, so the scale alone changes the position: 1, 2 and 3 times 25.4
    // give 25.4, 50.8 and 76.2.
    iges_xform_124Handle unit(new iges_xform_124(rows));
    unit->setScale(25.4);
    instance.applyUnit(unit);
    EXPECT_DOUBLE_EQ(instance.get_x(), 25.4);
    EXPECT_DOUBLE_EQ(instance.get_y(), 50.8);
    EXPECT_DOUBLE_EQ(instance.get_z(), 76.2);
    // The unit goes into the position only; the instance's own scale factor stays as constructed.
    EXPECT_DOUBLE_EQ(instance.get_scale(), 1.0);
    EXPECT_DOUBLE_EQ(unit->getScale(), 25.4); // the caller's matrix is not changed
}

} // namespace
