// Display attributes, the standard IGES colours and the IGES units tables.
#include "iges_entity_attribs.h"

#include <cctype>

namespace {

/// Red, green and blue of the standard colour numbers 1 to 8.
struct StandardColor {
    double red;
    double green;
    double blue;
};
// A row's position is its colour number less one, and standardColor indexes by that, so reordering
// the rows changes what the numbers mean.
const StandardColor kStandardColors[] = {
    {0, 0, 0}, // 1 black
    {1, 0, 0}, // 2 red
    {0, 1, 0}, // 3 green
    {0, 0, 1}, // 4 blue
    {1, 1, 0}, // 5 yellow
    {1, 0, 1}, // 6 magenta
    {0, 1, 1}, // 7 cyan
    {1, 1, 1}, // 8 white
};

bool isStandardNumber(int number)
{
    return number >= iges_entity_attribs::IGES_BLACK && number <= iges_entity_attribs::IGES_WHITE;
}

// The index is not checked, so the number must lie in IGES_BLACK to IGES_WHITE: setColor and
// getColorAsRGB test it first, and setColorAsRGB loops over exactly that range.
const StandardColor& standardColor(int number)
{
    return kStandardColors[number - iges_entity_attribs::IGES_BLACK];
}

/// Whole-text comparison without regard to case.
bool equalsNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        // The casts matter because toupper is undefined for a negative char value, which accented
        // letters can have.
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    }
    // The loop also stops when just one text ends, so both must have ended here: "IN" against
    // "INCH" is a mismatch.
    return *a == '\0' && *b == '\0';
}

} // namespace

// A null label is stored as an empty one, and a longer text is cut to kLabelLength characters. The
// terminator may land at index kLabelLength, so m_label needs room for one more character than
// that.
void iges_entity_attribs::setLabel(const char* label)
{
    int n = 0;
    if (label != nullptr) {
        while (n < kLabelLength && label[n] != '\0') {
            m_label[n] = label[n];
            ++n;
        }
    }
    m_label[n] = '\0';
}

void iges_entity_attribs::setColor(IGES_COLOR number)
{
    m_color = number;
    if (isStandardNumber(number)) {
        const StandardColor& c = standardColor(number);
        m_red = c.red;
        m_green = c.green;
        m_blue = c.blue;
    } else {
        // Outside the standard numbers there are no known components, so -1 marks them unset.
        // Custom components have to come through setColorAsRGB, which sets them together with the
        // number.
        m_red = m_green = m_blue = -1.0;
    }
}

// Components run from 0 to 1. An exact match with a standard colour takes its number, so (1, 1, 0)
// becomes 5; (0.5, 0, 0) becomes IGES_RGB_COLOR; (2, 0, 0) becomes IGES_NO_COLOR, and
// getColorAsRGB then returns -1 for each component although the values were stored.
void iges_entity_attribs::setColorAsRGB(double red, double green, double blue)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
    for (int number = IGES_BLACK; number <= IGES_WHITE; ++number) {
        const StandardColor& c = standardColor(number);
        if (red == c.red && green == c.green && blue == c.blue) {
            m_color = static_cast<IGES_COLOR>(number);
            return;
        }
    }
    // Written so that a component that is not a number counts as outside 0..1.
    const bool inside = red >= 0 && red <= 1 && green >= 0 && green <= 1 && blue >= 0 && blue <= 1;
    m_color = inside ? IGES_RGB_COLOR : IGES_NO_COLOR;
}

void iges_entity_attribs::getColorAsRGB(double& red, double& green, double& blue) const
{
    // The number decides, not the stored components: they are read only for IGES_RGB_COLOR.
    if (isStandardNumber(m_color)) {
        const StandardColor& c = standardColor(m_color);
        red = c.red;
        green = c.green;
        blue = c.blue;
    } else if (m_color == IGES_RGB_COLOR) {
        red = m_red;
        green = m_green;
        blue = m_blue;
    } else {
        red = green = blue = -1.0;
    }
}

// Components here run from 0 to 100, not 0 to 1 as in setColorAsRGB, and must match exactly: {100,
// 65, 0} is "Orange", while {1, 0, 0} is "MixedColor", as is a null array. The result is a string
// literal, not to be freed.
const char* getColorNameFromRGB(const double rgb[3])
{
    struct NamedColor {
        double red;
        double green;
        double blue;
        const char* name;
    };
    static const NamedColor kNames[] = {
        {0, 0, 0, "Black"},       {100, 100, 100, "White"}, {100, 0, 0, "Red"},
        {0, 100, 0, "Green"},     {0, 0, 100, "Blue"},      {100, 100, 0, "Yellow"},
        {100, 0, 100, "Magenta"}, {0, 100, 100, "Cyan"},    {50, 50, 50, "Grey"},
        {50, 50, 0, "Olive"},     {50, 0, 0, "Maroon"},     {0, 0, 50, "Navy"},
        {50, 0, 50, "Purple"},    {0, 50, 50, "Teal"},      {0, 50, 0, "BottleGreen"},
        {100, 65, 0, "Orange"},   {100, 85, 0, "Gold"},
    };
    if (rgb != nullptr) {
        for (const NamedColor& c : kNames) {
            if (rgb[0] == c.red && rgb[1] == c.green && rgb[2] == c.blue)
                return c.name;
        }
    }
    return "MixedColor";
}

// Case is ignored and some synonyms are folded: "feet" gives "FT" and "Meter" gives "M", but
// "inch" stays "INCH". Null or unknown names fall back to inches.
const char* getIgesUnitId(const char* name)
{
    struct UnitName {
        const char* name;
        const char* canonical;
    };
    static const UnitName kUnits[] = {
        {"IN", "IN"}, {"INCH", "INCH"}, {"MM", "MM"},   {"FT", "FT"}, {"FEET", "FT"},
        {"MI", "MI"}, {"M", "M"},       {"METER", "M"}, {"KM", "KM"}, {"MIL", "MIL"},
        {"UM", "UM"}, {"CM", "CM"},     {"UIN", "UIN"},
    };
    if (name != nullptr) {
        for (const UnitName& unit : kUnits) {
            if (equalsNoCase(name, unit.name))
                return unit.canonical;
        }
    }
    return "IN";
}

// Returns millimetres per unit: flag 4 reads element 3, about 304.8. Flags outside the table, such
// as 0 or 12, count as inches. Flag 3 gives 1.0 without looking at the unit's name.
double get_ScaleFactor_From_IGESUnit(int unitsFlag)
{
    static const double kMillimetresPerUnit[] = {
        25.4,               // 1 inch
        1.0,                // 2 millimetre
        1.0,                // 3 unit named in the Global section
        304.79999999999995, // 4 foot (12 x 25.4)
        1609343.9999999998, // 5 mile (5280 x 12 x 25.4)
        1000.0,             // 6 metre
        1000000.0,          // 7 kilometre
        0.0254,             // 8 mil
        0.001,              // 9 micron
        10.0,               // 10 centimetre
        2.54e-05,           // 11 microinch
    };
    constexpr int count = static_cast<int>(sizeof(kMillimetresPerUnit) / sizeof(kMillimetresPerUnit[0]));
    if (unitsFlag < 1 || unitsFlag > count)
        return 25.4;
    return kMillimetresPerUnit[unitsFlag - 1];
}
