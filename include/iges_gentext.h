// One text string of a general note 212 (iges_gennote_212.h): box size, font, slant,
// rotation, mirroring, start point and the text itself.
//
// A reference-counted object (not an entity) that a note holds by value. Its fields are stored
// as read: a negative font code (a pointer to a text-font definition in IGES) is kept as the
// plain number and never followed; angles are in radians as IGES gives them.
#pragma once

#include "ZEMOIGES_records.h"
#include "ZEMOReferenceCount.h"
#include "iges_entityHandle.h"
#include "iges_genpoint.h"

#include <cstdio>
#include <memory>

/// One text string of a general note.
/// The layout numbers and their getters are those of the exchange record's string
/// (ZEMOIGES_detail::TextLayout).
class iges_generaltext : public ZEMOReferenceCount, public ZEMOIGES_detail::TextLayout {
public:
    /// Character count 0, box 0 by 0, font code 1, slant and rotation 0, both flags 0, the
    /// unset start point, no text.
    iges_generaltext();
    /// Character count, box width, box height, font code, slant angle, rotation angle, mirror
    /// flag, rotate-internal-text flag, start point and text, stored unchanged. The text, when
    /// not null, must come from new[]: the string takes it over and frees it.
    iges_generaltext(int numChar, double boxWidth, double boxHeight, int fontCode,
                     double slantAngle, double rotAngle, int mirrorFlag, int intTextFlag,
                     iges_genpoint3 start, char* text);
    /// Copies every field and duplicates the text; with a text the character count becomes the
    /// length of the text.
    iges_generaltext(const iges_generaltext& other);
    /// As the copy constructor; nothing changes when operator== finds the two equal.
    iges_generaltext& operator=(const iges_generaltext& other);
    ~iges_generaltext() override;

    /// Character count, box, font code, slant, rotation, mirror flag, start point and
    /// rotate-internal flag equal, and the same text buffer (the text is compared by identity).
    bool operator==(const iges_generaltext& other) const;

    /// A copy of the start point.
    iges_genpoint3 getStartPoint() const { return m_start; }
    /// The stored text itself (not a copy); null when there is none.
    const char* getText() const { return m_text.get(); }

    /// A text string is never transformed on its own: nothing happens.
    void apply(const iges_xform_124&) {}
    void apply() {}
    /// A text string is never written: nothing happens; answers 1.
    int write_to_iges_file(FILE*, FILE*) { return 1; }

private:
    iges_genpoint3 m_start;
    std::unique_ptr<char[]> m_text;
};

/// Handle on a text string of a note.
class iges_generaltextHandle : public iges_handle<iges_generaltext> {
public:
    using iges_handle::iges_handle;
};
