#include "iges_splineutil.h"

#include "iges_genpoint.h"

namespace {

template <class T>
void removeAt(T* array, int& count, int index)
{
    if (array == nullptr || index < 0 || index >= count)
        return;
    for (int i = index; i + 1 < count; ++i)
        array[i] = array[i + 1];
    --count;
}

} // namespace

void removeReal(double* array, int& count, int index)
{
    removeAt(array, count, index);
}

void removePoint(iges_genpoint3* array, int& count, int index)
{
    removeAt(array, count, index);
}

void reduceKnotMultiplicity(double* knots, int& knotCount, iges_genpoint3* points,
                            double* weights, int& pointCount, int degree)
{
    const int p = degree;
    if (p < 1 || knots == nullptr || knotCount < 2)
        return;
    int weightCount = pointCount;
    int run = 1; // copies of knots[i] ending at index i
    int i = 0;
    while (i + 1 < knotCount) {
        if (!Hb_Func::equal(knots[i + 1], knots[i], Hb_Def::FuzzKnot)) {
            run = 1;
            ++i;
            continue;
        }
        const int reached = run + 1;
        const bool trailing = Hb_Func::equal(knots[i + 1], knots[knotCount - 1], Hb_Def::FuzzKnot);
        const bool surplus = reached >= p + 2 || (reached >= p + 1 && i >= p && !trailing);
        const int point = i - p;
        if (surplus && point >= 0 && point < pointCount) {
            removeReal(knots, knotCount, i + 1);
            removePoint(points, pointCount, point);
            removeReal(weights, weightCount, point);
            continue;
        }
        run = reached;
        ++i;
    }
}
