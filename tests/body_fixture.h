// Small B-rep files for the body tests: closed boxes of lines, planes, loops, faces and one
// shell, with every edge used once in each direction (or one face turned the wrong way), put
// together into solids with void shells.
#pragma once

#include "face_fixture.h"

#include <array>
#include <string>
#include <vector>

namespace kiges_test {

/// One box shell 514: its corners, edges and faces, added to a builder.
struct BoxShell {
    /// The box from `origin` with sides `size`. `turned` is the face (0 to 5) whose loop runs
    /// the other way, -1 for none; `flagged` the face whose shell orientation flag is 0 (the
    /// face against its plane's normal), -1 for none. Turned and flagged at once, a face is
    /// sound again: its loop runs around the plane's normal, which points into the box.
    /// With `lone` the top face has a second loop: a lone vertex use of its corner 7. Face
    /// `broken` (-1: none) lies on a B-spline surface whose two rows coincide, which gives no
    /// face.
    /// Face `omitted` (-1: none) is left out of the shell, which is then open: the edges around
    /// it have one coedge each.
    BoxShell(IgesFileBuilder& b, std::array<double, 3> origin, double size, int turned = -1, int flagged = -1,
             bool lone = false, int broken = -1, int omitted = -1)
    {
        // Corners 1 to 8, the edges by their corners, the faces by their corners in the order
        // that turns around the outward normal, and the plane of each face.
        static const int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        static const int kEdge[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                         {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
        static const int kFace[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                        {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
        static const int kNormal[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
        auto corner = [&](int k) {
            std::array<double, 3> p{};
            for (int a = 0; a < 3; ++a)
                p[a] = origin[a] + size * kCorner[k - 1][a];
            return p;
        };
        std::string vertices = "502,8";
        for (int k = 1; k <= 8; ++k)
            vertices += "," + xyz(corner(k));
        const int vlist = b.entity(502, vertices + ";", 1, "00010001");
        std::string edges = "504,12";
        for (const auto& e : kEdge) {
            const int line = addLine(b, corner(e[0]), corner(e[1]));
            edges += "," + std::to_string(line) + "," + std::to_string(vlist) + "," + std::to_string(e[0]) + "," +
                     std::to_string(vlist) + "," + std::to_string(e[1]);
        }
        const int elist = b.entity(504, edges + ";", 1, "00010001");
        std::string shellText = omitted >= 0 ? "514,5" : "514,6";
        for (int f = 0; f < 6; ++f) {
            if (f == omitted)
                continue;
            std::vector<int> ring(kFace[f], kFace[f] + 4);
            if (f == turned)
                ring = {ring[0], ring[3], ring[2], ring[1]};
            std::string loop = "508,4";
            for (int i = 0; i < 4; ++i) {
                const int from = ring[i], to = ring[(i + 1) % 4];
                for (int k = 0; k < 12; ++k) {
                    if ((kEdge[k][0] == from && kEdge[k][1] == to) || (kEdge[k][0] == to && kEdge[k][1] == from)) {
                        loop += ",0," + std::to_string(elist) + "," + std::to_string(k + 1) + "," +
                                (kEdge[k][0] == from ? "1" : "0") + ",0";
                    }
                }
            }
            const int loopDe = b.entity(508, loop + ";", 1, "00010001");
            const int* n = kNormal[f];
            double d = 0;
            const std::array<double, 3> p = corner(kFace[f][0]);
            for (int a = 0; a < 3; ++a)
                d += n[a] * p[a];
            const int plane = f == broken ? b.entity(128,
                                       "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,"
                                       "0.,0.,0.,0.,10.,0.,0.,0.,1.,0.,1.;", 0, "00010000") : b.entity(108,
                                       "108," + std::to_string(n[0]) + "," + std::to_string(n[1]) + "," +
                                           std::to_string(n[2]) + "," + std::to_string(d) + ",0,0.,0.,0.,0.;",
                                       0, "00010000");
            std::string loops = "1,1," + std::to_string(loopDe);
            if (lone && f == 1)
                loops = "2,1," + std::to_string(loopDe) + "," +
                        std::to_string(b.entity(508, "508,1,1," + std::to_string(vlist) + ",7,1,0;", 1, "00010001"));
            const int face = b.entity(510, "510," + std::to_string(plane) + "," + loops + ";", 1, "00010000");
            shellText += "," + std::to_string(face) + (f == flagged ? ",0" : ",1");
        }
        shell = b.entity(514, shellText + ";", 1, "00010000");
    }

    int shell = 0;
};

/// Adds a solid 186 of the outer shell `outer` and the void shells `voids`; answers its DE.
inline int addSolid(IgesFileBuilder& b, int outer, const std::vector<int>& voids = {})
{
    std::string text = "186," + std::to_string(outer) + ",1," + std::to_string(voids.size());
    for (int v : voids)
        text += "," + std::to_string(v) + ",0";
    return b.entity(186, text + ";");
}

/// A 144 on a flat 128 (model space (10u, 10v, 0)) trimmed to the square [0, 10]^2 with one
/// square hole [3, 6]^2, both boundaries given in model and parameter space; the 144 on
/// `level` with colour number `colour`.
inline int addHoledSquare(IgesFileBuilder& b, int level = 0, int colour = 0)
{
    const int surface = addBase(b, TrimBase::Flat128);
    auto boundary = [&](double lo, double hi, bool clockwise) {
        std::vector<std::array<double, 2>> uv = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}};
        if (clockwise)
            uv = {{lo, lo}, {lo, hi}, {hi, hi}, {hi, lo}, {lo, lo}};
        std::vector<std::array<double, 3>> model, param;
        for (const auto& p : uv) {
            model.push_back({10 * p[0], 10 * p[1], 0});
            param.push_back({p[0], p[1], 0});
        }
        const int m = addPolyline(b, model);
        const int q = addPolyline(b, param);
        return b.entity(142, "142,1," + std::to_string(surface) + "," + std::to_string(q) + "," + std::to_string(m) + ",1;",
                        0, "00010000");
    };
    const int outer = boundary(0, 1, false);
    const int inner = boundary(0.3, 0.6, true);
    return b.entity(Entity(144, "144," + std::to_string(surface) + ",1,1," + std::to_string(outer) + "," +
                                    std::to_string(inner) + ";")
                        .level(std::to_string(level))
                        .colour(std::to_string(colour)));
}

} // namespace kiges_test
