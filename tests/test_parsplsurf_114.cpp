// Parametric spline surface 114: reading (orders from CTYPE, breakpoints, the coefficient
// layout and its local form, counts checked against the record, refusals, damaged records,
// abort), the patch accessors, the exchange of directions, transformation, copies, writing
// (the golden text, zero-width patches, inconsistent arrays) and the read-write-read round trip.
#include "iges_parsplsurf_114.h"

#include "curve_fixture.h"
#include "entity_fixture.h"
#include "surface_fixture.h"
#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_scan.h"
#include "iges_xform_124.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::bounds;
using kiges_test::matrix;

// Seventeen significant digits let a double survive the trip through text unchanged. A whole
// number comes out without a decimal point ("2"), so a caller that needs the written form "2." has
// to add the point itself.
std::string num(double v)
{
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

/// The file's coefficient q (power s^(q mod 4) t^(q div 4)) of component c of patch (i, j) in
/// the records these tests build: small distinct integers.
double fileValue(int i, int j, int c, int q)
{
    // A patch takes 48 values, 16 for each component, and a step in i is worth ten patches, so
    // values stay distinct as long as j is below 10. Patch (1, 0), component 0, q 0 gives 1 + 48 *
    // 10 = 481.
    return 1 + q + 16 * c + 48 * (j + 10 * i);
}

/// The parameters of a 114 record, one token each, token 0 being the type number: CTYPE, PTYPE
/// 0, M, N, the breakpoints, then for each row its N blocks of fileValue, one artificial block
/// of 999 and, with `finalRow`, N + 1 artificial blocks after the last row.
std::vector<std::string> tokens(int ctype, int m, int n, const std::vector<double>& tu,
                                const std::vector<double>& tv, bool finalRow = false)
{
    // These five tokens put the first breakpoint at index 5. The caller must pass M + 1 values in
    // tu and N + 1 in tv, since the lengths are not checked here and every later index depends on
    // them.
    std::vector<std::string> t = {"114", std::to_string(ctype), "0", std::to_string(m),
                                  std::to_string(n)};
    for (double b : tu)
        t.push_back(num(b));
    for (double b : tv)
        t.push_back(num(b));
    // Real block (i, j) starts at token 7 + M + N + 48 * (i * (N + 1) + j). The N + 1 counts the
    // artificial block that closes each row, which a reader has to step over to reach the next
    // row.
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j)
            for (int c = 0; c < 3; ++c)
                for (int q = 0; q < 16; ++q)
                    t.push_back(num(fileValue(i, j, c, q)));
        for (int k = 0; k < 48; ++k)
            t.push_back("999.");
    }
    // This row exists only with at least one real row before it. For M = N = 2 it adds 3 * 48 =
    // 144 tokens.
    if (finalRow && m > 0)
        for (int k = 0; k < 48 * (n + 1); ++k)
            t.push_back("999.");
    return t;
}

/// The record text of the tokens, without the last `drop` tokens.
std::string record(const std::vector<std::string>& t, std::size_t drop = 0)
{
    std::string text;
    // Adding drop to k, rather than subtracting it from the unsigned size, avoids wrap-around when
    // drop exceeds the token count; the result is then just ";".
    for (std::size_t k = 0; k + drop < t.size(); ++k)
        text += (k == 0 ? "" : ",") + t[k];
    return text + ";";
}

/// Every stored coefficient of a surface read from tokens() is the file value times
/// Ds^m Dt^k of its patch.
void expectLocalCoefficients(const iges_parsplsurf_114& s)
{
    // A surface without segments in one direction has no patches, so the loops do nothing and the
    // check passes for it.
    for (int i = 0; i < s.count_s(); ++i) {
        for (int j = 0; j < s.count_t(); ++j) {
            const int p = s.patch_id(i, j);
            const double ds = s.param_s(i + 1) - s.param_s(i);
            const double dt = s.param_t(j + 1) - s.param_t(j);
            for (int q = 0; q < 16; ++q) {
                // The file's powers run over s measured from the patch start, while the surface
                // holds them for a local parameter from 0 to 1. With Ds = 1.5 the coefficient of
                // s^2 is multiplied by 2.25. In a patch of zero width pow(0, 0) is 1, so the
                // constant term stays and the higher powers become 0.
                const double f = std::pow(ds, q % 4) * std::pow(dt, q / 4);
                SCOPED_TRACE("patch " + std::to_string(p) + " position " + std::to_string(q));
                // The comparison allows a few units in the last place, because the widths are
                // powered and multiplied in floating point and the order of operations may differ
                // from the reader's.
                EXPECT_DOUBLE_EQ(s.x_coeff(p, q), fileValue(i, j, 0, q) * f);
                EXPECT_DOUBLE_EQ(s.y_coeff(p, q), fileValue(i, j, 1, q) * f);
                EXPECT_DOUBLE_EQ(s.z_coeff(p, q), fileValue(i, j, 2, q) * f);
            }
        }
    }
}

// ---- Reading ---------------------------------------------------------------------------------

struct ReadCase {
    // One record and what reading it must give. In the refused cases m, n and order are
    // placeholders, since the loop moves on before looking at them.
    const char* name;
    std::string record;
    bool valid;
    int m, n;
    int order; // of every patch
};

TEST(ParSplSurf114, ReadsOrdersBreakpointsAndCoefficients)
{
    // CTYPE 1 gives order 2, CTYPE 2 order 3, and 3, 4, 6 or an empty field order 4. The 2 by 2
    // record has 11 + 6 * 48 = 299 tokens; its last real coefficient is token 250, so dropping 48
    // tokens is accepted and dropping 49 is refused. The huge counts make M + 1 or M * N exceed 32
    // bits, so the check against the record length must be done in a wider type, before the arrays
    // are sized.
    const ReadCase cases[] = {
        {"bicubic patch", record(tokens(3, 1, 1, {0, 2}, {0, 1})), true, 1, 1, 4},
        {"linear", record(tokens(1, 1, 1, {0, 1}, {0, 1})), true, 1, 1, 2},
        {"quadratic", record(tokens(2, 1, 1, {0, 1}, {0, 1})), true, 1, 1, 3},
        {"Wilson-Fowler", record(tokens(4, 1, 1, {0, 1}, {0, 1})), true, 1, 1, 4},
        {"B-spline", record(tokens(6, 1, 1, {0, 1}, {0, 1})), true, 1, 1, 4},
        {"2 by 3 over uneven breakpoints",
         record(tokens(3, 2, 3, {-1, 0.5, 4}, {0, 0.25, 3, 3.5})), true, 2, 3, 4},
        {"full layout with the last artificial row",
         record(tokens(3, 2, 2, {0, 1, 2}, {0, 1, 2}, true)), true, 2, 2, 4},
        {"without the artificial block of the last row",
         record(tokens(3, 2, 2, {0, 1, 2}, {0, 1, 2}), 48), true, 2, 2, 4},
        {"equal breakpoints", record(tokens(3, 2, 1, {0, 0, 1}, {0, 1})), true, 2, 1, 4},
        {"no segments in s", "114,3,0,0,1,5.,0.,1.;", true, 0, 1, 0},
        {"no segments in t", "114,3,0,2,0,0.,1.,2.,7.;", true, 2, 0, 0},
        {"empty CTYPE reads as 0 (cubic)", "114,,0,0,0,1.,2.;", true, 0, 0, 0},
        // Refusals.
        {"decreasing s breakpoint", record(tokens(3, 2, 1, {0, 1, 0.5}, {0, 1})), false, 0, 0, 0},
        {"decreasing t breakpoint", record(tokens(3, 1, 2, {0, 1}, {0, 2, 1})), false, 0, 0, 0},
        {"CTYPE not an integer", "114,X,0,0,0,1.,2.;", false, 0, 0, 0},
        {"M missing", "114,3,0;", false, 0, 0, 0},
        {"N not an integer", "114,3,0,1,N,0.,1.,0.,1.;", false, 0, 0, 0},
        {"negative M", "114,3,0,-1,1,0.,0.,1.;", false, 0, 0, 0},
        {"negative N", "114,3,0,1,-2,0.,1.,0.;", false, 0, 0, 0},
        {"M beyond the record", "114,3,0,2147483647,0,0.,1.;", false, 0, 0, 0},
        {"M N beyond the record (64-bit product)", "114,3,0,100000,100000,0.,1.;", false, 0, 0,
         0},
        {"largest counts", "114,3,0,2147483647,2147483647,0.;", false, 0, 0, 0},
        {"breakpoint missing", "114,3,0,2,0,0.,1.;", false, 0, 0, 0},
        {"breakpoint not a number", "114,3,0,1,0,0.,ABC,5.;", false, 0, 0, 0},
        {"last real coefficient missing",
         record(tokens(3, 2, 2, {0, 1, 2}, {0, 1, 2}), 49), false, 0, 0, 0},
        {"coefficient not a number", [] {
             // With one patch the coefficients start at token 9, so token 20 is the X coefficient
             // at position 11, well inside the real block. A bad token in an artificial block
             // would not test the same thing.
             std::vector<std::string> t = tokens(3, 1, 1, {0, 1}, {0, 1});
             t[20] = "X";
             return record(t);
         }(),
         false, 0, 0, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        // The matrix goes in first so that its directory entry is 1, the number the surface's
        // entry refers to below.
        b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
        const int de = b.entity(Entity(114, c.record).transformation(1));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        iges_parsplsurf_114 s(de, file.scan());
        EXPECT_EQ(s.is_Valid(), c.valid);
        // A directory entry takes two lines, so DE 3 is entry (3 - 1) / 2 = 1. A refused record
        // must stay unmarked, and the surface must not keep the transformation its entry names.
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        EXPECT_EQ(s.get_xform().IsValid(), c.valid);
        if (!c.valid)
            continue;
        // Starting at -1 makes a get_nseg that leaves its arguments alone fail, even in the cases
        // that expect 0.
        int m = -1;
        int n = -1;
        s.get_nseg(m, n);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(n, c.n);
        int maxS = 0;
        int maxT = 0;
        s.max_order(maxS, maxT);
        // max_order answers 4 in both directions for every valid case here, the linear one and
        // those without patches included. max_order_s and max_order_t follow the patches instead:
        // 2 for CTYPE 1, and 0 where there is no patch.
        EXPECT_EQ(maxS, 4);
        EXPECT_EQ(maxT, 4);
        EXPECT_EQ(s.max_order_s(), c.order);
        EXPECT_EQ(s.max_order_t(), c.order);
        for (int p = 0; p < m * n; ++p) {
            EXPECT_EQ(s.order_s(p), c.order);
            EXPECT_EQ(s.order_t(p), c.order);
        }
        expectLocalCoefficients(s);
    }
}

TEST(ParSplSurf114, CoefficientLayoutAndLocalForm)
{
    // M = 2, N = 1: each row holds one real and one artificial block, so the X coefficients of
    // patch 1 = (1, 0) start at parameter 7 + 2 + 1 + 96 = 106.
    const std::vector<std::string> t = tokens(3, 2, 1, {0, 1, 2}, {0, 1});
    // This checks the test's own token layout before the reader is involved, so a mistake in
    // tokens() is not taken for a reader fault. The expected value is 481.
    ASSERT_EQ(t[106], num(fileValue(1, 0, 0, 0)));
    IgesFileBuilder b;
    const int de = b.entity(114, record(t));
    ScannedFixture file(b);
    iges_parsplsurf_114 s(de, file.scan());
    ASSERT_TRUE(s.is_Valid());
    EXPECT_EQ(s.patch_id(1, 0), 1);
    EXPECT_EQ(s.x_coeff(1, 0), fileValue(1, 0, 0, 0));

    // TU = (0, 2): the coefficient of s, 3 in the file, is held as 6 for the local parameter.
    IgesFileBuilder b2;
    std::vector<std::string> t2 = tokens(3, 1, 1, {0, 2}, {0, 1});
    // One patch has 5 + 2 + 2 = 9 tokens before its coefficients, so token 10 is position 1, the
    // coefficient of s. Since s = 2 u for the local parameter u, 3 s becomes 6 u.
    t2[10] = "3.";
    const int de2 = b2.entity(114, record(t2));
    ScannedFixture file2(b2);
    iges_parsplsurf_114 s2(de2, file2.scan());
    ASSERT_TRUE(s2.is_Valid());
    EXPECT_EQ(s2.x_coeff(0, 1), 6.0);
    EXPECT_EQ(s2.x_coeff(0, 0), fileValue(0, 0, 0, 0));
    // The box lists the s range first and then the t range, in the file's parameters and not in
    // the local ones.
    EXPECT_EQ(bounds(s2), (std::vector<double>{0, 2, 0, 1}));
}

TEST(ParSplSurf114, DamagedRecordsAndAbort)
{
    const std::string good = record(tokens(3, 1, 1, {0, 1}, {0, 1}));
    IgesFileBuilder b;
    const int de = b.entity(114, good);
    // The record itself is good; only its parameter data pointer leads past the end of the
    // section, so the refusal must come from following the pointer.
    const int beyond = b.entity(Entity(114, good).pd_pointer(9999));
    // This record has no closing semicolon and stops after two of the 48 coefficients that one
    // patch needs.
    const int open = b.entity(114, "114,3,0,1,1,0.,1.,0.,1.,1.,2.");
    ScannedFixture file(b);
    for (int damaged : {beyond, open}) {
        SCOPED_TRACE(damaged);
        iges_parsplsurf_114 s(damaged, file.scan());
        EXPECT_FALSE(s.is_Valid());
    }

    // The reset before the callback clears what an earlier test may have left, and the one after
    // the read keeps the abort from reaching later tests. It comes before the expectations, so a
    // failing one cannot skip it.
    iges_testing_resetAbort();
    iges_set_callback_function([] { return 1; });
    iges_parsplsurf_114 aborted(de, file.scan());
    iges_testing_resetAbort();
    EXPECT_FALSE(aborted.is_Valid());
    EXPECT_EQ(aborted.count_s(), 0);
    // The record at de is good, so only the abort can have stopped the read. The entry stays
    // unprocessed and the surface has no segments, rather than being half filled.
    EXPECT_EQ(file.scan().is_processed((de - 1) / 2), 0);
}

// ---- Accessors -------------------------------------------------------------------------------

TEST(ParSplSurf114, PatchLookupAndParameters)
{
    iges_parsplsurf_114 s;
    // The counts must be set before the breakpoints, because a breakpoint index outside the
    // current counts is ignored.
    s.set_nseg(2, 3);
    const double tu[] = {0, 1, 2};
    const double tv[] = {0, 1, 2, 3};
    for (int k = 0; k < 3; ++k)
        s.set_param_s(k, tu[k]);
    for (int k = 0; k < 4; ++k)
        s.set_param_t(k, tv[k]);

    struct LookupCase {
        double s, t;
        int patch;
    };
    // The patch number is i * 3 + j. A breakpoint belongs to the segment that starts there, so
    // (1.0, 1.0) is patch (1, 1) = 4. Parameters outside the range go to the nearest end segment:
    // s = 2.5 stays in row 1 and s = -1 in row 0. The very end (2, 3) is in the last patch, 5.
    const LookupCase lookups[] = {
        {1.5, 0.5, 3}, {2.5, 0.5, 3}, {0.0, 0.0, 0}, {0.5, 2.5, 2},
        {1.0, 1.0, 4}, {2.0, 3.0, 5}, {-1.0, -1.0, 0}, {-1.0, 1.5, 1},
    };
    for (const LookupCase& c : lookups) {
        SCOPED_TRACE(std::to_string(c.s) + ", " + std::to_string(c.t));
        EXPECT_EQ(s.patch_id(c.s, c.t), c.patch);
    }
    // Integer arguments choose the overload that takes segment indices, and not the lookup by
    // parameter values tested above.
    EXPECT_EQ(s.patch_id(1, 2), 5);

    // Patch 5 = (1, 2): s from 1 to 2, t from 2 to 3.
    EXPECT_EQ(s.start_par_s(5), 1.0);
    EXPECT_EQ(s.end_par_s(5), 2.0);
    EXPECT_EQ(s.start_par_t(5), 2.0);
    EXPECT_EQ(s.end_par_t(5), 3.0);
    double gs = 0;
    double gt = 0;
    // The global value is the patch start plus the local value times the width: 1 + 0.25 * 1 =
    // 1.25 in s and 2 + 0.5 * 1 = 2.5 in t. get_loc_param below has to undo exactly this.
    s.get_glob_param(5, 0.25, 0.5, gs, gt);
    EXPECT_EQ(gs, 1.25);
    EXPECT_EQ(gt, 2.5);
    double ls = 0;
    double lt = 0;
    s.get_loc_param(5, 1.25, 2.5, ls, lt);
    EXPECT_EQ(ls, 0.25);
    EXPECT_EQ(lt, 0.5);

    // Patches and indices the surface does not hold answer 0 and take nothing.
    for (int p : {-1, 6, 1000}) {
        // Six is the first number past the last patch of a 2 by 3 surface, so it catches a bound
        // that is off by one; -1 and 1000 cover the far sides.
        SCOPED_TRACE(p);
        EXPECT_EQ(s.start_par_s(p), 0.0);
        EXPECT_EQ(s.end_par_t(p), 0.0);
        EXPECT_EQ(s.order_s(p), 0);
        EXPECT_EQ(s.x_coeff(p, 0), 0.0);
        s.set_x_coeff(p, 0, 5.0);
        s.set_ord_s(p, 4);
        s.set_start_par_s(p, 9.0);
        // gs and gt still hold 1.25 and 2.5 when the loop starts, so the zeros show that the call
        // writes its outputs for a bad patch instead of leaving old values.
        s.get_glob_param(p, 0.5, 0.5, gs, gt);
        EXPECT_EQ(gs, 0.0);
        EXPECT_EQ(gt, 0.0);
    }
    EXPECT_EQ(s.param_s(-1), 0.0);
    EXPECT_EQ(s.param_t(4), 0.0);
    s.set_param_s(7, 1.0);

    // A patch of zero width gives local parameter 0 in that direction, not a division by 0.
    s.set_param_s(1, 0.0);
    s.get_loc_param(0, 0.0, 0.5, ls, lt);
    EXPECT_EQ(ls, 0.0);
    EXPECT_EQ(lt, 0.5);

    // Coefficients need a store: set_max_ord_t gives 3 M N S T zeros.
    EXPECT_EQ(s.x_coeff(0, 0), 0.0);
    // The s order has to be set first, as the store is sized when the t order arrives: 3 * 2 * 3 *
    // 4 * 4 = 288 values here.
    s.set_max_ord_s(4);
    s.set_max_ord_t(4);
    s.set_y_coeff(5, 15, 7.0);
    EXPECT_EQ(s.y_coeff(5, 15), 7.0);
    // Position 15 is the last of the 16 in a patch. Position 16 must give 0 and not run on into a
    // neighbouring patch or component.
    EXPECT_EQ(s.y_coeff(5, 16), 0.0);
    EXPECT_EQ(s.z_coeff(5, 15), 0.0);

    // Negative counts are taken as 0.
    iges_parsplsurf_114 none;
    none.set_nseg(-3, -4);
    EXPECT_EQ(none.count_s(), 0);
    EXPECT_EQ(none.count_t(), 0);
    // Without patches the lookup still answers 0, which is then not the number of an existing
    // patch. A caller has to look at the counts before using it.
    EXPECT_EQ(none.patch_id(0.5, 0.5), 0);
    EXPECT_EQ(bounds(none), (std::vector<double>{0, 0, 0, 0}));
    iges_parsplsurf_114 empty;
    EXPECT_EQ(bounds(empty), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(empty.max_order_s(), 0);
}

TEST(ParSplSurf114, NegateExchangesTheDirections)
{
    IgesFileBuilder b;
    const int de = b.entity(114, record(tokens(2, 2, 1, {0, 1, 3}, {5, 6})));
    ScannedFixture file(b);
    iges_parsplsurf_114 s(de, file.scan());
    ASSERT_TRUE(s.is_Valid());
    // Reading gives both patches order 3 in both directions, which an exchange would not show.
    // Different orders on patch 1 make it visible, while patch 0 keeps 3 and 3.
    s.set_ord_s(1, 2);
    s.set_ord_t(1, 4);
    // negate changes the surface in place, so the comparison needs a copy taken beforehand.
    iges_parsplsurf_114 before(s);

    EXPECT_TRUE(s.negate());
    int m = 0;
    int n = 0;
    s.get_nseg(m, n);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(bounds(s), (std::vector<double>{5, 6, 0, 3}));
    EXPECT_EQ(s.param_t(1), 1.0);
    // Old patch (1, 0) is new patch (0, 1) = 1; s^m t^k moves to s^k t^m.
    for (int q = 0; q < 16; ++q) {
        // The power of s is q mod 4 and that of t is q div 4. Position 6 is s^2 t and moves to 4 *
        // 2 + 1 = 9, which is s t^2; positions such as 0 and 5, with equal powers, stay where they
        // are.
        const int swapped = 4 * (q % 4) + q / 4;
        SCOPED_TRACE(q);
        EXPECT_EQ(s.x_coeff(1, swapped), before.x_coeff(1, q));
        EXPECT_EQ(s.z_coeff(0, swapped), before.z_coeff(0, q));
    }
    EXPECT_EQ(s.order_s(1), 4);
    EXPECT_EQ(s.order_t(1), 2);
    EXPECT_EQ(s.order_s(0), 3);

    // Twice gives the surface back.
    s.negate();
    for (int p = 0; p < 2; ++p)
        for (int q = 0; q < 16; ++q)
            EXPECT_EQ(s.y_coeff(p, q), before.y_coeff(p, q));
    EXPECT_EQ(bounds(s), bounds(before));
}

// ---- Transformation and copies ---------------------------------------------------------------

TEST(ParSplSurf114, ApplyComposesWithTheScale)
{
    IgesFileBuilder b;
    const int de = b.entity(114, record(tokens(3, 1, 1, {0, 1}, {0, 1})));
    ScannedFixture file(b);
    iges_parsplsurf_114 s(de, file.scan());
    ASSERT_TRUE(s.is_Valid());
    const double x0 = s.x_coeff(0, 0);

    // The twelve numbers are three rows of a rotation followed by its translation, so the 5 is the
    // shift in x, element (0, 3). The scale is passed separately.
    const iges_xform_124Handle first = matrix({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0);
    s.apply(*first);
    ASSERT_TRUE(s.get_xform().IsValid());
    // The surface must hold a transformation of its own. If it took the caller's object, the
    // second apply could change the matrix the caller still holds.
    EXPECT_NE(s.get_xform().get(), first.get());
    EXPECT_EQ(s.get_xform()->getScale(), 2.0);
    EXPECT_EQ(s.get_xform()->getElement(0, 3), 5.0);

    // The new transformation acts after the one already held: the scales multiply to 3 * 2 = 6,
    // and the old shift is scaled before the new one is added, 3 * 5 + 1 = 16. The opposite order
    // would give 2 * 1 + 5 = 7.
    s.apply(*matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, 3.0));
    EXPECT_EQ(s.get_xform()->getScale(), 6.0);
    EXPECT_EQ(s.get_xform()->getElement(0, 3), 16.0);
    // The coefficients stay as read; apply only changes the transformation kept beside them.
    EXPECT_EQ(s.x_coeff(0, 0), x0);
}

TEST(ParSplSurf114, CopiesOwnTheirArrays)
{
    IgesFileBuilder b;
    b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    const int de = b.entity(Entity(114, record(tokens(3, 2, 2, {0, 1, 2}, {0, 1, 2}))).transformation(1));
    ScannedFixture file(b);
    iges_parsplsurf_114 s(de, file.scan());
    ASSERT_TRUE(s.is_Valid());

    iges_entityHandle handle = s.copy();
    // copy() returns a handle to the base entity, so the type has to be recovered by a cast. The
    // raw pointer is good only while handle lives.
    auto* copy = dynamic_cast<iges_parsplsurf_114*>(handle.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_Valid());
    EXPECT_EQ(copy->DE_line(), s.DE_line());
    // The transformation is shared between the original and the copy, unlike the arrays checked
    // below.
    EXPECT_EQ(copy->get_xform().get(), s.get_xform().get());
    // One write goes to each kind of array: a coefficient of patch 3 = (1, 1), a breakpoint and a
    // patch order. An array shared by mistake would show in the original.
    copy->set_x_coeff(3, 0, -1.0);
    copy->set_param_s(0, -5.0);
    copy->set_ord_t(2, 1);
    EXPECT_EQ(s.x_coeff(3, 0), fileValue(1, 1, 0, 0));
    EXPECT_EQ(s.param_s(0), 0.0);
    EXPECT_EQ(s.order_t(2), 4);
    EXPECT_FALSE(iges_parsplsurf_114().is_Valid());
}

// ---- Writing ---------------------------------------------------------------------------------

/// The record text the writer gives for tokens(ctype, 1, 1, ...) read back: CTYPE as written,
/// PTYPE 0, the values, the artificial block after the row and the last row of two blocks, all
/// zeros.
std::string writtenRecord(int writtenCType, const std::vector<double>& tu,
                          const std::vector<double>& tv)
{
    // The point is appended to what num() prints, so this works for whole numbers only; 0.5 would
    // become "0.5.". The breakpoints passed in must therefore be integers.
    std::string text = "114," + std::to_string(writtenCType) + ",0,1,1";
    for (double v : tu)
        text += "," + num(v) + ".";
    for (double v : tv)
        text += "," + num(v) + ".";
    for (int c = 0; c < 3; ++c)
        for (int q = 0; q < 16; ++q)
            text += "," + num(fileValue(0, 0, c, q)) + ".";
    // The three blocks are one to close the single row and N + 1 = 2 for the last row. With the
    // real block they make (M + 1) * (N + 1) = 4 blocks of 48.
    for (int k = 0; k < 3 * 48; ++k)
        text += ",0.";
    return text + ";";
}

TEST(ParSplSurf114, WritesTheFileForm)
{
    struct WriteCase {
        const char* name;
        int ctype;
        int written;
    };
    // The written CTYPE follows the order of the patches: 2 gives 1, 3 gives 2 and 4 gives 3.
    // CTYPE 4 and 6 both read as order 4, so they come back as 3.
    const WriteCase cases[] = {
        {"cubic", 3, 3}, {"linear", 1, 1}, {"quadratic", 2, 2}, {"B-spline as cubic", 6, 3},
        {"Wilson-Fowler as cubic", 4, 3},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        // Widths of 2 in s and 3 in t make the writer undo the local form. The coefficient of t is
        // 5 in the file, is held as 15 and must be written as 5 again.
        const int de = b.entity(114, record(tokens(c.ctype, 1, 1, {0, 2}, {1, 4})));
        ScannedFixture file(b);
        iges_parsplsurf_114 s(de, file.scan());
        ASSERT_TRUE(s.is_Valid());
        EntityWriteSession session;
        EXPECT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
        EXPECT_EQ(session.pdData(), writtenRecord(c.written, {0, 2}, {1, 4}));
        EXPECT_EQ(s.DE_line(), 1);
        // Writing the same surface again in one session succeeds but adds nothing: the directory
        // still has the two lines of a single entry.
        EXPECT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
        EXPECT_EQ(session.deLines().size(), 2u);
    }
}

TEST(ParSplSurf114, RoundTripsThroughTheWriter)
{
    struct TripCase {
        const char* name;
        std::string record;
    };
    const TripCase cases[] = {
        {"2 by 3", record(tokens(3, 2, 3, {-1, 0.5, 4}, {0, 0.25, 3, 3.5}))},
        {"linear 3 by 1", record(tokens(1, 3, 1, {0, 1, 2, 3}, {0, 10}))},
        {"no segments in s", "114,3,0,0,2,5.,0.,1.,2.;"},
        {"no segments in t", "114,3,0,2,0,0.,1.,2.,7.;"},
    };
    for (const TripCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int de = b.entity(114, c.record);
        ScannedFixture file(b);
        iges_parsplsurf_114 first(de, file.scan());
        ASSERT_TRUE(first.is_Valid());
        EntityWriteSession session;
        ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
        // Without patches there must be no artificial blocks either. Neither of these two records
        // has three zeros in a row among its breakpoints, so such a run could only come from
        // filler.
        if (first.count_s() == 0 || first.count_t() == 0) {
            EXPECT_EQ(session.pdData().find("0.,0.,0."), std::string::npos);
        }
        // The second surface is read from the whole text of the written file, at the DE line the
        // write gave to the first.
        ScannedFixture again(session.fileText());
        iges_parsplsurf_114 second(first.DE_line(), again.scan());
        ASSERT_TRUE(second.is_Valid());
        EXPECT_EQ(second.count_s(), first.count_s());
        EXPECT_EQ(second.count_t(), first.count_t());
        EXPECT_EQ(bounds(second), bounds(first));
        for (int k = 0; k <= first.count_s(); ++k)
            EXPECT_EQ(second.param_s(k), first.param_s(k));
        for (int k = 0; k <= first.count_t(); ++k)
            EXPECT_EQ(second.param_t(k), first.param_t(k));
        for (int p = 0; p < first.count_s() * first.count_t(); ++p) {
            EXPECT_EQ(second.order_s(p), first.order_s(p));
            EXPECT_EQ(second.order_t(p), first.order_t(p));
            for (int q = 0; q < 16; ++q) {
                // The writer divides by powers of the widths and the reader multiplies by them
                // again, so the last bits may differ. The breakpoints above are not rescaled and
                // are compared exactly.
                EXPECT_DOUBLE_EQ(second.x_coeff(p, q), first.x_coeff(p, q));
                EXPECT_DOUBLE_EQ(second.y_coeff(p, q), first.y_coeff(p, q));
                EXPECT_DOUBLE_EQ(second.z_coeff(p, q), first.z_coeff(p, q));
            }
        }
    }
}

TEST(ParSplSurf114, ZeroWidthPatchesWriteFiniteValues)
{
    // TU = (0, 0, 1): patch 0 has no width in s; its powers of s are held and written as 0.
    IgesFileBuilder b;
    const int de = b.entity(114, record(tokens(3, 2, 1, {0, 0, 1}, {2, 2})));
    ScannedFixture file(b);
    iges_parsplsurf_114 s(de, file.scan());
    ASSERT_TRUE(s.is_Valid());
    EntityWriteSession session;
    ASSERT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
    const std::string text = session.pdData();
    // Returning to the file form divides by powers of the width, so a width of 0 would give nan
    // from 0 / 0 or inf from a nonzero value.
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);

    ScannedFixture again(session.fileText());
    iges_parsplsurf_114 back(s.DE_line(), again.scan());
    ASSERT_TRUE(back.is_Valid());
    // No patch has width in t, patch 0 none in s either: what survives is the constant term
    // of patch 0 and the pure powers of s of patch 1 (whose width in s is 1).
    for (int p = 0; p < 2; ++p) {
        for (int q = 0; q < 16; ++q) {
            SCOPED_TRACE(std::to_string(p) + " " + std::to_string(q));
            // Patch 1 keeps positions 0 to 3 because Ds = 1 and t has power 0 there; position 2,
            // for instance, stays 483. From position 4 on the factor Dt = 0 clears the value.
            const bool kept = q == 0 || (p == 1 && q < 4);
            EXPECT_EQ(back.x_coeff(p, q), kept ? fileValue(p, 0, 0, q) : 0.0);
        }
    }
}

TEST(ParSplSurf114, WriterRefusals)
{
    // Built by hand in the documented order: counts, s order, then t order.
    iges_parsplsurf_114 good;
    good.set_nseg(1, 1);
    // The largest orders have to be set before the coefficient, since setting them is what makes
    // the store.
    good.set_max_ord_s(4);
    good.set_max_ord_t(4);
    good.set_param_s(1, 1.0);
    good.set_param_t(1, 1.0);
    good.set_ord_s(0, 4);
    good.set_ord_t(0, 4);
    good.set_x_coeff(0, 5, 2.0);
    // The writer turns down a surface that is not marked valid, and this one was not filled by a
    // read that would have marked it.
    good.setValidity(true);

    struct RefusalCase {
        const char* name;
        std::function<void(iges_parsplsurf_114&)> build;
    };
    // Each case spoils a fresh copy of the good surface in one way. Going to two patches, for
    // example, needs 2 * 48 = 96 coefficients where the store was made for 48, so a writer that
    // skipped the check would read past the end.
    const RefusalCase cases[] = {
        {"not valid", [](iges_parsplsurf_114& s) { s.setValidity(false); }},
        {"store made before the counts grew", [](iges_parsplsurf_114& s) { s.set_nseg(2, 1); }},
        {"s count changed without new patch orders",
         [](iges_parsplsurf_114& s) { s.set_nseg_s(3); }},
        {"order beyond cubic",
         [](iges_parsplsurf_114& s) {
             s.set_max_ord_s(5);
             s.set_max_ord_t(4);
         }},
        {"order 0", [](iges_parsplsurf_114& s) { s.set_max_ord_t(0); }},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        iges_parsplsurf_114 s(good);
        // Validity is set before the case makes its change, so in the other cases a refusal comes
        // from that change and not from this flag.
        s.setValidity(true);
        c.build(s);
        EntityWriteSession session;
        EXPECT_EQ(s.write_to_iges_file(session.de(), session.pd()), 0);
        // The refusal has to come before anything is put into the directory, or the file would
        // keep an entry for a surface that was not written.
        EXPECT_TRUE(session.deLines().empty());
    }
    // No write under way.
    EXPECT_EQ(good.write_to_iges_file(stdout, stdout), 0);
    {
        // The same surface is written once a session is open, which shows that the refusal just
        // above did not spoil it. Position 5 is the s t term.
        EntityWriteSession session;
        EXPECT_EQ(good.write_to_iges_file(session.de(), session.pd()), 1);
        ScannedFixture again(session.fileText());
        iges_parsplsurf_114 back(good.DE_line(), again.scan());
        ASSERT_TRUE(back.is_Valid());
        EXPECT_EQ(back.x_coeff(0, 5), 2.0);
    }
}

TEST(ParSplSurf114, RegistryRowAndFactory)
{
    const iges_entityType* row = iges_entityRegistry::findType(iges_parsplsurf_114::kType);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->m_className, "iges_parsplsurf_114");

    IgesFileBuilder b;
    const int de = b.entity(114, record(tokens(3, 1, 1, {0, 1}, {0, 1})));
    ScannedFixture file(b);
    // The entity table is made before the factory is asked for the surface.
    file.scan().create_entity_table();
    iges_surfaceHandle s = iges_readSurface(de, file.scan());
    ASSERT_TRUE(s.IsValid());
    EXPECT_EQ(s->entity_id(), 114);
    // A second request for the same entry gives the handle made by the first, not another surface
    // with the same data.
    EXPECT_EQ(iges_readSurface(de, file.scan()), s);
}

} // namespace
