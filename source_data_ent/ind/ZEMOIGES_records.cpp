// Annotation exchange records: texts, arrays, copies, assignments and comparisons.
#include "ZEMOIGES_records.h"

#include "Hb_String.h"

#include <algorithm>

namespace {

/// A new zero-terminated array of the string's code units, copied one by one.
std::unique_ptr<ZEMOIGES_WChar[]> unitsOf(const ZEMOString& text, int& length)
{
    // The length handed back excludes the terminator: "abc" answers 3 while the array has four
    // units, the last of them 0.
    length = text.length();
    std::unique_ptr<ZEMOIGES_WChar[]> units(new ZEMOIGES_WChar[static_cast<std::size_t>(length) + 1]);
    for (int k = 0; k < length; ++k)
        units[static_cast<std::size_t>(k)] = text.charAt(k);
    units[static_cast<std::size_t>(length)] = 0;
    return units;
}

} // namespace

// ---- Owned texts and arrays ------------------------------------------------------------------

namespace ZEMOIGES_detail {

// A null text leaves the object without an array. An empty text is not null: it gets a one-unit
// array holding just the terminator, so get() tells the two apart. Use nonEmpty where both should
// count as no text.
Text::Text(const char* text)
{
    if (text)
        m_text = unitsOf(ZEMOString::fromUtf8(text), m_length);
}

// The units are read up to their terminating zero, since no length is passed. The copy constructor
// relies on this by handing over the array that unitsOf terminated.
Text::Text(const ZEMOIGES_WChar* text)
{
    if (text)
        m_text = unitsOf(ZEMOString(text), m_length);
}

// Copies by reading the other object's units again, so each object owns a separate array and get()
// answers different addresses for source and copy. The equality operators of the records below
// depend on that. A source without a text gives a copy without one.
Text::Text(const Text& other) : Text(other.get()) {}

Text& Text::operator=(const Text& other)
{
    if (this != &other) {
        // The copy is complete before this object changes, so a failed allocation leaves the old
        // text in place. The assignment that follows must resolve to the move assignment; with
        // only this operator available it would call itself without end.
        Text copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Null and "" both become an object without an array. Labels and colour names go through here, so
// two records with empty labels both hold a null label and can compare equal.
Text Text::nonEmpty(const char* text)
{
    return text && *text ? Text(text) : Text();
}

// Copies `size` numbers, so `values` must hold at least that many. A size below 1 or a null
// `values` allocates nothing and leaves the members at their defaults; a record that stores the
// size separately still keeps the number it was given.
Doubles::Doubles(int size, const double* values)
{
    if (size > 0 && values) {
        m_values.reset(new double[static_cast<std::size_t>(size)]);
        std::copy(values, values + size, m_values.get());
        m_size = size;
    }
}

Doubles::Doubles(const Doubles& other) : Doubles(other.m_size, other.m_values.get()) {}

Doubles& Doubles::operator=(const Doubles& other)
{
    if (this != &other) {
        // Same scheme as Text: allocate and copy first, then move, so that a failed allocation
        // keeps the old numbers.
        Doubles copy(other);
        *this = std::move(copy);
    }
    return *this;
}

} // namespace ZEMOIGES_detail

using ZEMOIGES_detail::Text;

// ---- Transformation and colour ---------------------------------------------------------------

ZEMOIGES_TransformEnt::ZEMOIGES_TransformEnt()
{
    // The start state is not the identity: rows 0 to 2 are all zero, so getElement(0, 0) answers
    // 0.0 until rows or single elements are set.
    for (auto& row : m_matrix)
        std::fill(std::begin(row), std::end(row), 0.0);
    m_matrix[3][3] = 1.0;
}

// Delegates first, so row 3 is already 0 0 0 1 and only rows 0 to 2 are taken from `rows`, which
// must have three rows. Null `rows` leaves the zero matrix of the default constructor.
ZEMOIGES_TransformEnt::ZEMOIGES_TransformEnt(const double (*rows)[4]) : ZEMOIGES_TransformEnt()
{
    if (rows)
        for (int r = 0; r < 3; ++r)
            std::copy(rows[r], rows[r] + 4, m_matrix[r]);
}

ZEMOIGES_TransformEnt& ZEMOIGES_TransformEnt::operator=(const ZEMOIGES_TransformEnt& other)
{
    if (this != &other) {
        for (int r = 0; r < 3; ++r)
            std::copy(other.m_matrix[r], other.m_matrix[r] + 4, m_matrix[r]);
        // Row 3 is rebuilt, not copied. setElement can change it in the source, but assignment
        // does not carry that over: after setElement(3, 3, 2.0) on the source, the target still
        // gets 1.0 there.
        std::fill(std::begin(m_matrix[3]), std::end(m_matrix[3]), 0.0);
        m_matrix[3][3] = 1.0;
    }
    return *this;
}

ZEMOIGES_TransformEnt::~ZEMOIGES_TransformEnt() = default;

double ZEMOIGES_TransformEnt::getElement(int row, int col) const
{
    // Indices count from 0. The answer 0.0 for an index out of range looks the same as a stored
    // zero, so a caller that must tell them apart checks the index itself.
    if (row < 0 || row > 3 || col < 0 || col > 3)
        return 0.0;
    return m_matrix[row][col];
}

void ZEMOIGES_TransformEnt::setElement(int row, int col, double value)
{
    // An index out of range is dropped without a sign to the caller. Row 3 is in range and can be
    // overwritten.
    if (row < 0 || row > 3 || col < 0 || col > 3)
        return;
    m_matrix[row][col] = value;
}

ZEMOIGES_ColorInfo::ZEMOIGES_ColorInfo() = default;

ZEMOIGES_ColorInfo::ZEMOIGES_ColorInfo(const double* rgb)
{
    // Reads exactly three numbers, so `rgb` must hold three. Null keeps the default colour of the
    // members.
    if (rgb)
        std::copy(rgb, rgb + 3, m_rgb);
}

ZEMOIGES_ColorInfo::ZEMOIGES_ColorInfo(const double* rgb, const char* name)
    : ZEMOIGES_ColorInfo(rgb)
{
    // Set in the body because a delegating constructor can have no other member initialisers. An
    // empty name is stored as no name.
    m_name = Text::nonEmpty(name);
}

// ---- General text ----------------------------------------------------------------------------

ZEMOIGES_GeneralText::ZEMOIGES_GeneralText(int, double boxWidth, double boxHeight, int fontCode,
                                           double slantAngle, double rotAngle, int mirrorFlag,
                                           int intTextFlag, double startX, double startY,
                                           double zDepth, const char* text)
    : TextLayout(0, boxWidth, boxHeight, fontCode, slantAngle, rotAngle, mirrorFlag,
                 intTextFlag),
      m_startX(startX), m_startY(startY), m_zDepth(zDepth), m_text(text)
{
    // The count comes from the stored text; the unnamed first argument is ignored. A caller
    // passing 10 with "abc" gets a count of 3.
    m_numChar = m_text.length();
}

ZEMOIGES_GeneralText::ZEMOIGES_GeneralText(const ZEMOIGES_GeneralText& other)
    : TextLayout(other), m_startX(other.m_startX), m_startY(other.m_startY),
      m_zDepth(other.m_zDepth), m_text(other.m_text)
{
    // The count is taken anew from the copied units. Without a text it stays as the base-class
    // copy left it.
    if (m_text.get())
        m_numChar = m_text.length();
}

ZEMOIGES_GeneralText& ZEMOIGES_GeneralText::operator=(const ZEMOIGES_GeneralText& other)
{
    // Equality includes the address of the text, so two distinct objects that both own a text
    // never take this shortcut; it applies when neither has a text and all other compared fields
    // agree.
    if (this == &other || *this == other)
        return *this;
    // The text goes first because copying it allocates. If that throws, none of the other fields
    // has been touched.
    m_text = other.m_text;
    TextLayout::operator=(other);
    // Must follow the base-class assignment, so that the count of the copied text is what remains.
    // Without a text the base-class value stands.
    if (m_text.get())
        m_numChar = m_text.length();
    m_startX = other.m_startX;
    m_startY = other.m_startY;
    m_zDepth = other.m_zDepth;
    return *this;
}

bool ZEMOIGES_GeneralText::operator==(const ZEMOIGES_GeneralText& other) const
{
    // The texts are compared by address, not by content. Two objects built from the same "abc" are
    // unequal, and so are a text and its copy; only an object and itself, or two objects without a
    // text, can match. The numbers are compared exactly, with no tolerance.
    return sameLayout(other) && m_startX == other.m_startX && m_startY == other.m_startY &&
           m_zDepth == other.m_zDepth && m_text.get() == other.m_text.get();
}

// ---- Directory-entry part --------------------------------------------------------------------

ZEMOIGES_EntInfo::ZEMOIGES_EntInfo(int entityType, short form, int directoryEntry, int level,
                                   int blankStatus, short subordStatus, short entityUse,
                                   const char* label, int colour, int lineFont, int lineWeight)
    : m_entityType(entityType), m_form(form), m_directoryEntry(directoryEntry), m_level(level),
      m_blankStatus(blankStatus), m_subordStatus(subordStatus), m_entityUse(entityUse),
      m_label(Text::nonEmpty(label)), m_colour(colour), m_lineFont(lineFont),
      m_lineWeight(lineWeight)
{
}

// The label is duplicated, so source and copy own separate arrays. A copy of a record with a label
// therefore does not compare equal to its source.
ZEMOIGES_EntInfo::ZEMOIGES_EntInfo(const ZEMOIGES_EntInfo& other)
    : m_entityType(other.m_entityType), m_form(other.m_form),
      m_directoryEntry(other.m_directoryEntry), m_level(other.m_level),
      m_blankStatus(other.m_blankStatus), m_subordStatus(other.m_subordStatus),
      m_entityUse(other.m_entityUse), m_label(other.m_label), m_colour(other.m_colour),
      m_lineFont(other.m_lineFont), m_lineWeight(other.m_lineWeight)
{
}

ZEMOIGES_EntInfo& ZEMOIGES_EntInfo::operator=(const ZEMOIGES_EntInfo& other)
{
    // Both checks avoid needless work: an object assigned to itself, or one whose compared fields
    // already match, is left alone.
    if (this == &other || *this == other)
        return *this;
    // The label is the one field here that allocates. Assigning it before the plain numbers means
    // a failure leaves the whole record unchanged.
    m_label = other.m_label;
    m_entityType = other.m_entityType;
    m_form = other.m_form;
    m_directoryEntry = other.m_directoryEntry;
    m_level = other.m_level;
    m_blankStatus = other.m_blankStatus;
    m_subordStatus = other.m_subordStatus;
    m_entityUse = other.m_entityUse;
    m_colour = other.m_colour;
    m_lineFont = other.m_lineFont;
    m_lineWeight = other.m_lineWeight;
    return *this;
}

ZEMOIGES_EntInfo::~ZEMOIGES_EntInfo() = default;

bool ZEMOIGES_EntInfo::operator==(const ZEMOIGES_EntInfo& other) const
{
    // The label is compared by address. Records with separately stored labels differ even when the
    // characters agree; records without a label can match. A field added to the record belongs
    // here too, because operator= skips the assignment when this answers true.
    return m_entityType == other.m_entityType && m_form == other.m_form &&
           m_directoryEntry == other.m_directoryEntry && m_level == other.m_level &&
           m_blankStatus == other.m_blankStatus && m_subordStatus == other.m_subordStatus &&
           m_entityUse == other.m_entityUse && m_label.get() == other.m_label.get() &&
           m_colour == other.m_colour && m_lineFont == other.m_lineFont &&
           m_lineWeight == other.m_lineWeight;
}

// ---- General note ----------------------------------------------------------------------------

namespace {

/// A new array of `size` texts copied from `texts` (default texts for null); none for a size
/// below 1.
std::unique_ptr<ZEMOIGES_GeneralText[]> textArray(int size, const ZEMOIGES_GeneralText* texts)
{
    if (size < 1)
        return nullptr;
    // Every slot starts as a default text, which is what remains when `texts` is null.
    std::unique_ptr<ZEMOIGES_GeneralText[]> array(
        new ZEMOIGES_GeneralText[static_cast<std::size_t>(size)]);
    // `texts` must hold at least `size` elements. Each is copied by
    // ZEMOIGES_GeneralText::operator=, so the new array shares no units with the source.
    if (texts)
        for (int i = 0; i < size; ++i)
            array[static_cast<std::size_t>(i)] = texts[i];
    return array;
}

} // namespace

// The two counts are stored as given and not checked against each other. The array is sized by
// `arraySize` alone: numTextStrings 5 with arraySize 2 gives two texts.
ZEMOIGES_GeneralNoteEnt::ZEMOIGES_GeneralNoteEnt(int entityType, short form, int directoryEntry,
                                                 int level, int blankStatus, short subordStatus,
                                                 short entityUse, const char* label, int colour,
                                                 int lineFont, int lineWeight,
                                                 int numTextStrings, int arraySize,
                                                 const ZEMOIGES_GeneralText* texts)
    : ZEMOIGES_EntInfo(entityType, form, directoryEntry, level, blankStatus, subordStatus,
                       entityUse, label, colour, lineFont, lineWeight),
      m_numTextStrings(numTextStrings), m_arraySize(arraySize),
      m_texts(textArray(arraySize, texts))
{
}

// The null test matters: textArray given a positive size and no source would make default texts,
// and the copy would then hold an array that the source lacks.
ZEMOIGES_GeneralNoteEnt::ZEMOIGES_GeneralNoteEnt(const ZEMOIGES_GeneralNoteEnt& other)
    : ZEMOIGES_EntInfo(other), m_numTextStrings(other.m_numTextStrings),
      m_arraySize(other.m_arraySize),
      m_texts(other.m_texts ? textArray(other.m_arraySize, other.m_texts.get()) : nullptr)
{
}

ZEMOIGES_GeneralNoteEnt& ZEMOIGES_GeneralNoteEnt::operator=(const ZEMOIGES_GeneralNoteEnt& other)
{
    if (this == &other || *this == other)
        return *this;
    // Built before anything changes. The base assignment below can also fail on its label, but it
    // then leaves its fields as they were; after it only moves and plain numbers follow. A failure
    // at any point thus keeps the old note whole.
    std::unique_ptr<ZEMOIGES_GeneralText[]> texts =
        other.m_texts ? textArray(other.m_arraySize, other.m_texts.get()) : nullptr;
    ZEMOIGES_EntInfo::operator=(other);
    m_texts = std::move(texts);
    m_numTextStrings = other.m_numTextStrings;
    m_arraySize = other.m_arraySize;
    return *this;
}

ZEMOIGES_GeneralNoteEnt::~ZEMOIGES_GeneralNoteEnt() = default;

bool ZEMOIGES_GeneralNoteEnt::operator==(const ZEMOIGES_GeneralNoteEnt& other) const
{
    // The arrays are compared by address, so a note with texts equals only itself, while two notes
    // without an array can match. The array test comes before the base comparison, which mostly
    // saves comparing the directory-entry fields.
    return m_numTextStrings == other.m_numTextStrings && m_arraySize == other.m_arraySize &&
           m_texts.get() == other.m_texts.get() && ZEMOIGES_EntInfo::operator==(other);
}

ZEMOIGES_GeneralText ZEMOIGES_GeneralNoteEnt::getText(int i) const
{
    // `i` counts from 0 and is limited by the array size, not by the number of text strings. With
    // an array size of 3, index 2 is the last one and 3 answers a default text.
    if (!m_texts || i < 0 || i >= m_arraySize)
        return ZEMOIGES_GeneralText();
    // Answers a copy with its own units; changing it does not change the note.
    return m_texts[static_cast<std::size_t>(i)];
}

// ---- Leader and witness line -----------------------------------------------------------------

ZEMOIGES_LeaderEnt::ZEMOIGES_LeaderEnt(int entityType, short form, int directoryEntry, int level,
                                       int blankStatus, short subordStatus, short entityUse,
                                       const char* label, int colour, int lineFont,
                                       int lineWeight, int numSeg, double arrowHeight,
                                       double arrowWidth, double zDepth, double arrowHdX,
                                       double arrowHdY, int arraySize, const double* coords)
    : ZEMOIGES_EntInfo(entityType, form, directoryEntry, level, blankStatus, subordStatus,
                       entityUse, label, colour, lineFont, lineWeight),
      m_numSeg(numSeg), m_arrowHeight(arrowHeight), m_arrowWidth(arrowWidth), m_zDepth(zDepth),
      m_arrowHdX(arrowHdX), m_arrowHdY(arrowHdY), m_arraySize(arraySize),
      m_coords(arraySize, coords)
{
}

ZEMOIGES_LeaderEnt::~ZEMOIGES_LeaderEnt() = default;

bool ZEMOIGES_LeaderEnt::operator==(const ZEMOIGES_LeaderEnt& other) const
{
    // The coordinates are compared by address, so two leaders with separately stored coordinates
    // differ even when all numbers agree. The heights, widths and positions must match exactly.
    return m_numSeg == other.m_numSeg && m_arrowHeight == other.m_arrowHeight &&
           m_arrowWidth == other.m_arrowWidth && m_zDepth == other.m_zDepth &&
           m_arrowHdX == other.m_arrowHdX && m_arrowHdY == other.m_arrowHdY &&
           m_arraySize == other.m_arraySize && m_coords.get() == other.m_coords.get() &&
           ZEMOIGES_EntInfo::operator==(other);
}

// `arraySize` counts doubles, not points: 6 copies coords[0] to coords[5]. It is also stored as
// given, so with null `coords` the record keeps the number while no coordinates are held. Check
// the coordinates themselves before reading by that count.
ZEMOIGES_WitnessLineEnt::ZEMOIGES_WitnessLineEnt(int entityType, short form, int directoryEntry,
                                                 int level, int blankStatus, short subordStatus,
                                                 short entityUse, const char* label, int colour,
                                                 int lineFont, int lineWeight,
                                                 int interpretationFlag, double zDisplacement,
                                                 int arraySize, const double* coords)
    : ZEMOIGES_EntInfo(entityType, form, directoryEntry, level, blankStatus, subordStatus,
                       entityUse, label, colour, lineFont, lineWeight),
      m_interpretationFlag(interpretationFlag), m_zDisplacement(zDisplacement),
      m_arraySize(arraySize), m_coords(arraySize, coords)
{
}

ZEMOIGES_WitnessLineEnt::~ZEMOIGES_WitnessLineEnt() = default;

// ---- Dimensions ------------------------------------------------------------------------------

// Each constructor passes its own sub-records and numbers to the field groups it builds on
// (ZEMOIGES_detail), the directory-entry numbers last.

ZEMOIGES_AngularDimensionEnt::ZEMOIGES_AngularDimensionEnt(
    int entityType, short form, int directoryEntry, int level, int blankStatus,
    short subordStatus, short entityUse, const char* label, int colour, int lineFont,
    int lineWeight, double vertexX, double vertexY, double radius, ZEMOIGES_GeneralNoteEnt* note,
    ZEMOIGES_WitnessLineEnt* firstWitness, ZEMOIGES_WitnessLineEnt* secondWitness,
    ZEMOIGES_LeaderEnt* firstLeader, ZEMOIGES_LeaderEnt* secondLeader)
    : WitnessedDimension(firstWitness, secondWitness, firstLeader, secondLeader, note,
                         entityType, form, directoryEntry, level, blankStatus, subordStatus,
                         entityUse, label, colour, lineFont, lineWeight),
      m_vertexX(vertexX), m_vertexY(vertexY), m_radius(radius)
{
}

ZEMOIGES_AngularDimensionEnt::~ZEMOIGES_AngularDimensionEnt() = default;

bool ZEMOIGES_AngularDimensionEnt::operator==(const ZEMOIGES_AngularDimensionEnt& other) const
{
    // Exact comparison: values that differ by rounding alone make the dimensions unequal. The
    // note, leaders and witness lines are left to sameParts.
    return m_vertexX == other.m_vertexX && m_vertexY == other.m_vertexY &&
           m_radius == other.m_radius && sameParts(other);
}

// Takes the leaders before the witness lines, the reverse of the angular dimension and of the base
// constructor called here. The compiler catches a leader passed as a witness line, but not a first
// and second of the same type exchanged.
ZEMOIGES_CurveDimensionEnt::ZEMOIGES_CurveDimensionEnt(
    int entityType, short form, int directoryEntry, int level, int blankStatus,
    short subordStatus, short entityUse, const char* label, int colour, int lineFont,
    int lineWeight, const char* firstCurve, const char* secondCurve,
    ZEMOIGES_GeneralNoteEnt* note, ZEMOIGES_LeaderEnt* firstLeader,
    ZEMOIGES_LeaderEnt* secondLeader, ZEMOIGES_WitnessLineEnt* firstWitness,
    ZEMOIGES_WitnessLineEnt* secondWitness)
    : WitnessedDimension(firstWitness, secondWitness, firstLeader, secondLeader, note,
                         entityType, form, directoryEntry, level, blankStatus, subordStatus,
                         entityUse, label, colour, lineFont, lineWeight),
      m_firstCurve(firstCurve), m_secondCurve(secondCurve)
{
}

ZEMOIGES_CurveDimensionEnt::~ZEMOIGES_CurveDimensionEnt() = default;

bool ZEMOIGES_CurveDimensionEnt::operator==(const ZEMOIGES_CurveDimensionEnt& other) const
{
    // Both curve texts are compared by address, like the labels. The constructor passes them on as
    // given, without the empty-text test that labels get.
    return m_firstCurve.get() == other.m_firstCurve.get() &&
           m_secondCurve.get() == other.m_secondCurve.get() && sameParts(other);
}

// The note comes before the leaders in this list and after them in the base call. The two leaders
// have the same type, so exchanging them would compile unnoticed.
ZEMOIGES_detail::ArcDimension::ArcDimension(
    int entityType, short form, int directoryEntry, int level, int blankStatus,
    short subordStatus, short entityUse, const char* label, int colour, int lineFont,
    int lineWeight, double arcCenterX, double arcCenterY, ZEMOIGES_GeneralNoteEnt* note,
    ZEMOIGES_LeaderEnt* firstLeader, ZEMOIGES_LeaderEnt* secondLeader)
    : LeaderPairDimension(firstLeader, secondLeader, note, entityType, form, directoryEntry,
                          level, blankStatus, subordStatus, entityUse, label, colour, lineFont,
                          lineWeight),
      m_arcCenterX(arcCenterX), m_arcCenterY(arcCenterY)
{
}

ZEMOIGES_detail::ArcDimension::~ArcDimension() = default;

ZEMOIGES_DiameterDimensionEnt::~ZEMOIGES_DiameterDimensionEnt() = default;

bool ZEMOIGES_DiameterDimensionEnt::operator==(const ZEMOIGES_DiameterDimensionEnt& other) const
{
    // Leaves the whole comparison to sameParts. A field added to this class itself needs its own
    // test here.
    return sameParts(other);
}

ZEMOIGES_RadiusDimensionEnt::~ZEMOIGES_RadiusDimensionEnt() = default;

bool ZEMOIGES_RadiusDimensionEnt::operator==(const ZEMOIGES_RadiusDimensionEnt& other) const
{
    return sameParts(other);
}

// Has no numbers of its own: everything goes to the base. As with the curve dimension, callers
// give leaders before witness lines while the base takes witness lines first.
ZEMOIGES_LinearDimensionEnt::ZEMOIGES_LinearDimensionEnt(
    int entityType, short form, int directoryEntry, int level, int blankStatus,
    short subordStatus, short entityUse, const char* label, int colour, int lineFont,
    int lineWeight, ZEMOIGES_GeneralNoteEnt* note, ZEMOIGES_LeaderEnt* firstLeader,
    ZEMOIGES_LeaderEnt* secondLeader, ZEMOIGES_WitnessLineEnt* firstWitness,
    ZEMOIGES_WitnessLineEnt* secondWitness)
    : WitnessedDimension(firstWitness, secondWitness, firstLeader, secondLeader, note,
                         entityType, form, directoryEntry, level, blankStatus, subordStatus,
                         entityUse, label, colour, lineFont, lineWeight)
{
}

ZEMOIGES_LinearDimensionEnt::~ZEMOIGES_LinearDimensionEnt() = default;

bool ZEMOIGES_LinearDimensionEnt::operator==(const ZEMOIGES_LinearDimensionEnt& other) const
{
    return sameParts(other);
}

// One leader and one witness line instead of pairs. The witness line is held by this class and not
// by the base, so operator== has to test it separately from sameParts.
ZEMOIGES_OrdinateDimensionEnt::ZEMOIGES_OrdinateDimensionEnt(
    int entityType, short form, int directoryEntry, int level, int blankStatus,
    short subordStatus, short entityUse, const char* label, int colour, int lineFont,
    int lineWeight, ZEMOIGES_GeneralNoteEnt* note, ZEMOIGES_LeaderEnt* leader,
    ZEMOIGES_WitnessLineEnt* witness)
    : SingleLeaderDimension(leader, note, entityType, form, directoryEntry, level, blankStatus,
                            subordStatus, entityUse, label, colour, lineFont, lineWeight),
      m_witness(witness)
{
}

ZEMOIGES_OrdinateDimensionEnt::~ZEMOIGES_OrdinateDimensionEnt() = default;

bool ZEMOIGES_OrdinateDimensionEnt::operator==(const ZEMOIGES_OrdinateDimensionEnt& other) const
{
    // Compares which witness line object is held, not the content of the lines.
    return m_witness.get() == other.m_witness.get() && sameParts(other);
}

ZEMOIGES_PointDimensionEnt::ZEMOIGES_PointDimensionEnt(
    int entityType, short form, int directoryEntry, int level, int blankStatus,
    short subordStatus, short entityUse, const char* label, int colour, int lineFont,
    int lineWeight, ZEMOIGES_GeneralNoteEnt* note, ZEMOIGES_LeaderEnt* leader, const char* curve)
    : SingleLeaderDimension(leader, note, entityType, form, directoryEntry, level, blankStatus,
                            subordStatus, entityUse, label, colour, lineFont, lineWeight),
      m_curve(curve)
{
}

ZEMOIGES_PointDimensionEnt::~ZEMOIGES_PointDimensionEnt() = default;

bool ZEMOIGES_PointDimensionEnt::operator==(const ZEMOIGES_PointDimensionEnt& other) const
{
    // The curve text is compared by address, so equal characters in two separate arrays do not
    // make the dimensions equal.
    return m_curve.get() == other.m_curve.get() && sameParts(other);
}
