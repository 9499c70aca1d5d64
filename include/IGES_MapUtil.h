// Code-and-text tables the translator offers the host: the IGES unit flags with their names,
// and the on/off values with their texts.
#pragma once

#include "Hb_String.h"
#include "ZEMODynamicArray.h"

/// A code with its text. A default couple is (-999, "NoVal").
class Iges_Couple {
public:
    Iges_Couple() = default;
    Iges_Couple(int code, const Hb_String& text) : m_code(code), m_text(text) {}

    int code() const { return m_code; }
    const Hb_String& text() const { return m_text; }

    /// When `other`'s text is "NoVal" the couples are equal when their codes are; otherwise
    /// when their texts are (codes ignored). So the comparison is not symmetric.
    bool operator==(const Iges_Couple& other) const;
    bool operator!=(const Iges_Couple& other) const { return !(*this == other); }

private:
    int m_code = -999;
    Hb_String m_text = Hb_String("NoVal");
};

class IGES_MapUtil {
public:
    IGES_MapUtil() = delete;

    /// IGES unit flags and their names (0 "UNSPECIFIED" to 11 "UIN", no flag 3).
    static ZEMODynamicArray<Iges_Couple> Ig_Unit_Map;
    /// 0 "#f" and 1 "#t".
    static ZEMODynamicArray<Iges_Couple> ON_OFF_Map;

    /// Appends the eleven unit couples to Ig_Unit_Map and the two on/off couples to ON_OFF_Map.
    /// The tables are not emptied first: every engine start adds one more full set.
    static void init_filter_maps();
};
