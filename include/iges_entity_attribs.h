// Display attributes of an entity, the IGES colour numbers and the IGES units tables.
#pragma once

/// Display attributes travelling between an entity's directory entry and the host: colour
/// (as an IGES colour number and as red, green and blue), label, level, line font, line
/// weight, visibility and the directory-entry number. A plain value record.
class iges_entity_attribs {
public:
    /// IGES colour numbers: 0 no colour, 1 to 8 the standard colours, 9 a colour given by its
    /// components (in an entity: by a colour-definition entity 314).
    enum IGES_COLOR : int {
        IGES_NO_COLOR = 0,
        IGES_BLACK = 1,
        IGES_RED = 2,
        IGES_GREEN = 3,
        IGES_BLUE = 4,
        IGES_YELLOW = 5,
        IGES_MAGENTA = 6,
        IGES_CYAN = 7,
        IGES_WHITE = 8,
        IGES_RGB_COLOR = 9
    };

    /// Longest label kept, in characters.
    static constexpr int kLabelLength = 8;

    /// Empty label, DE 0, level 0, line font 1, line weight 1, no colour, visible, and the
    /// components -1 (unset).
    iges_entity_attribs() = default;

    IGES_COLOR getColor() const { return m_color; }
    int getDEPtr() const { return m_dePtr; }
    int getLevel() const { return m_level; }
    int getLineFont() const { return m_lineFont; }
    int getLineWeight() const { return m_lineWeight; }
    const char* getLabel() const { return m_label; }
    /// False when the entity is blanked.
    bool getVisible() const { return m_visible; }

    void setDE(int dePtr) { m_dePtr = dePtr; }
    void setLevel(int level) { m_level = level; }
    void setLineFont(int lineFont) { m_lineFont = lineFont; }
    void setLineWeight(int lineWeight) { m_lineWeight = lineWeight; }
    void setVisible(bool visible) { m_visible = visible; }
    /// Keeps at most the first 8 characters of `label` (null keeps the empty label).
    void setLabel(const char* label);

    /// Stores the colour number; 1 to 8 set the components from the standard table, any
    /// other number sets them to -1.
    void setColor(IGES_COLOR number);
    /// Stores the components (0..1) and takes the standard number they match exactly; a
    /// component below 0 or above 1 gives 0, any other combination 9.
    void setColorAsRGB(double red, double green, double blue);
    /// The standard components for 1 to 8, the stored components for 9, and -1, -1, -1 for
    /// any other number.
    void getColorAsRGB(double& red, double& green, double& blue) const;

private:
    char m_label[kLabelLength + 1] = "";
    int m_dePtr = 0;
    int m_level = 0;
    int m_lineFont = 1;
    int m_lineWeight = 1;
    IGES_COLOR m_color = IGES_NO_COLOR;
    bool m_visible = true;
    double m_red = -1.0;
    double m_green = -1.0;
    double m_blue = -1.0;
};

/// The name of a colour whose red, green and blue components are given in percent (0 to 100),
/// by exact comparison with the named colours ("Black", "White", "Red", ... "Gold");
/// "MixedColor" for any other combination and for a null array. A constant text.
const char* getColorNameFromRGB(const double rgb[3]);

/// The canonical IGES units name of a units name, compared whole without regard to case:
/// "IN", "INCH", "MM", "FT" (also for "FEET"), "MI", "M" (also for "METER"), "KM", "MIL", "UM",
/// "CM", "UIN"; "IN" for a null, empty, "UNSPECIFIED" or unknown name. A constant text.
const char* getIgesUnitId(const char* name);

/// Millimetres per unit of an IGES units flag (1 inch 25.4, 2 millimetre 1, ... 11 microinch
/// 2.54e-05); 25.4 for a flag outside 1 to 11.
double get_ScaleFactor_From_IGESUnit(int unitsFlag);
