// Colour definition entity, type 314 (form 0).
//
// A colour given as red, green and blue in percent, with an optional name. An entity whose
// directory-entry colour field is negative names one (minus its DE number); every such entity
// reads a colour definition object of its own.
//
// Parameters (index, name, type, meaning):
//   1   CC1    real       red, percent (0 to 100)
//   2   CC2    real       green, percent
//   3   CC3    real       blue, percent
//   4   CNAME  string     colour name; "Unknown" when absent or not a Hollerith string
// Absent or malformed components read as 0.0. A definition without a name (only the default
// constructor makes one) is written without CNAME.
#pragma once

#include "iges_entity.h"

#include <string>

/// The colour definition entity (type 314).
class iges_color_314 : public iges_base_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 314;

    /// Default directory entry, components 0, no name; not valid.
    iges_color_314();
    /// Reads the definition of entry DE; valid when the entry has parameter lines and its
    /// record could be opened. An entry of another type is not read (nor marked processed):
    /// a line on the engine's log sink says so and the definition stays invalid.
    iges_color_314(int DE, iges_scan& scan);
    /// Red, green and blue from `rgb` (percent); the name is the standard name of the colour
    /// (getColorNameFromRGB: "Red", ..., or "MixedColor"); valid.
    explicit iges_color_314(double* const rgb);
    /// Copies the directory entry, the flags, the components and the name (a copy of its own).
    iges_color_314(const iges_color_314& other);
    ~iges_color_314() override;

    /// A new definition read from entry DE (a new object on every call, never shared through
    /// the entity cache); an empty handle when DE is 0 or the definition is not valid.
    static iges_color_314Handle read(int DE, iges_scan& scan);

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: 0 for an invalid definition or without a write under way, 1 when
    /// written now or before.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Red for 0, green for 1, blue for 2 (percent); -1.0 for any other index.
    double get_color_component(int i) const;
    /// The stored name itself (not a copy); null when the definition has none.
    char* get_color_name();

private:
    /// Self: iges_color_314 or const iges_color_314; V: iges_paramIn, iges_refWriter or
    /// iges_paramOut. Reading always takes CNAME (and so gives every definition read a name);
    /// writing leaves it out for a definition without one.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.real(s.m_rgb[0]); // 1 CC1 red
        v.real(s.m_rgb[1]); // 2 CC2 green
        v.real(s.m_rgb[2]); // 3 CC3 blue
        if (V::reading || s.m_hasName)
            v.string(s.m_name); // 4 CNAME
    }

    double m_rgb[3] = {0.0, 0.0, 0.0};
    std::string m_name;
    bool m_hasName = false;
};
