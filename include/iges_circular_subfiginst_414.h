// Circular array subfigure instance entity, type 414 (form 0): one subfigure definition 308
// placed at equally spaced angles on a circle, with a DO-DON'T list that selects or excludes
// positions.
//
// Parameters (index, name, type, meaning):
//   1          DE     pointer   the subfigure definition 308 (0 or negative: none)
//   2          N      integer   number of instance positions
//   3-5        X Y Z  real      centre of the circle
//   6          R      real      radius
//   7          A      real      start angle, radians
//   8          D      real      angle step, radians
//   9          M      integer   number of DO-DON'T entries (0: every position)
//   10         SD     integer   0 DO, 1 DON'T; read only when M is not 0
//   11..10+M   N(i)   integer   the listed positions
// Absent or malformed reals read as 0.0. A DO-DON'T count that the record cannot hold is cut
// to the entries the record has; a negative one reads as 0.
//
// Position i (from 0) lies at the angle A + i D on the circle. An array is never written (its
// writer answers 1) and never transformed; the read driver expands it into singular instances
// 408 of scale 1 (getInstances).
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_subfigarray_base.h"
#include "iges_subfigdef_308.h"

class iges_circular_subfiginst_414;

/// Handle on a circular array of subfigure instances.
class iges_circular_subfiginst_414Handle : public iges_handle<iges_circular_subfiginst_414> {
public:
    using iges_handle::iges_handle;
};

/// The circular array of subfigure instances (type 414).
class iges_circular_subfiginst_414 : public iges_subfigarray_base {
public:
    /// The IGES type number.
    static constexpr int kType = 414;

    /// No definition, every number 0, an empty DO-DON'T list; not valid.
    iges_circular_subfiginst_414();
    /// Reads the array of entry DE (see the parameters above); valid once its record was
    /// read, whatever its definition.
    iges_circular_subfiginst_414(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags, the definition handle (the same definition),
    /// every number and the DO-DON'T list.
    iges_circular_subfiginst_414(const iges_circular_subfiginst_414& other);
    ~iges_circular_subfiginst_414() override;

    int entity_id() const override { return kType; }

    /// Appends a new singular instance 408 of scale 1 for every selected position, in position
    /// order (see iges_makeArrayInstance).
    void getInstances(ZEMODynamicArray<iges_entityHandle>& out) const;

    int numberOfEntities() const { return m_instances; }
    double get_X() const { return m_x; }
    double get_Y() const { return m_y; }
    double get_Z() const { return m_z; }
    double getRadius() const { return m_radius; }
    double startAngle() const { return m_startAngle; }
    double deltaAngle() const { return m_deltaAngle; }

private:
    bool readArray(iges_ParamReader& reader, iges_scan& scan);

    int m_instances = 0;
    double m_radius = 0.0;
    double m_startAngle = 0.0;
    double m_deltaAngle = 0.0;
};
