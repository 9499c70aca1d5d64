// Direction entity, type 123 (form 0).
//
// Parameters (index, name, type, meaning):
//   1-3   X Y Z   real   the vector; absent components read as 0.0
//
// A direction never holds a colour definition: none is read (the colour number stays as read)
// and none is written (the colour-entity pointer is 0).
#pragma once

#include "iges_entity.h"
#include "iges_genpoint.h"

class iges_direction_123;

/// Handle on a direction entity.
class iges_direction_123Handle : public iges_handle<iges_direction_123> {
public:
    using iges_handle::iges_handle;
};

/// The direction entity (type 123): one vector, held by value.
class iges_direction_123 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 123;

    /// The unset point as vector, physically dependent (subordinate switch 1) with entity use
    /// 2 (definition); not valid.
    iges_direction_123();
    /// Reads the direction of entry DE.
    iges_direction_123(int DE, iges_scan& scan);
    /// The vector copied; the transformation object shared; physically dependent with entity
    /// use 2 (definition); valid.
    iges_direction_123(const iges_genpoint3& vector, iges_xform_124Handle transform);
    /// Copies the whole directory entry and the flags; shares the transformation object;
    /// copies the vector.
    iges_direction_123(const iges_direction_123& other);
    ~iges_direction_123() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer ("123," X, Y, Z), without a colour definition.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// The vector becomes s R v (the translation of `transform` does not move a vector); the
    /// entity's own transformation is left alone.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}

    double x() const { return m_vector.x(); }
    double y() const { return m_vector.y(); }
    double z() const { return m_vector.z(); }

private:
    /// Self: iges_direction_123 or const iges_direction_123; V: iges_paramIn, iges_refWriter or
    /// iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.point(s.m_vector); // 1-3 X Y Z
    }

    iges_genpoint3 m_vector;
};
