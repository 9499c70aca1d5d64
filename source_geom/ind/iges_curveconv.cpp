#include "iges_curvetag.h"

#include "Hb_Def.h"
#include "IGES_System.h"
#include "iges_bsplinecrv_126.h"
#include "iges_copsdata_106.h"
#include "iges_factories.h"

#include <vector>

namespace {

double distance(const iges_genpoint3& a, const iges_genpoint3& b)
{
    return (a - b).length();
}

/// The points of copious data of a supported form in space (planar forms at ZT); false for
/// another form or class.
bool copiousPoints(iges_curve* copious, std::vector<iges_genpoint3>& points)
{
    const int form = copious->form();
    if (form == 1 || form == 11 || form == 63) {
        auto* planar = dynamic_cast<iges_copsdata_106<iges_genpoint2>*>(copious);
        if (planar == nullptr)
            return false;
        for (int i = 0; i < planar->heldPoints(); ++i) {
            const iges_genpoint2Handle p = planar->getPoint(i);
            if (p.IsValid())
                points.emplace_back(p->x(), p->y(), planar->getZvalue());
        }
        return true;
    }
    if (form == 2 || form == 12 || form == 13) {
        auto* spatial = dynamic_cast<iges_copsdata_106<iges_genpoint3>*>(copious);
        if (spatial == nullptr)
            return false;
        for (int i = 0; i < spatial->heldPoints(); ++i) {
            const iges_genpoint3Handle p = spatial->getPoint(i);
            if (p.IsValid())
                points.emplace_back(*p);
        }
        return true;
    }
    return false;
}

} // namespace

iges_curveHandle makeSplineFromCopious(iges_curve* copious)
{
    if (copious == nullptr)
        return iges_curveHandle();
    std::vector<iges_genpoint3> all;
    if (!copiousPoints(copious, all)) {
        IGES_System::getSink() << "Unsupported Form, #106:DE " << copious->DE_line()
                               << ", Form: " << static_cast<int>(copious->form())
                               << ZEMOStreamFormatter::endl;
        return iges_curveHandle();
    }
    if (all.size() == 3 && distance(all[0], all[2]) < Hb_Def::FuzzPos)
        all.pop_back();
    std::vector<iges_genpoint3> kept;
    for (const iges_genpoint3& p : all) {
        if (kept.empty() || distance(p, kept.back()) >= Hb_Def::FuzzPos)
            kept.push_back(p);
    }
    const int n = static_cast<int>(kept.size());
    if (n < 2)
        return iges_curveHandle();

    ZEMODynamicArray<double> knots;
    ZEMODynamicArray<double> weights;
    ZEMODynamicArray<iges_genpoint3Handle> points;
    knots.Add(0.0);
    for (int i = 0; i < n; ++i) {
        knots.Add(static_cast<double>(i));
        weights.Add(1.0);
        points.Add(iges_genpoint3Handle(new iges_genpoint3(kept[i])));
    }
    knots.Add(static_cast<double>(n - 1));
    const int closed = distance(kept.front(), kept.back()) < Hb_Def::FuzzPos ? 1 : 0;
    iges_bsplinecrv_126Handle spline(new iges_bsplinecrv_126(
        n, 1, 0, closed, 0, closed, knots, weights, points, iges_genpoint3(0.0, 0.0, 0.0),
        iges_xform_124Handle()));
    spline->setStartParam(0.0);
    spline->setEndParam(static_cast<double>(n - 1));
    iges_copyDEAttributes(iges_entityHandle(copious), iges_entityHandle(spline.get()));
    return iges_curveHandle(spline.get());
}
