// Geometry helpers the curve and surface tests share: a transformation matrix from its
// elements, and a point compared coordinate by coordinate (within a tolerance, or exactly).
#pragma once

#include "IGES_Def.h"
#include "iges_genpoint.h"
#include "iges_xform_124.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace kiges_test {

/// Sets the translator's status (reading, writing, idle) while the object lives.
class StatusScope {
public:
    explicit StatusScope(IGES_Def::STATUS s) : m_saved(IGES_Def::current_status) { IGES_Def::current_status = s; }
    ~StatusScope() { IGES_Def::current_status = m_saved; }
    StatusScope(const StatusScope&) = delete;
    StatusScope& operator=(const StatusScope&) = delete;

private:
    IGES_Def::STATUS m_saved;
};

/// A matrix from three rows of four, with a scale.
inline iges_xform_124Handle matrix(std::initializer_list<double> elements, double scale = 1.0)
{
    double rows[3][4] = {};
    int i = 0;
    for (double v : elements) {
        rows[i / 4][i % 4] = v;
        ++i;
    }
    iges_xform_124Handle x(new iges_xform_124(rows));
    x->setScale(scale);
    return x;
}

inline void expectPoint(const iges_genpoint3& p, double x, double y, double z,
                        double tol = 1e-12)
{
    EXPECT_NEAR(p.x(), x, tol);
    EXPECT_NEAR(p.y(), y, tol);
    EXPECT_NEAR(p.z(), z, tol);
}

/// Points compared exactly (to the nearest few units in the last place).
namespace exact {

inline void expectPoint(const iges_genpoint3& p, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(p.x(), x);
    EXPECT_DOUBLE_EQ(p.y(), y);
    EXPECT_DOUBLE_EQ(p.z(), z);
}

} // namespace exact

} // namespace kiges_test
