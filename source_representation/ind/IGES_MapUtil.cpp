/*
 * Fills two tables that pair IGES codes with texts and defines how their entries compare.
 */
#include "IGES_MapUtil.h"

bool Iges_Couple::operator==(const Iges_Couple& other) const
{
    // A right operand with the text "NoVal" is matched by code alone: (2, "MM") equals (2,
    // "NoVal"); otherwise only the texts are compared.
    if (other.m_text == Hb_String("NoVal"))
        return m_code == other.m_code;
    return m_text == other.m_text;
}

ZEMODynamicArray<Iges_Couple> IGES_MapUtil::Ig_Unit_Map(10);
ZEMODynamicArray<Iges_Couple> IGES_MapUtil::ON_OFF_Map(10);

void IGES_MapUtil::init_filter_maps()
{
    static const struct {
        int code;
        const char* name;
    } kUnits[] = {{0, "UNSPECIFIED"}, {1, "INCH"}, {2, "MM"}, {4, "FT"},  {5, "MI"},  {6, "M"},
                  {7, "KM"},          {8, "MIL"},  {9, "UM"}, {10, "CM"}, {11, "UIN"}};
    for (const auto& unit : kUnits)
        Ig_Unit_Map.Add(Iges_Couple(unit.code, Hb_String(unit.name)));
    ON_OFF_Map.Add(Iges_Couple(0, Hb_String("#f")));
    ON_OFF_Map.Add(Iges_Couple(1, Hb_String("#t")));
}
