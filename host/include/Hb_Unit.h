// Length units of the host framework.
//
// Two views of a unit are used:
//   - Hb_Unit: a scale in millimetres per unit and a name, as documents keep their unit;
//   - ZEMOUnit: the host's enumeration of the units it knows, whose scale GetUnitScaleFactor
//     gives in metres per unit.
#pragma once

#include "ZEMIResult.h"

/// A length unit: millimetres per unit and a name. The name-and-scale constructor keeps both
/// exactly (a name longer than 63 characters keeps its first 63).
class Hb_Unit {
public:
    /// Longest name kept.
    static constexpr int kNameMax = 63;

    /// Millimetres, named "MM".
    constexpr Hb_Unit() : Hb_Unit("MM", 1.0) {}
    constexpr Hb_Unit(const char* name, double millimetresPerUnit) : m_scale(millimetresPerUnit), m_name()
    {
        int i = 0;
        for (; name && name[i] && i < kNameMax; ++i)
            m_name[i] = name[i];
        m_name[i] = '\0';
    }

    /// Millimetres per unit.
    double getScale() const { return m_scale; }
    /// The unit's name (never null).
    const char* getName() const { return m_name; }

    /// The factor that converts a length given in this unit into `target`: a length of l in
    /// this unit is l * mapTo(target) in `target` (this scale divided by the target's). A
    /// target of scale 0 answers 1.
    double mapTo(const Hb_Unit& target) const { return target.m_scale != 0.0 ? m_scale / target.m_scale : 1.0; }

    /// Same scale and same name.
    bool operator==(const Hb_Unit& other) const;
    bool operator!=(const Hb_Unit& other) const { return !(*this == other); }

    // The named units. The scales of the foot, the mile and the micro-inch are computed as
    // 12 * 25.4, 5280 * (12 * 25.4) and 25.4 * 1e-6 in double arithmetic.
    static const Hb_Unit mm;    ///< "MM", 1
    static const Hb_Unit meter; ///< "M", 1000
    static const Hb_Unit cm;    ///< "CM", 10
    static const Hb_Unit inch;  ///< "IN", 25.4
    static const Hb_Unit foot;  ///< "FT", 304.79999999999995
    static const Hb_Unit mile;  ///< "MI", 1609343.9999999998
    static const Hb_Unit mils;  ///< "MIL", 0.0254
    static const Hb_Unit micr;  ///< "UM", 0.001
    static const Hb_Unit uinch; ///< "UIN", 2.5399999999999997e-5
    static const Hb_Unit km;    ///< "KM", 1e6

private:
    double m_scale;
    char m_name[kNameMax + 1];
};

/// The host's units, values as stored. Values 1 and 2 and 6 are the small metric units the
/// host knows beside those the translator names.
enum ZEMOUnit : int {
    ZEMOUnitUnknown = 0,     ///< no unit; GetUnitScaleFactor refuses it
    ZEMOUnitAngstrom = 1,    ///< 1e-10 m
    ZEMOUnitNanometer = 2,   ///< 1e-9 m
    ZEMOUnitMicrometer = 3,  ///< 1e-6 m
    ZEMOUnitMillimeter = 4,  ///< 0.001 m
    ZEMOUnitCentimeter = 5,  ///< 0.01 m
    ZEMOUnitDecimeter = 6,   ///< 0.1 m
    ZEMOUnitMeter = 7,       ///< 1 m
    ZEMOUnitInch = 8,        ///< 0.0254 m
    ZEMOUnitFoot = 9,        ///< 12 inches
    ZEMOUnitMile = 10,       ///< 5280 feet
    ZEMOUnitKilometer = 11,  ///< 1000 m
    ZEMOUnitMil = 12,        ///< 0.001 inch
    ZEMOUnitMicroinch = 13   ///< 1e-6 inch
};

/// Metres per unit of `unit` into `metresPerUnit`; answers 0. A value outside the
/// enumeration, or ZEMOUnitUnknown, answers 0x1000001 and leaves `metresPerUnit`.
ZEMIResult GetUnitScaleFactor(ZEMOUnit unit, double& metresPerUnit);

/// The unit whose metres per unit equal `metresPerUnit` within a relative 1e-9 into `unit`;
/// answers 0. No such unit answers 0x1000001 and leaves `unit`.
ZEMIResult GetZEMOUnit(double metresPerUnit, ZEMOUnit& unit);
