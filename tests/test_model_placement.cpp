// Placement in model space through read, apply, write and read again: fixtures of nested
// transformations (a composite over members with matrices of their own, converted copious
// data, a bounded plane, a trimmed surface whose surface and curve carry matrices, an instance
// over a definition, a solid with a matrix). For each the model-space points of every curve and
// surface are computed by walking the roots and composing the matrices outside in (M·T·p), and
// compared with points computed by hand from the input; a copy written from our own output is
// byte-identical to the next one.
#include "iges_api_read.h"
#include "iges_api_write.h"

#include "ZEMOFilePath.h"
#include "iges_bsplinecrv_126.h"
#include "iges_bsplinesurf_128.h"
#include "iges_compcur_102.h"
#include "iges_crvparsurf_142.h"
#include "iges_edgelist_504.h"
#include "iges_face_510.h"
#include "iges_file_builder.h"
#include "iges_loop_508.h"
#include "iges_msbo_186.h"
#include "iges_plane_108.h"
#include "iges_point_116.h"
#include "iges_shell_514.h"
#include "iges_subfigdef_308.h"
#include "iges_subfiginst_408.h"
#include "iges_trimsurf_144.h"
#include "iges_xform_124.h"
#include "scan_fixture.h"
#include "writer_fixture.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::IgesFileBuilder;
using kiges_test::read_file;

using Point = std::array<double, 3>;

/// A 3 x 4 affine map [R | t].
struct Affine {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    Affine then(const Affine& inner) const
    {
        Affine r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) {
                double v = j == 3 ? m[i][3] : 0.0;
                for (int k = 0; k < 3; ++k)
                    v += m[i][k] * inner.m[k][j];
                r.m[i][j] = v;
            }
        return r;
    }
    Point operator()(double x, double y, double z) const
    {
        Point p;
        for (int i = 0; i < 3; ++i)
            p[i] = m[i][0] * x + m[i][1] * y + m[i][2] * z + m[i][3];
        return p;
    }
};

/// The map of an entity's own matrix (identity without one).
Affine own(const iges_entity& e)
{
    Affine a;
    const iges_xform_124Handle x = e.get_xform();
    if (x.IsValid())
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j)
                a.m[i][j] = x->getElement(i, j);
    return a;
}

void curvePoints(const iges_curveHandle& c, const Affine& outer, std::vector<Point>& out);

void add(std::vector<Point>& out, const Affine& a, const iges_genpoint3& p)
{
    out.push_back(a(p.x(), p.y(), p.z()));
}

void surfacePoints(const iges_entity* s, const Affine& outer, std::vector<Point>& out)
{
    if (!s)
        return;
    const Affine a = outer.then(own(*s));
    if (const auto* b = dynamic_cast<const iges_bsplinesurf_128*>(s)) {
        const auto points = b->getControlPtVec();
        for (int i = 0; i < points.Count(); ++i)
            add(out, a, *points[i]);
    } else if (const auto* plane = dynamic_cast<const iges_plane_108*>(s)) {
        curvePoints(plane->bounding_curve(), a, out);
    }
}

void curvePoints(const iges_curveHandle& c, const Affine& outer, std::vector<Point>& out)
{
    if (!c.IsValid())
        return;
    const Affine a = outer.then(own(*c));
    if (const auto* composite = dynamic_cast<const iges_compcur_102*>(c.get())) {
        for (int i = 0; i < composite->GetCount(); ++i)
            curvePoints(composite->get_curve(i), a, out);
        return;
    }
    add(out, a, c->getStartPoint());
    add(out, a, c->getEndPoint());
}

/// The model-space points of `e` placed by `outer`.
void modelPoints(const iges_entity* e, const Affine& outer, std::vector<Point>& out)
{
    if (!e)
        return;
    if (const auto* c = dynamic_cast<const iges_curve*>(e)) {
        curvePoints(iges_curveHandle(const_cast<iges_curve*>(c)), outer, out);
        return;
    }
    if (dynamic_cast<const iges_surface*>(e)) {
        surfacePoints(e, outer, out);
        return;
    }
    const Affine a = outer.then(own(*e));
    if (const auto* p = dynamic_cast<const iges_point_116*>(e)) {
        add(out, a, p->getPoint());
    } else if (const auto* trimmed = dynamic_cast<const iges_trimsurf_144*>(e)) {
        surfacePoints(trimmed->get_surface().get(), a, out);
        const iges_crvparsurf_142Handle outerCurve = trimmed->get_outer_crv();
        if (outerCurve.IsValid())
            curvePoints(outerCurve->get_3D_curve(), a.then(own(*outerCurve)), out);
    } else if (const auto* instance = dynamic_cast<const iges_subfiginst_408*>(e)) {
        // The definition is scaled, then moved by the instance's translation, then placed by
        // the instance's matrix.
        Affine place;
        for (int i = 0; i < 3; ++i)
            place.m[i][i] = instance->get_scale();
        place.m[0][3] = instance->get_x();
        place.m[1][3] = instance->get_y();
        place.m[2][3] = instance->get_z();
        const iges_subfigdef_308Handle definition = instance->get_subfigdef();
        if (!definition.IsValid())
            return;
        const Affine d = a.then(place).then(own(*definition));
        for (int i = 0; i < definition->count(); ++i)
            modelPoints(definition->get_entity(i).get(), d, out);
    } else if (const auto* solid = dynamic_cast<const iges_msbo_186*>(e)) {
        const iges_shell_514Handle shell = solid->getShell();
        if (!shell.IsValid())
            return;
        for (int f = 0; f < shell->no_of_faces(); ++f) {
            const iges_face_510Handle face = shell->get_face(f);
            if (!face.IsValid())
                continue;
            surfacePoints(face->get_surface().get(), a, out);
            for (int l = 0; l < face->no_of_loops(); ++l) {
                const iges_loop_508Handle loop = face->get_loop(l);
                for (int k = 0; loop.IsValid() && k < loop->no_of_edges(); ++k)
                    curvePoints(loop->get_EdgeCurve(k), a, out);
            }
        }
    }
}

std::vector<Point> modelPoints(const ZEMODynamicArray<iges_entityHandle>& roots)
{
    std::vector<Point> out;
    for (int i = 0; i < roots.Count(); ++i)
        modelPoints(roots[i].get(), Affine(), out);
    std::sort(out.begin(), out.end());
    return out;
}

void expectPoints(const std::vector<Point>& got, std::vector<Point> expected, const char* when)
{
    SCOPED_TRACE(when);
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[i][k], expected[i][k], 1e-9) << "point " << i << " coordinate " << k;
}

const char* const kIndependent = "00000000";
const char* const kPhysical = "00010000";
const char* const kRotateZ = "124,0.,-1.,0.,0.,1.,0.,0.,0.,0.,0.,1.,0.;";
const char* const kShiftX = "124,1.,0.,0.,10.,0.,1.,0.,0.,0.,0.,1.,0.;";

std::string ptr(int de)
{
    return std::to_string(de);
}

/// A degree-1 B-spline curve record from (x0, y0, 0) to (x1, y1, 0).
std::string bspline(double x0, double y0, double x1, double y1)
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,%g,%g,0.,%g,%g,0.,0.,1.,0.,0.,1.;", x0, y0,
                  x1, y1);
    return text;
}

/// A bilinear B-spline surface over the unit square at z = 0.
const char* const kBilinear =
    "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,"
    "1.,1.,0.,0.,1.,0.,1.;";

struct PlacementCase {
    const char* name;
    IgesFileBuilder (*build)();
    std::vector<Point> expected;
};

IgesFileBuilder compositeOverMembers()
{
    // A composite turned 90 degrees about z over a B-spline and a line, each moved +10 in x by
    // a matrix of its own: model points R (p + 10 x).
    IgesFileBuilder b;
    const int rotate = b.entity(124, kRotateZ);
    const int shift = b.entity(124, kShiftX);
    const int spline = b.entity(Entity(126, bspline(0, 0, 1, 0)).transformation(shift).status(kPhysical));
    const int line =
        b.entity(Entity(110, "110,1.,0.,0.,1.,1.,0.;").transformation(shift).status(kPhysical));
    b.entity(Entity(102, "102,2," + ptr(spline) + "," + ptr(line) + ";").transformation(rotate));
    return b;
}

IgesFileBuilder copiousPath(int form)
{
    // A path under a +10 x matrix: the copious data becomes a composite of its segments.
    IgesFileBuilder b;
    const int shift = b.entity(124, kShiftX);
    const std::string params = form == 12 ? "106,2,3,0.,0.,0.,1.,0.,0.,1.,1.,0.;"
                                          : "106,1,3,0.,0.,0.,1.,0.,1.,1.;";
    b.entity(Entity(106, params).form(form).transformation(shift));
    return b;
}

IgesFileBuilder boundedPlane()
{
    IgesFileBuilder b;
    const int shift = b.entity(124, kShiftX);
    const int line = b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").status(kPhysical));
    b.entity(Entity(108, "108,0.,0.,1.,0.," + ptr(line) + ",0.,0.,0.,0.;")
                 .form(1)
                 .transformation(shift));
    return b;
}

/// A rotation about z and a +10 x shift, and a bilinear surface that the shift moves.
struct TurnedSurface {
    explicit TurnedSurface(IgesFileBuilder& b)
        : rotate(b.entity(124, kRotateZ)), shift(b.entity(124, kShiftX)),
          surface(b.entity(Entity(128, kBilinear).transformation(shift).status(kPhysical)))
    {
    }
    int rotate, shift, surface;
};

IgesFileBuilder trimmedSurface()
{
    // A trimmed surface turned about z over a surface and a boundary curve moved +10 in x.
    IgesFileBuilder b;
    const TurnedSurface t(b);
    const int rotate = t.rotate, shift = t.shift, surface = t.surface;
    const int uv = b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").status(kPhysical));
    const int model =
        b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").transformation(shift).status(kPhysical));
    const int onSurface = b.entity(
        Entity(142, "142,0," + ptr(surface) + "," + ptr(uv) + "," + ptr(model) + ",2;")
            .status(kPhysical));
    b.entity(Entity(144, "144," + ptr(surface) + ",1,0," + ptr(onSurface) + ";")
                 .transformation(rotate));
    return b;
}

IgesFileBuilder instanceOverDefinition()
{
    // An instance with a +10 x matrix, translation (0, 0, 5) and scale 2 over a definition of
    // one line: model points 2 p + (10, 0, 5).
    IgesFileBuilder b;
    const int shift = b.entity(124, kShiftX);
    const int line = b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").status("00020200"));
    const int definition =
        b.entity(Entity(308, "308,0,4HPART,1," + ptr(line) + ";").status("00000200"));
    b.entity(Entity(408, "408," + ptr(definition) + ",0.,0.,5.,2.;").transformation(shift));
    return b;
}

IgesFileBuilder solidWithMatrix()
{
    // A solid turned about z: one face on a surface moved +10 in x, its loop a triangle.
    IgesFileBuilder b;
    const TurnedSurface t(b);
    const int rotate = t.rotate, surface = t.surface;
    const int l0 = b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").status(kPhysical));
    const int l1 = b.entity(Entity(110, "110,1.,0.,0.,0.,1.,0.;").status(kPhysical));
    const int l2 = b.entity(Entity(110, "110,0.,1.,0.,0.,0.,0.;").status(kPhysical));
    const int vertices =
        b.entity(Entity(502, "502,3,0.,0.,0.,1.,0.,0.,0.,1.,0.;").form(1).status(kPhysical));
    const std::string v = ptr(vertices);
    const int edges = b.entity(Entity(504,
                                      "504,3," + ptr(l0) + "," + v + ",1," + v + ",2," + ptr(l1) +
                                          "," + v + ",2," + v + ",3," + ptr(l2) + "," + v + ",3," +
                                          v + ",1;")
                                   .form(1)
                                   .status(kPhysical));
    const std::string e = ptr(edges);
    const int loop = b.entity(Entity(508, "508,3,0," + e + ",1,1,0,0," + e + ",2,1,0,0," + e +
                                              ",3,1,0;")
                                  .form(1)
                                  .status(kPhysical));
    const int face =
        b.entity(Entity(510, "510," + ptr(surface) + ",1,1," + ptr(loop) + ";").form(1).status(kPhysical));
    const int shell = b.entity(Entity(514, "514,1," + ptr(face) + ",1;").form(1).status(kPhysical));
    b.entity(Entity(186, "186," + ptr(shell) + ",1,0;").transformation(rotate));
    return b;
}

/// R (p + 10 x) for the points p of the unit square's corners and a list of extra points.
std::vector<Point> turnedShifted(std::vector<Point> points)
{
    for (Point& p : points)
        p = {-p[1], p[0] + 10.0, p[2]};
    return points;
}

const std::vector<Point> kSquare = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};

std::vector<Point> concat(std::vector<Point> a, const std::vector<Point>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const PlacementCase kCases[] = {
    {"composite over members with matrices", &compositeOverMembers,
     turnedShifted({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}})},
    {"converted copious data form 12", [] { return copiousPath(12); },
     {{10, 0, 0}, {11, 0, 0}, {11, 0, 0}, {11, 1, 0}}},
    {"converted copious data form 11", [] { return copiousPath(11); },
     {{10, 0, 0}, {11, 0, 0}, {11, 0, 0}, {11, 1, 0}}},
    {"bounded plane", &boundedPlane, {{10, 0, 0}, {11, 0, 0}}},
    {"trimmed surface", &trimmedSurface,
     concat(turnedShifted(kSquare), turnedShifted({{0, 0, 0}, {1, 0, 0}}))},
    {"instance over a definition", &instanceOverDefinition, {{10, 0, 5}, {12, 0, 5}}},
    {"solid with a matrix", &solidWithMatrix,
     concat(turnedShifted(kSquare), [] {
         std::vector<Point> edges = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}};
         for (Point& p : edges)
             p = {-p[1], p[0], p[2]};
         return edges;
     }())},
};

/// The file without its G lines (which name the file written).
std::string withoutGlobal(const std::string& text)
{
    std::string out;
    for (const std::string& line : kiges_test::splitLines(text))
        if (line.size() < 73 || line[72] != 'G')
            out += line + "\n";
    return out;
}

class ModelPlacement : public kiges_test::WriterTest {
protected:
    ZEMODynamicArray<iges_entityHandle> read(const std::string& path) { return readFileRoots(path); }
    std::string write(const ZEMODynamicArray<iges_entityHandle>& roots, const std::string& name)
    {
        return writeFileRoots(roots, name);
    }
};

TEST_F(ModelPlacement, PointsSurviveReadApplyWriteAndReadAgain)
{
    for (const PlacementCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string input = c.build().write(dir(), "input.igs");
        const ZEMODynamicArray<iges_entityHandle> first = read(input);
        ASSERT_GT(first.Count(), 0);
        expectPoints(modelPoints(first), c.expected, "read");

        const std::string copy = write(first, "copy.igs");
        const ZEMODynamicArray<iges_entityHandle> second = read(copy);
        expectPoints(modelPoints(second), c.expected, "read, written and read again");
        // A composite read from a file pushes its matrix into its members, so a converted path
        // is written in that form from the first copy on: the copy of that copy is the same.
        const std::string again = write(second, "again.igs");
        const std::string third = write(read(again), "third.igs");
        EXPECT_EQ(withoutGlobal(read_file(again)), withoutGlobal(read_file(third)));

        // Pushing each root's matrix down keeps every point in place, also when written.
        for (int i = 0; i < second.Count(); ++i)
            second[i]->apply();
        expectPoints(modelPoints(second), c.expected, "matrices pushed down");
        const ZEMODynamicArray<iges_entityHandle> applied = read(write(second, "applied.igs"));
        expectPoints(modelPoints(applied), c.expected, "pushed down, written and read again");
    }
}

} // namespace

// The fixtures as files, for the interop check (tests/interop/run.sh), which has Open CASCADE
// read each of them and its kiges copy: written only when KIGES_FIXTURE_DIR names a folder.
TEST(ModelPlacementFixtures, WrittenForTheInteropCheck)
{
    const char* folder = std::getenv("KIGES_FIXTURE_DIR");
    if (!folder || !*folder)
        GTEST_SKIP() << "KIGES_FIXTURE_DIR is not set";
    int n = 0;
    for (const PlacementCase& c : kCases) {
        std::string name = "placement-" + std::to_string(++n) + "-" + c.name + ".igs";
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out << c.build().str();
        ASSERT_TRUE(out.good()) << name;
    }
}
