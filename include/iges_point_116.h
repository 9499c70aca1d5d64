// Point entity, type 116 (form 0).
//
// Parameters (index, name, type, meaning):
//   1-3   X Y Z   real      the point; absent coordinates read as 0.0
//   4     PTR     pointer   display symbol: neither read nor written
#pragma once

#include "iges_entity.h"
#include "iges_genpoint.h"

class iges_point_116;

/// Handle on a point entity.
class iges_point_116Handle : public iges_handle<iges_point_116> {
public:
    using iges_handle::iges_handle;
};

/// The point entity (type 116): one point, held by value.
class iges_point_116 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 116;

    /// The unset point (-11111.0 in every coordinate); not valid.
    iges_point_116();
    /// Reads the point of entry DE.
    iges_point_116(int DE, iges_scan& scan);
    /// The point copied; the entity holds `transform` (none for null); valid.
    iges_point_116(const iges_genpoint3& point, iges_xform_124* transform);
    /// Copies the whole directory entry and the flags; shares the transformation and colour
    /// objects; copies the point.
    iges_point_116(const iges_point_116& other);
    ~iges_point_116() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer ("116," X, Y, Z; PTR is not written).
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own the point takes M; with one, M is composed into it and the point
    /// takes only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// A new point entity made by the copy constructor.
    iges_entityHandle copy() override;

    /// A copy of the point.
    iges_genpoint3 getPoint() const { return m_point; }
    double x() const { return m_point.x(); }
    double y() const { return m_point.y(); }
    double z() const { return m_point.z(); }

private:
    /// Self: iges_point_116 or const iges_point_116; V: iges_paramIn, iges_refWriter or
    /// iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.point(s.m_point); // 1-3 X Y Z
    }

    iges_genpoint3 m_point;
};
