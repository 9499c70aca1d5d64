/*
 * Defines length units and converts between ZEMOUnit values and their size in metres. The Hb_Unit
 * constants count in millimetres, while the table behind GetUnitScaleFactor and GetZEMOUnit counts
 * in metres, so the two scales differ by a factor of 1000.
 */
#include "Hb_Unit.h"

#include <cmath>
#include <cstring>

// Constant-initialised (constexpr constructor), so usable from other static initialisers.
const Hb_Unit Hb_Unit::mm("MM", 1.0);
const Hb_Unit Hb_Unit::meter("M", 1000.0);
const Hb_Unit Hb_Unit::cm("CM", 10.0);
const Hb_Unit Hb_Unit::inch("IN", 25.4);
const Hb_Unit Hb_Unit::foot("FT", 12 * 25.4);
const Hb_Unit Hb_Unit::mile("MI", 5280 * (12 * 25.4));
const Hb_Unit Hb_Unit::mils("MIL", 0.0254);
const Hb_Unit Hb_Unit::micr("UM", 0.001);
const Hb_Unit Hb_Unit::uinch("UIN", 25.4 * 1e-6);
const Hb_Unit Hb_Unit::km("KM", 1e6);

bool Hb_Unit::operator==(const Hb_Unit& other) const
{
    // The scales are compared exactly, and the names must match as well, so equal lengths under
    // different names are different units.
    return m_scale == other.m_scale && std::strcmp(m_name, other.m_name) == 0;
}

namespace {

// The table is indexed by the enum's value, so its size and order must follow ZEMOUnit.
constexpr int kUnitCount = 14;

// Metres per unit by ZEMOUnit value; 0 for the unknown unit.
constexpr double kMetresPerUnit[kUnitCount] = {
    0.0,                    // unknown
    1e-10,                  // angstrom
    1e-9,                   // nanometre
    1e-6,                   // micrometre
    0.001,                  // millimetre
    0.01,                   // centimetre
    0.1,                    // decimetre
    1.0,                    // metre
    0.0254,                 // inch
    12 * 0.0254,            // foot
    5280 * (12 * 0.0254),   // mile
    1000.0,                 // kilometre
    0.0254 * 0.001,         // mil
    0.0254 * 1e-6,          // micro-inch
};

} // namespace

ZEMIResult GetUnitScaleFactor(ZEMOUnit unit, double& metresPerUnit)
{
    int value = static_cast<int>(unit);
    // On failure metresPerUnit keeps the caller's value.
    if (value <= 0 || value >= kUnitCount)
        return ZEMIResult(0x1000001);
    metresPerUnit = kMetresPerUnit[value];
    return ZEMIResult(0);
}

ZEMIResult GetZEMOUnit(double metresPerUnit, ZEMOUnit& unit)
{
    for (int value = 1; value < kUnitCount; ++value) {
        double scale = kMetresPerUnit[value];
        // The tolerance is relative because the sizes run from 1e-10 to above 1000; an absolute
        // 1e-9 would take an angstrom for a nanometre. Starting at 1 keeps a size of 0 from
        // matching the unknown entry.
        if (std::fabs(metresPerUnit - scale) <= 1e-9 * scale) {
            unit = static_cast<ZEMOUnit>(value);
            return ZEMIResult(0);
        }
    }
    return ZEMIResult(0x1000001);
}
