// Annotation exchange records: the plain value classes through which the read hands each
// annotation (dimension, note, leader) to the host's callbacks (ZEMOIGESFuncCallBacks.h).
//
// Every record owns what it holds: its texts (zero-terminated arrays of 16-bit UTF-16 code
// units, ZEMOIGES_WChar), its coordinate arrays, and its sub-records (a dimension's note,
// leaders and witness lines, and the transformation and RGB colour records of any record
// derived from ZEMOIGES_EntInfo). A record releases all of it when it is destroyed; a pointer
// given to a constructor or setter passes ownership to the record. Pointer getters answer the
// stored pointer itself (no copy), null when absent.
//
// Texts given as 8-bit strings are decoded as UTF-8 through the host's ZEMOString; texts
// copied from another record are copied unit by unit through the same class.
//
// Copies and assignments: numbers are copied, each text, array and sub-record is copied anew
// (null where the source has none). The ZEMOIGES_EntInfo part copies its numbers and label
// only: a copy has no transformation or RGB colour record, and an assignment keeps the target's
// own. Equality compares numbers by value and texts, arrays and sub-records by identity (the
// same object), so two records that each hold a text of their own are never equal.
//
// Records derived from ZEMOIGES_EntInfo, with their own fields after the directory-entry part:
//   ZEMOIGES_AngularDimensionEnt   vertex x, y, radius, note, witness lines 1 and 2, leaders 1, 2
//   ZEMOIGES_CurveDimensionEnt     curve texts 1 and 2, note, leaders 1, 2, witness lines 1, 2
//   ZEMOIGES_DiameterDimensionEnt  arc centre x, y, note, leaders 1 and 2
//   ZEMOIGES_RadiusDimensionEnt    arc centre x, y, note, leaders 1 and 2
//   ZEMOIGES_LinearDimensionEnt    note, leaders 1 and 2, witness lines 1 and 2
//   ZEMOIGES_OrdinateDimensionEnt  note, leader, witness line
//   ZEMOIGES_PointDimensionEnt     note, leader, curve text
//   ZEMOIGES_GeneralNoteEnt        number of strings, array size, array of ZEMOIGES_GeneralText
//   ZEMOIGES_LeaderEnt             segments, arrowhead height, width, depth, arrowhead x, y,
//                                  array size, tail coordinates x0, y0, x1, y1 ...
//   ZEMOIGES_WitnessLineEnt        interpretation flag, z displacement, array size, x0, y0 ...
// and, outside that hierarchy, ZEMOIGES_GeneralText (one string of a note),
// ZEMOIGES_TransformEnt (a 4 x 4 matrix) and ZEMOIGES_ColorInfo (RGB in percent and a name).
#pragma once

#include <memory>

/// One UTF-16 code unit of the texts of the exchange records.
typedef char16_t ZEMOIGES_WChar;

/// Library-side access through which the annotation converters put the nested records they
/// build into a record (defined with the converters).
struct iges_annotRecordAccess;

namespace ZEMOIGES_detail {

/// An owned zero-terminated 16-bit text, or none. Copies are new texts.
class Text {
public:
    Text() = default;
    /// The 8-bit text decoded as UTF-8; none for null (an empty text stays an empty text).
    explicit Text(const char* text);
    /// A copy of the 16-bit text; none for null.
    explicit Text(const ZEMOIGES_WChar* text);
    Text(const Text& other);
    Text& operator=(const Text& other);
    Text(Text&&) noexcept = default;
    Text& operator=(Text&&) noexcept = default;
    ~Text() = default;

    /// The 8-bit text decoded as UTF-8; none for null and for the empty text.
    static Text nonEmpty(const char* text);

    /// The text itself, null for none.
    const ZEMOIGES_WChar* get() const { return m_text.get(); }
    /// Number of code units before the terminator; 0 for none.
    int length() const { return m_length; }

private:
    std::unique_ptr<ZEMOIGES_WChar[]> m_text;
    int m_length = 0;
};

/// An owned array of doubles, or none. Copies are new arrays.
class Doubles {
public:
    Doubles() = default;
    /// The first `size` values of `values` in a new array; none when `size` is not positive or
    /// `values` is null.
    Doubles(int size, const double* values);
    Doubles(const Doubles& other);
    Doubles& operator=(const Doubles& other);
    Doubles(Doubles&&) noexcept = default;
    Doubles& operator=(Doubles&&) noexcept = default;
    ~Doubles() = default;

    const double* get() const { return m_values.get(); }

private:
    std::unique_ptr<double[]> m_values;
    int m_size = 0;
};

/// The layout numbers of one text string of a note, shared by the exchange record of the
/// string (ZEMOIGES_GeneralText) and the library's own string (iges_generaltext): character
/// count, box width and height, font code, slant and rotation angles, mirror flag and
/// rotate-internal-text flag, with their getters.
class TextLayout {
public:
    int getNumChar() const { return m_numChar; }
    double getBoxWidth() const { return m_boxWidth; }
    double getBoxHeight() const { return m_boxHeight; }
    int getFontCode() const { return m_fontCode; }
    double getSlantAngle() const { return m_slantAngle; }
    double getRotAngle() const { return m_rotAngle; }
    int getMirrorFlag() const { return m_mirrorFlag; }
    int getIntTextFlag() const { return m_intTextFlag; }

protected:
    /// Character count 0, box 0 by 0, font code 1, angles 0, both flags 0.
    TextLayout() = default;
    TextLayout(int numChar, double boxWidth, double boxHeight, int fontCode, double slantAngle,
               double rotAngle, int mirrorFlag, int intTextFlag)
        : m_numChar(numChar), m_boxWidth(boxWidth), m_boxHeight(boxHeight),
          m_fontCode(fontCode), m_slantAngle(slantAngle), m_rotAngle(rotAngle),
          m_mirrorFlag(mirrorFlag), m_intTextFlag(intTextFlag)
    {
    }
    TextLayout(const TextLayout& other) = default;
    TextLayout& operator=(const TextLayout& other) = default;
    ~TextLayout() = default;

    /// Every layout number equal.
    bool sameLayout(const TextLayout& other) const
    {
        return m_numChar == other.m_numChar && m_boxWidth == other.m_boxWidth &&
               m_boxHeight == other.m_boxHeight && m_fontCode == other.m_fontCode &&
               m_slantAngle == other.m_slantAngle && m_rotAngle == other.m_rotAngle &&
               m_mirrorFlag == other.m_mirrorFlag && m_intTextFlag == other.m_intTextFlag;
    }

    int m_numChar = 0;
    double m_boxWidth = 0.0;
    double m_boxHeight = 0.0;
    int m_fontCode = 1;
    double m_slantAngle = 0.0;
    double m_rotAngle = 0.0;
    int m_mirrorFlag = 0;
    int m_intTextFlag = 0;
};

/// An owned object of class T, or none. Copies are new objects made by T's copy constructor.
template <class T>
class Owned {
public:
    Owned() = default;
    /// Takes `object` over (none for null).
    explicit Owned(T* object) : m_object(object) {}
    Owned(const Owned& other) : m_object(other.m_object ? new T(*other.m_object) : nullptr) {}
    Owned& operator=(const Owned& other)
    {
        if (this != &other) {
            std::unique_ptr<T> copy(other.m_object ? new T(*other.m_object) : nullptr);
            m_object = std::move(copy);
        }
        return *this;
    }
    Owned(Owned&&) noexcept = default;
    Owned& operator=(Owned&&) noexcept = default;
    ~Owned() = default;

    T* get() const { return m_object.get(); }
    /// Takes `object` over, releasing the one held.
    void reset(T* object = nullptr) { m_object.reset(object); }

private:
    std::unique_ptr<T> m_object;
};

} // namespace ZEMOIGES_detail

/// A transformation matrix 124 as the host receives it: a 4 x 4 matrix of doubles (row-major)
/// and a form number.
class ZEMOIGES_TransformEnt {
public:
    /// Every element 0 except [3][3] = 1.0; form number -1.
    ZEMOIGES_TransformEnt();
    /// Rows 0 to 2 from `rows` (twelve values); row 3 is 0, 0, 0, 1; form number -1. A null
    /// pointer leaves rows 0 to 2 at 0.
    explicit ZEMOIGES_TransformEnt(const double (*rows)[4]);
    /// Copies all sixteen elements and the form number.
    ZEMOIGES_TransformEnt(const ZEMOIGES_TransformEnt& other) = default;
    /// Copies rows 0 to 2 and sets row 3 to 0, 0, 0, 1; the target keeps its own form number.
    ZEMOIGES_TransformEnt& operator=(const ZEMOIGES_TransformEnt& other);
    virtual ~ZEMOIGES_TransformEnt();

    /// Element [row][col], both from 0 to 3; 0.0 for indices outside.
    double getElement(int row, int col) const;
    /// Stores element [row][col]; indices outside 0 to 3 change nothing.
    void setElement(int row, int col, double value);
    int getFormId() const { return m_form; }
    void setFormId(int form) { m_form = form; }

private:
    double m_matrix[4][4];
    int m_form = -1;
};

/// A colour definition 314 as the host receives it: red, green and blue in percent (0 to 100)
/// and an optional name.
class ZEMOIGES_ColorInfo {
public:
    /// Red, green and blue -1.0, no name.
    ZEMOIGES_ColorInfo();
    /// Red, green and blue from rgb[0], rgb[1], rgb[2] (-1.0 each for a null pointer); no name.
    explicit ZEMOIGES_ColorInfo(const double* rgb);
    /// The components and the name (none for a null or empty name).
    ZEMOIGES_ColorInfo(const double* rgb, const char* name);
    ZEMOIGES_ColorInfo(const ZEMOIGES_ColorInfo& other) = default;
    ZEMOIGES_ColorInfo& operator=(const ZEMOIGES_ColorInfo& other) = default;
    ~ZEMOIGES_ColorInfo() = default;

    double GetRedComponent() const { return m_rgb[0]; }
    double GetGreenComponent() const { return m_rgb[1]; }
    double GetBlueComponent() const { return m_rgb[2]; }
    /// The colour name; null when there is none.
    const ZEMOIGES_WChar* GetColorName() const { return m_name.get(); }

private:
    double m_rgb[3] = {-1.0, -1.0, -1.0};
    ZEMOIGES_detail::Text m_name;
};

/// One text string of a general note.
class ZEMOIGES_GeneralText : public ZEMOIGES_detail::TextLayout {
public:
    /// Font code 1, every other number 0, no text.
    ZEMOIGES_GeneralText() = default;
    /// Character count (not stored: the count becomes the length of the converted text, 0 when
    /// the text is null), box width, box height, font code, slant angle, rotation angle, mirror
    /// flag, rotate-internal-text flag, start x, start y, depth and text.
    ZEMOIGES_GeneralText(int numChar, double boxWidth, double boxHeight, int fontCode,
                         double slantAngle, double rotAngle, int mirrorFlag, int intTextFlag,
                         double startX, double startY, double zDepth, const char* text);
    /// Copies every number and the text; the character count becomes the length of the text
    /// when the source has one.
    ZEMOIGES_GeneralText(const ZEMOIGES_GeneralText& other);
    /// Nothing changes for a source equal to the target; otherwise as the copy constructor.
    ZEMOIGES_GeneralText& operator=(const ZEMOIGES_GeneralText& other);
    ~ZEMOIGES_GeneralText() = default;

    /// Every number equal and the same text object (or both none).
    bool operator==(const ZEMOIGES_GeneralText& other) const;

    double getStartX() const { return m_startX; }
    double getStartY() const { return m_startY; }
    double getZdepth() const { return m_zDepth; }
    /// The text; null when there is none.
    const ZEMOIGES_WChar* getText() const { return m_text.get(); }

private:
    double m_startX = 0.0;
    double m_startY = 0.0;
    double m_zDepth = 0.0;
    ZEMOIGES_detail::Text m_text;
};

/// The directory-entry part of every annotation record, with its optional transformation and
/// RGB colour records.
class ZEMOIGES_EntInfo {
public:
    /// IGES colour numbers (a colour given by a colour definition is passed as ZEMOIGES_NoColor
    /// with an RGB colour record).
    enum ZEMOIGES_Color : int {
        ZEMOIGES_NoColor = 0,
        ZEMOIGES_Black = 1,
        ZEMOIGES_Red = 2,
        ZEMOIGES_Green = 3,
        ZEMOIGES_Blue = 4,
        ZEMOIGES_Yellow = 5,
        ZEMOIGES_Magenta = 6,
        ZEMOIGES_Cyan = 7,
        ZEMOIGES_White = 8
    };

    /// Every number 0; no label, transformation or RGB colour.
    ZEMOIGES_EntInfo() = default;
    /// Entity type, form, directory entry, level, blank status, subordinate status, entity use,
    /// label (none when null or empty), colour number, line font and line weight; no
    /// transformation or RGB colour.
    ZEMOIGES_EntInfo(int entityType, short form, int directoryEntry, int level, int blankStatus,
                     short subordStatus, short entityUse, const char* label, int colour,
                     int lineFont, int lineWeight);
    /// Copies the numbers and the label; the copy has no transformation or RGB colour.
    ZEMOIGES_EntInfo(const ZEMOIGES_EntInfo& other);
    /// Copies the numbers and the label; the target keeps its own transformation and RGB
    /// colour. Nothing changes for a source equal to the target.
    ZEMOIGES_EntInfo& operator=(const ZEMOIGES_EntInfo& other);
    virtual ~ZEMOIGES_EntInfo();

    /// The eleven numbers equal and the same label object (or both none); the transformation
    /// and RGB colour are not compared.
    bool operator==(const ZEMOIGES_EntInfo& other) const;

    int getEntityId() const { return m_entityType; }
    short getFormId() const { return m_form; }
    int getDirectoryEntry() const { return m_directoryEntry; }
    int getLevel() const { return m_level; }
    int getBlankStatus() const { return m_blankStatus; }
    short getSubordEntStatus() const { return m_subordStatus; }
    short getEntityUseFlag() const { return m_entityUse; }
    /// The label; null when there is none.
    const ZEMOIGES_WChar* getEntityLabel() const { return m_label.get(); }
    ZEMOIGES_Color getColorNumber() const { return static_cast<ZEMOIGES_Color>(m_colour); }
    int getLineFont() const { return m_lineFont; }
    int getLineWeight() const { return m_lineWeight; }

    /// The transformation record; null when there is none.
    ZEMOIGES_TransformEnt* getTransform() const { return m_transform.get(); }
    /// Takes `transform` over (releasing the one held).
    void setTransform(ZEMOIGES_TransformEnt* transform) { m_transform.reset(transform); }
    /// The RGB colour record; null when there is none.
    ZEMOIGES_ColorInfo* getRGBColor() const { return m_rgb.get(); }
    /// Takes `colour` over (releasing the one held).
    void setOtherColor(ZEMOIGES_ColorInfo* colour) { m_rgb.reset(colour); }

private:
    int m_entityType = 0;
    short m_form = 0;
    int m_directoryEntry = 0;
    int m_level = 0;
    int m_blankStatus = 0;
    short m_subordStatus = 0;
    short m_entityUse = 0;
    ZEMOIGES_detail::Text m_label;
    int m_colour = 0;
    int m_lineFont = 0;
    int m_lineWeight = 0;
    std::unique_ptr<ZEMOIGES_TransformEnt> m_transform;
    std::unique_ptr<ZEMOIGES_ColorInfo> m_rgb;
};

/// A general note 212: its text strings.
class ZEMOIGES_GeneralNoteEnt : public ZEMOIGES_EntInfo {
public:
    /// Number of strings -1, array size -1, no array.
    ZEMOIGES_GeneralNoteEnt() = default;
    /// The directory-entry part, the number of strings, the array size n and the strings: a new
    /// array of n texts (none for n below 1) into which texts[0] to texts[n - 1] are assigned
    /// (they stay default texts for a null `texts`).
    ZEMOIGES_GeneralNoteEnt(int entityType, short form, int directoryEntry, int level,
                            int blankStatus, short subordStatus, short entityUse,
                            const char* label, int colour, int lineFont, int lineWeight,
                            int numTextStrings, int arraySize, const ZEMOIGES_GeneralText* texts);
    ZEMOIGES_GeneralNoteEnt(const ZEMOIGES_GeneralNoteEnt& other);
    ZEMOIGES_GeneralNoteEnt& operator=(const ZEMOIGES_GeneralNoteEnt& other);
    ~ZEMOIGES_GeneralNoteEnt() override;

    bool operator==(const ZEMOIGES_GeneralNoteEnt& other) const;

    int getNumTextStrings() const { return m_numTextStrings; }
    int getArraySize() const { return m_arraySize; }
    /// A copy of text i (from 0) for i from 0 to the array size - 1; a default text (font
    /// code 1, everything else 0, no text) for any other i.
    ZEMOIGES_GeneralText getText(int i) const;

private:
    int m_numTextStrings = -1;
    int m_arraySize = -1;
    std::unique_ptr<ZEMOIGES_GeneralText[]> m_texts;
};

/// A leader 214: arrowhead and segment tail points.
class ZEMOIGES_LeaderEnt : public ZEMOIGES_EntInfo {
public:
    /// Segment count -1, the five doubles -1.0, array size -1, no array.
    ZEMOIGES_LeaderEnt() = default;
    /// The directory-entry part, segment count, arrowhead height and width, depth, arrowhead x
    /// and y, and the tail coordinates: the first `arraySize` values of `coords` copied.
    ZEMOIGES_LeaderEnt(int entityType, short form, int directoryEntry, int level,
                       int blankStatus, short subordStatus, short entityUse, const char* label,
                       int colour, int lineFont, int lineWeight, int numSeg, double arrowHeight,
                       double arrowWidth, double zDepth, double arrowHdX, double arrowHdY,
                       int arraySize, const double* coords);
    ZEMOIGES_LeaderEnt(const ZEMOIGES_LeaderEnt& other) = default;
    ZEMOIGES_LeaderEnt& operator=(const ZEMOIGES_LeaderEnt& other) = default;
    ~ZEMOIGES_LeaderEnt() override;

    bool operator==(const ZEMOIGES_LeaderEnt& other) const;

    int getNumSeg() const { return m_numSeg; }
    double getArrowHeight() const { return m_arrowHeight; }
    double getArrowWidth() const { return m_arrowWidth; }
    double getZdepth() const { return m_zDepth; }
    double getArrowHdXcoord() const { return m_arrowHdX; }
    double getArrowHdYcoord() const { return m_arrowHdY; }
    /// Twice the number of tail points.
    int getArraySize() const { return m_arraySize; }
    /// Tail coordinates x0, y0, x1, y1 ...; null when there are none.
    const double* getTailCoordinatePairList() const { return m_coords.get(); }

private:
    int m_numSeg = -1;
    double m_arrowHeight = -1.0;
    double m_arrowWidth = -1.0;
    double m_zDepth = -1.0;
    double m_arrowHdX = -1.0;
    double m_arrowHdY = -1.0;
    int m_arraySize = -1;
    ZEMOIGES_detail::Doubles m_coords;
};

/// A witness line (copious data 106, form 40).
class ZEMOIGES_WitnessLineEnt : public ZEMOIGES_EntInfo {
public:
    /// Interpretation flag -1, z displacement -1.0, array size -1, no array.
    ZEMOIGES_WitnessLineEnt() = default;
    /// The directory-entry part, interpretation flag, z displacement and the coordinates: the
    /// first `arraySize` values of `coords` copied.
    ZEMOIGES_WitnessLineEnt(int entityType, short form, int directoryEntry, int level,
                            int blankStatus, short subordStatus, short entityUse,
                            const char* label, int colour, int lineFont, int lineWeight,
                            int interpretationFlag, double zDisplacement, int arraySize,
                            const double* coords);
    ZEMOIGES_WitnessLineEnt(const ZEMOIGES_WitnessLineEnt& other) = default;
    ZEMOIGES_WitnessLineEnt& operator=(const ZEMOIGES_WitnessLineEnt& other) = default;
    ~ZEMOIGES_WitnessLineEnt() override;

    int getIntepretationFlag() const { return m_interpretationFlag; }
    double getZdisplacement() const { return m_zDisplacement; }
    /// Twice the number of points.
    int getArraySize() const { return m_arraySize; }
    /// Coordinates x0, y0, x1, y1 ...; null when there are none.
    const double* getcoordList() const { return m_coords.get(); }

private:
    int m_interpretationFlag = -1;
    double m_zDisplacement = -1.0;
    int m_arraySize = -1;
    ZEMOIGES_detail::Doubles m_coords;
};

namespace ZEMOIGES_detail {

/// The part every dimension record shares: the directory-entry part and the note. The field
/// groups below build on it; each takes its own fields first, then the fields of the group it
/// builds on, and passes the directory-entry numbers through to ZEMOIGES_EntInfo.
class NoteDimension : public ZEMOIGES_EntInfo {
public:
    ZEMOIGES_GeneralNoteEnt* getGenNote() const { return m_note.get(); }

protected:
    NoteDimension() = default;
    template <class... DE>
    explicit NoteDimension(ZEMOIGES_GeneralNoteEnt* note, DE&&... de)
        : ZEMOIGES_EntInfo(static_cast<DE&&>(de)...), m_note(note)
    {
    }
    NoteDimension(const NoteDimension& other) = default;
    NoteDimension& operator=(const NoteDimension& other) = default;
    ~NoteDimension() override = default;

    /// The same note object (or both none) and equal directory-entry parts.
    bool sameParts(const NoteDimension& other) const
    {
        return m_note.get() == other.m_note.get() && ZEMOIGES_EntInfo::operator==(other);
    }

private:
    friend struct ::iges_annotRecordAccess;

    Owned<ZEMOIGES_GeneralNoteEnt> m_note;
};

/// A dimension record with a first and a second leader.
class LeaderPairDimension : public NoteDimension {
public:
    ZEMOIGES_LeaderEnt* getFirstLeader() const { return m_firstLeader.get(); }
    ZEMOIGES_LeaderEnt* getSecondLeader() const { return m_secondLeader.get(); }

protected:
    LeaderPairDimension() = default;
    template <class... Rest>
    LeaderPairDimension(ZEMOIGES_LeaderEnt* firstLeader, ZEMOIGES_LeaderEnt* secondLeader,
                        Rest&&... rest)
        : NoteDimension(static_cast<Rest&&>(rest)...), m_firstLeader(firstLeader),
          m_secondLeader(secondLeader)
    {
    }
    LeaderPairDimension(const LeaderPairDimension& other) = default;
    LeaderPairDimension& operator=(const LeaderPairDimension& other) = default;
    ~LeaderPairDimension() override = default;

    bool sameParts(const LeaderPairDimension& other) const
    {
        return m_firstLeader.get() == other.m_firstLeader.get() &&
               m_secondLeader.get() == other.m_secondLeader.get() &&
               NoteDimension::sameParts(other);
    }

private:
    friend struct ::iges_annotRecordAccess;

    Owned<ZEMOIGES_LeaderEnt> m_firstLeader;
    Owned<ZEMOIGES_LeaderEnt> m_secondLeader;
};

/// A dimension record with two leaders and a first and a second witness line.
class WitnessedDimension : public LeaderPairDimension {
public:
    ZEMOIGES_WitnessLineEnt* getFirstWitness() const { return m_firstWitness.get(); }
    ZEMOIGES_WitnessLineEnt* getSecondWitness() const { return m_secondWitness.get(); }

protected:
    WitnessedDimension() = default;
    template <class... Rest>
    WitnessedDimension(ZEMOIGES_WitnessLineEnt* firstWitness,
                       ZEMOIGES_WitnessLineEnt* secondWitness, Rest&&... rest)
        : LeaderPairDimension(static_cast<Rest&&>(rest)...), m_firstWitness(firstWitness),
          m_secondWitness(secondWitness)
    {
    }
    WitnessedDimension(const WitnessedDimension& other) = default;
    WitnessedDimension& operator=(const WitnessedDimension& other) = default;
    ~WitnessedDimension() override = default;

    bool sameParts(const WitnessedDimension& other) const
    {
        return m_firstWitness.get() == other.m_firstWitness.get() &&
               m_secondWitness.get() == other.m_secondWitness.get() &&
               LeaderPairDimension::sameParts(other);
    }

private:
    friend struct ::iges_annotRecordAccess;

    Owned<ZEMOIGES_WitnessLineEnt> m_firstWitness;
    Owned<ZEMOIGES_WitnessLineEnt> m_secondWitness;
};

/// A dimension record with two leaders and the centre of an arc (-1.0, -1.0 by default): the
/// diameter and the radius dimension, which take its constructor.
class ArcDimension : public LeaderPairDimension {
public:
    /// The directory-entry part, arc centre x and y, note, first and second leader.
    ArcDimension(int entityType, short form, int directoryEntry, int level, int blankStatus,
                 short subordStatus, short entityUse, const char* label, int colour,
                 int lineFont, int lineWeight, double arcCenterX, double arcCenterY,
                 ZEMOIGES_GeneralNoteEnt* note, ZEMOIGES_LeaderEnt* firstLeader,
                 ZEMOIGES_LeaderEnt* secondLeader);

    double getArcCenterX() const { return m_arcCenterX; }
    double getArcCenterY() const { return m_arcCenterY; }

protected:
    ArcDimension() = default;
    ArcDimension(const ArcDimension& other) = default;
    ArcDimension& operator=(const ArcDimension& other) = default;
    ~ArcDimension() override;

    bool sameParts(const ArcDimension& other) const
    {
        return m_arcCenterX == other.m_arcCenterX && m_arcCenterY == other.m_arcCenterY &&
               LeaderPairDimension::sameParts(other);
    }

private:
    double m_arcCenterX = -1.0;
    double m_arcCenterY = -1.0;
};

/// A dimension record with a single leader.
class SingleLeaderDimension : public NoteDimension {
public:
    ZEMOIGES_LeaderEnt* getLeader() const { return m_leader.get(); }

protected:
    SingleLeaderDimension() = default;
    template <class... Rest>
    explicit SingleLeaderDimension(ZEMOIGES_LeaderEnt* leader, Rest&&... rest)
        : NoteDimension(static_cast<Rest&&>(rest)...), m_leader(leader)
    {
    }
    SingleLeaderDimension(const SingleLeaderDimension& other) = default;
    SingleLeaderDimension& operator=(const SingleLeaderDimension& other) = default;
    ~SingleLeaderDimension() override = default;

    bool sameParts(const SingleLeaderDimension& other) const
    {
        return m_leader.get() == other.m_leader.get() && NoteDimension::sameParts(other);
    }

private:
    friend struct ::iges_annotRecordAccess;

    Owned<ZEMOIGES_LeaderEnt> m_leader;
};

} // namespace ZEMOIGES_detail

/// An angular dimension 202.
class ZEMOIGES_AngularDimensionEnt : public ZEMOIGES_detail::WitnessedDimension {
public:
    /// Vertex 0, 0, radius -1.0, no sub-records.
    ZEMOIGES_AngularDimensionEnt() = default;
    /// The directory-entry part, vertex x and y, radius, note, first and second witness line,
    /// first and second leader (each sub-record taken over, null for none).
    ZEMOIGES_AngularDimensionEnt(int entityType, short form, int directoryEntry, int level,
                                 int blankStatus, short subordStatus, short entityUse,
                                 const char* label, int colour, int lineFont, int lineWeight,
                                 double vertexX, double vertexY, double radius,
                                 ZEMOIGES_GeneralNoteEnt* note,
                                 ZEMOIGES_WitnessLineEnt* firstWitness,
                                 ZEMOIGES_WitnessLineEnt* secondWitness,
                                 ZEMOIGES_LeaderEnt* firstLeader, ZEMOIGES_LeaderEnt* secondLeader);
    ZEMOIGES_AngularDimensionEnt(const ZEMOIGES_AngularDimensionEnt& other) = default;
    ZEMOIGES_AngularDimensionEnt& operator=(const ZEMOIGES_AngularDimensionEnt& other) = default;
    ~ZEMOIGES_AngularDimensionEnt() override;

    bool operator==(const ZEMOIGES_AngularDimensionEnt& other) const;

    double getVertexXcoord() const { return m_vertexX; }
    double getVertexYcoord() const { return m_vertexY; }
    double getRadius() const { return m_radius; }

private:
    double m_vertexX = 0.0;
    double m_vertexY = 0.0;
    double m_radius = -1.0;
};

/// A curve dimension 204.
class ZEMOIGES_CurveDimensionEnt : public ZEMOIGES_detail::WitnessedDimension {
public:
    /// No texts, no sub-records.
    ZEMOIGES_CurveDimensionEnt() = default;
    /// The directory-entry part, first and second curve text (null stays none, an empty text
    /// stays empty), note, first and second leader, first and second witness line.
    ZEMOIGES_CurveDimensionEnt(int entityType, short form, int directoryEntry, int level,
                               int blankStatus, short subordStatus, short entityUse,
                               const char* label, int colour, int lineFont, int lineWeight,
                               const char* firstCurve, const char* secondCurve,
                               ZEMOIGES_GeneralNoteEnt* note, ZEMOIGES_LeaderEnt* firstLeader,
                               ZEMOIGES_LeaderEnt* secondLeader,
                               ZEMOIGES_WitnessLineEnt* firstWitness,
                               ZEMOIGES_WitnessLineEnt* secondWitness);
    ZEMOIGES_CurveDimensionEnt(const ZEMOIGES_CurveDimensionEnt& other) = default;
    ZEMOIGES_CurveDimensionEnt& operator=(const ZEMOIGES_CurveDimensionEnt& other) = default;
    ~ZEMOIGES_CurveDimensionEnt() override;

    bool operator==(const ZEMOIGES_CurveDimensionEnt& other) const;

    /// The parameter-data record of the first curve, null when there is none.
    const ZEMOIGES_WChar* getFirstCurve() const { return m_firstCurve.get(); }
    const ZEMOIGES_WChar* getSecondCurve() const { return m_secondCurve.get(); }

private:
    ZEMOIGES_detail::Text m_firstCurve;
    ZEMOIGES_detail::Text m_secondCurve;
};

/// A diameter dimension 206.
class ZEMOIGES_DiameterDimensionEnt : public ZEMOIGES_detail::ArcDimension {
public:
    /// Arc centre -1.0, -1.0, no sub-records.
    ZEMOIGES_DiameterDimensionEnt() = default;
    /// The directory-entry part, arc centre x and y, note, first and second leader.
    using ArcDimension::ArcDimension;
    ZEMOIGES_DiameterDimensionEnt(const ZEMOIGES_DiameterDimensionEnt& other) = default;
    ZEMOIGES_DiameterDimensionEnt& operator=(const ZEMOIGES_DiameterDimensionEnt& other) = default;
    ~ZEMOIGES_DiameterDimensionEnt() override;

    bool operator==(const ZEMOIGES_DiameterDimensionEnt& other) const;
};

/// A radius dimension 222: the fields of the diameter dimension.
class ZEMOIGES_RadiusDimensionEnt : public ZEMOIGES_detail::ArcDimension {
public:
    /// Arc centre -1.0, -1.0, no sub-records.
    ZEMOIGES_RadiusDimensionEnt() = default;
    /// The directory-entry part, arc centre x and y, note, first and second leader.
    using ArcDimension::ArcDimension;
    ZEMOIGES_RadiusDimensionEnt(const ZEMOIGES_RadiusDimensionEnt& other) = default;
    ZEMOIGES_RadiusDimensionEnt& operator=(const ZEMOIGES_RadiusDimensionEnt& other) = default;
    ~ZEMOIGES_RadiusDimensionEnt() override;

    bool operator==(const ZEMOIGES_RadiusDimensionEnt& other) const;
};

/// A linear dimension 216.
class ZEMOIGES_LinearDimensionEnt : public ZEMOIGES_detail::WitnessedDimension {
public:
    /// No sub-records.
    ZEMOIGES_LinearDimensionEnt() = default;
    /// The directory-entry part, note, first and second leader, first and second witness line.
    ZEMOIGES_LinearDimensionEnt(int entityType, short form, int directoryEntry, int level,
                                int blankStatus, short subordStatus, short entityUse,
                                const char* label, int colour, int lineFont, int lineWeight,
                                ZEMOIGES_GeneralNoteEnt* note, ZEMOIGES_LeaderEnt* firstLeader,
                                ZEMOIGES_LeaderEnt* secondLeader,
                                ZEMOIGES_WitnessLineEnt* firstWitness,
                                ZEMOIGES_WitnessLineEnt* secondWitness);
    ZEMOIGES_LinearDimensionEnt(const ZEMOIGES_LinearDimensionEnt& other) = default;
    ZEMOIGES_LinearDimensionEnt& operator=(const ZEMOIGES_LinearDimensionEnt& other) = default;
    ~ZEMOIGES_LinearDimensionEnt() override;

    bool operator==(const ZEMOIGES_LinearDimensionEnt& other) const;
};

/// An ordinate dimension 218.
class ZEMOIGES_OrdinateDimensionEnt : public ZEMOIGES_detail::SingleLeaderDimension {
public:
    /// No sub-records.
    ZEMOIGES_OrdinateDimensionEnt() = default;
    /// The directory-entry part, note, leader and witness line.
    ZEMOIGES_OrdinateDimensionEnt(int entityType, short form, int directoryEntry, int level,
                                  int blankStatus, short subordStatus, short entityUse,
                                  const char* label, int colour, int lineFont, int lineWeight,
                                  ZEMOIGES_GeneralNoteEnt* note, ZEMOIGES_LeaderEnt* leader,
                                  ZEMOIGES_WitnessLineEnt* witness);
    ZEMOIGES_OrdinateDimensionEnt(const ZEMOIGES_OrdinateDimensionEnt& other) = default;
    ZEMOIGES_OrdinateDimensionEnt& operator=(const ZEMOIGES_OrdinateDimensionEnt& other) = default;
    ~ZEMOIGES_OrdinateDimensionEnt() override;

    bool operator==(const ZEMOIGES_OrdinateDimensionEnt& other) const;

    ZEMOIGES_WitnessLineEnt* getWitness() const { return m_witness.get(); }

private:
    friend struct iges_annotRecordAccess;

    ZEMOIGES_detail::Owned<ZEMOIGES_WitnessLineEnt> m_witness;
};

/// A point dimension 220.
class ZEMOIGES_PointDimensionEnt : public ZEMOIGES_detail::SingleLeaderDimension {
public:
    /// No sub-records, no curve text.
    ZEMOIGES_PointDimensionEnt() = default;
    /// The directory-entry part, note, leader and curve text (null stays none, an empty text
    /// stays empty).
    ZEMOIGES_PointDimensionEnt(int entityType, short form, int directoryEntry, int level,
                               int blankStatus, short subordStatus, short entityUse,
                               const char* label, int colour, int lineFont, int lineWeight,
                               ZEMOIGES_GeneralNoteEnt* note, ZEMOIGES_LeaderEnt* leader,
                               const char* curve);
    ZEMOIGES_PointDimensionEnt(const ZEMOIGES_PointDimensionEnt& other) = default;
    ZEMOIGES_PointDimensionEnt& operator=(const ZEMOIGES_PointDimensionEnt& other) = default;
    ~ZEMOIGES_PointDimensionEnt() override;

    bool operator==(const ZEMOIGES_PointDimensionEnt& other) const;

    /// The parameter-data record of the geometry, null when there is none.
    const ZEMOIGES_WChar* getCurve() const { return m_curve.get(); }

private:
    ZEMOIGES_detail::Text m_curve;
};
