// General note entity, type 212 (every form is read the same way; the form stays in the
// directory entry): one or more text strings (iges_gentext.h).
//
// Parameters (index, name, type, meaning); for string i from 0, k = 12 i plus the number of
// parameter delimiters held by the texts of the strings before it:
//   1       NS    int     number of strings (a value below 0 is kept as 0)
//   k+2     NC    int     character count: not kept, the count kept is the length of the text
//   k+3     WT    real    box width
//   k+4     HT    real    box height
//   k+5     FC    int     font code
//   k+6     SL    real    slant angle
//   k+7     A     real    rotation angle
//   k+8     M     int     mirror flag
//   k+9     VH    int     rotate-internal-text flag
//   k+10-12 XS YS ZS real start point
//   k+13    TEXT  string  the text (Hollerith)
// A text that holds the parameter delimiter is counted by the parameter reader as several
// parameters; the note steps over them, so the strings after it are read from their own places.
// Absent parameters read as 0, 0.0 or "Unknown". A count NS that the record's parameters cannot
// hold refuses the record (the note stays invalid, nothing is reported).
//
// Notes are read on the annotation road only: by the annotation dispatcher when the host has
// registered the general-note callback, and by every dimension, label and symbol for the note
// it names (a new note object for every user, iges_generalnote_212::readNew). A note is never
// written: its writer answers 1.
//
// The transformation of an annotation entity (iges_applyAnnotationTransform), shared by every
// annotation class: no coordinate changes; the entity's own transformation takes the matrix in.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_entity.h"
#include "iges_gentext.h"

class iges_generalnote_212;

/// Handle on a general note.
class iges_generalnote_212Handle : public iges_handle<iges_generalnote_212> {
public:
    using iges_handle::iges_handle;
};

/// Takes `transform` into the annotation entity without changing any of its coordinates: an
/// entity without a transformation of its own gets a new copy of `transform` (scale included);
/// otherwise `transform` is composed into its own transformation, scales multiplied
/// (iges_xform_124::apply with multiplyScale).
void iges_applyAnnotationTransform(iges_entity& entity, const iges_xform_124& transform);

/// The general note entity (type 212).
class iges_generalnote_212 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 212;

    /// No strings; not valid.
    iges_generalnote_212();
    /// Reads the note of entry DE (see the parameter table above).
    iges_generalnote_212(int DE, iges_scan& scan);
    /// Copies the directory entry and the flags (sharing the transformation and colour objects)
    /// and duplicates every string.
    iges_generalnote_212(const iges_generalnote_212& other) = default;
    ~iges_generalnote_212() override;

    /// A new note read from `p` by its reading constructor, outside the entity cache: every
    /// user gets an object of its own. Empty for 0 and for a pointer that does not name a
    /// general note (message 824 for one that names no entry).
    static iges_generalnote_212Handle readNew(int p, iges_scan& scan);

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// A note is never written: nothing happens; answers 1.
    int write_to_iges_file(FILE*, FILE*) override { return 1; }
    int convert() override { return 1; }
    /// See iges_applyAnnotationTransform.
    void apply(const iges_xform_124& transform) override;
    void apply() override {}

    /// NS, the number of strings.
    int getNumTextStr() const { return m_numStrings; }
    /// A copy of string i (from 0); a default string for i outside 0 to NS - 1.
    iges_generaltext getTextString(int i) const;
    iges_generaltext operator[](int i) const { return getTextString(i); }

private:
    /// Reads NS and the strings from the record; false when NS cannot fit.
    bool readStrings(iges_paramIn& in);

    int m_numStrings = 0;
    ZEMODynamicArray<iges_generaltext> m_strings;
};
