// Singular subfigure instance entity, type 408 (form 0): a subfigure definition 308 placed with
// a translation and a uniform scale, and possibly a transformation matrix of its own.
//
// Parameters (index, name, type, meaning):
//   1   DE     pointer   the subfigure definition 308
//   2   X      real      translation
//   3   Y      real
//   4   Z      real
//   5   S      real      scale; 1.0 when absent or empty (the IGES default), as when it is not
//                        a number
// Absent or malformed coordinates read as 0.0. The definition is read through
// iges_readSubfigDef, so instances of one definition share it. An instance is valid when its
// definition was read and valid at the time.
//
// Written as "408", the definition's DE number, X, Y, Z and S; the transformation, the colour
// definition and the definition are written first.
#pragma once

#include "iges_entity.h"
#include "iges_associate_402.h"
#include "iges_subfigdef_308.h"

class iges_subfiginst_408;

/// Handle on a singular subfigure instance.
class iges_subfiginst_408Handle : public iges_handle<iges_subfiginst_408> {
public:
    using iges_handle::iges_handle;
};

/// The singular subfigure instance entity (type 408).
class iges_subfiginst_408 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 408;

    /// No definition, translation 0, scale 1; not valid.
    iges_subfiginst_408();
    /// Reads the instance of entry DE (see the parameters above).
    iges_subfiginst_408(int DE, iges_scan& scan);
    /// An instance of a new definition made from `group` (iges_subfigdef_308(group)): no
    /// translation, scale 1, no transformation or colour definition of its own. The definition
    /// takes the group's colour definition, or else its colour number, and spreads it to its
    /// members; the instance is valid.
    explicit iges_subfiginst_408(iges_associate_402Handle group);
    /// The given values; no transformation or colour definition; valid when `definition` is
    /// not empty.
    iges_subfiginst_408(iges_subfigdef_308Handle definition, double x, double y, double z,
                        double scale);
    /// Copies the directory entry, the flags, the definition handle (the same definition) and
    /// the four numbers.
    iges_subfiginst_408(const iges_subfiginst_408& other);
    ~iges_subfiginst_408() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// Writes the transformation, the colour definition and the definition first, then the
    /// instance. 0 for an invalid instance, without a write under way or when the definition
    /// could not be written; 1 when written now or before.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Composes `transform` into the instance's own transformation (a copy of it with scale 1
    /// when it has none); then multiplies the translation by the scale of `transform`. The
    /// instance's scale is not changed.
    void apply(const iges_xform_124& transform) override;
    /// Pushes the definition's own transformation into its members (the definition's apply);
    /// nothing without a definition.
    void apply() override;
    /// A new instance made by the copy constructor.
    iges_entityHandle copy() override;
    /// Takes a unit change of scale s (the scale of `unit`): the translation of the instance's
    /// own transformation, when it has one, and x, y and z are multiplied by s.
    void applyUnit(iges_xform_124 unit);
    /// applyUnit with a copy of the matrix held; nothing for an empty handle.
    void applyUnit(iges_xform_124Handle unit);

    /// A copy of the definition handle.
    iges_subfigdef_308Handle get_subfigdef() const { return m_definition; }
    double get_x() const { return m_x; }
    double get_y() const { return m_y; }
    double get_z() const { return m_z; }
    double get_scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }

private:
    /// Reads the definition pointer and the four numbers; false when the pointer names no
    /// entry of the file.
    bool readPlacement(iges_ParamReader& reader, iges_scan& scan);

    iges_subfigdef_308Handle m_definition;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    double m_scale = 1.0;
};

/// Reads the scale parameter `n` of an instance record: its value, or 1.0 (the IGES default)
/// when the parameter is absent, empty or not a number. An explicit 0 stays 0.
double iges_readInstanceScale(iges_ParamReader& reader, int n);
