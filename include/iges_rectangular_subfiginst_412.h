// Rectangular array subfigure instance entity, type 412 (form 0): one subfigure definition 308
// placed at the nodes of a grid of columns and rows, possibly turned about its lower-left
// position, with a DO-DON'T list that selects or excludes positions.
//
// Parameters (index, name, type, meaning):
//   1          DE    pointer   the subfigure definition 308 (0 or negative: none)
//   2          S     real      scale of every instance; 1.0 when absent, empty or not a number
//   3-5        X Y Z real      lower-left position
//   6          NC    integer   number of columns
//   7          NR    integer   number of rows
//   8          DX    real      column spacing
//   9          DY    real      row spacing
//   10         A     real      rotation angle, radians
//   11         M     integer   number of DO-DON'T entries (0: every position)
//   12         SD    integer   0 DO (only the listed positions), 1 DON'T (all but the listed
//                              ones); read only when M is not 0
//   13..12+M   N(i)  integer   the listed positions
// Absent or malformed reals read as 0.0 (the scale excepted). A DO-DON'T count that the record
// cannot hold is cut to the entries the record has; a negative one reads as 0.
//
// Positions are numbered i = 0, 1, ... up the first column, then up the next: row r = i mod NR,
// column c = i div NR. Position i lies at the offset (c DX, r DY) from the lower-left position,
// turned by A about it. An array is never written (its writer answers 1) and never
// transformed; the read driver expands it into singular instances 408 (getInstances).
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_subfigarray_base.h"
#include "iges_subfigdef_308.h"

class iges_rectangular_subfiginst_412;

/// Handle on a rectangular array of subfigure instances.
class iges_rectangular_subfiginst_412Handle
    : public iges_handle<iges_rectangular_subfiginst_412> {
public:
    using iges_handle::iges_handle;
};

/// The rectangular array of subfigure instances (type 412).
class iges_rectangular_subfiginst_412 : public iges_subfigarray_base {
public:
    /// The IGES type number.
    static constexpr int kType = 412;

    /// No definition, every number 0, an empty DO-DON'T list; not valid.
    iges_rectangular_subfiginst_412();
    /// Reads the array of entry DE (see the parameters above); valid once its record was
    /// read, whatever its definition.
    iges_rectangular_subfiginst_412(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags, the definition handle (the same definition),
    /// every number and the DO-DON'T list.
    iges_rectangular_subfiginst_412(const iges_rectangular_subfiginst_412& other);
    ~iges_rectangular_subfiginst_412() override;

    int entity_id() const override { return kType; }

    /// Appends a new singular instance 408 for every selected position, in position order:
    /// over the array's definition, at the position, with the array's scale; each in-list,
    /// independent (subordinate switch 0) and with form 0 in its directory-entry
    /// fields; valid when the definition is there and valid.
    void getInstances(ZEMODynamicArray<iges_entityHandle>& out) const;

    double get_scale() const { return m_scale; }
    int numberOfRows() const { return m_rows; }
    int numberOfColumns() const { return m_columns; }
    double get_lx() const { return m_x; }
    double get_ly() const { return m_y; }
    double get_lz() const { return m_z; }
    double deltaRows() const { return m_deltaRows; }
    double deltaColumns() const { return m_deltaColumns; }
    double rotationAngle() const { return m_angle; }

private:
    bool readArray(iges_ParamReader& reader, iges_scan& scan);

    double m_scale = 0.0;
    int m_rows = 0;
    int m_columns = 0;
    double m_deltaRows = 0.0;
    double m_deltaColumns = 0.0;
    double m_angle = 0.0;
};
