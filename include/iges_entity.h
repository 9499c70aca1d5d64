// Base classes of every IGES entity: the directory-entry record, the flags of a read and of a
// write, the transformation and colour references, and the shape every entity class follows.
//
// iges_ent_info      the part of the directory entry the host and the tags ask about
// iges_base_entity   the rest of the directory entry, the read/write flags, the abstract
//                    operations, reading and writing of the two directory-entry lines, and the
//                    common reading and writing protocol
// iges_entity        the transformation matrix (124) and colour definition (314) an entity may
//                    refer to; base of every entity class except 124 and 314 themselves
//
// Directory-entry record (two D lines of ten 8-column fields each):
//
//   field  line cols   content                       read into            written as
//   1      1    1-8    entity type                   not read             "%8d" type
//   2      1    9-16   parameter-data pointer        PD pointer           "%8d"
//   3      1    17-24  structure                     not read             "%8d" of 0
//   4      1    25-32  line font pattern             line font            "%8d", 0 when negative
//                                                                         (always 0 for JAMA)
//   5      1    33-40  level                         level                "%8d" (JAMA: 0 if < 0)
//   6      1    41-48  view                          not read             "%8d" of 0
//   7      1    49-56  transformation pointer        transformation ptr   "%8d"
//   8      1    57-64  label display                 not read             "%8d" of 0
//   9      1    65-72  status: blank, subordinate,   digits 1-2, 3-4, 5-6 "%08d" (see below)
//                      use, hierarchy (2 digits each)
//   10     1    73-80  "D" and sequence number       not read             "D%7d" of 2n+1
//   11     2    1-8    entity type                   not read             "%8d" type
//   12     2    9-16   line weight                   line weight          "%8d"
//   13     2    17-24  colour, or -DE of a 314       colour / colour ptr  "%8d" (JAMA: 0 if < 0)
//   14     2    25-32  parameter line count          PD line count        "%8d"
//   15     2    33-40  form                          form                 "%8d"
//   16-17  2    41-56  reserved                      not read             "%8d" of 0 each (JAMA:
//                                                                         16 blanks)
//   18     2    57-64  label                         label                "%8s" (first 8 chars)
//   19     2    65-72  subscript                     not read             "%8d" of 0
//   20     2    73-80  "D" and sequence number       not read             "D%7d" of 2n+2
//
// n is the number of entities whose directory entries were already written to the output.
// Numeric fields read as the decimal number at the start of the field (leading blanks, an
// optional sign, digits; an empty or non-numeric field is 0). A colour field below 0 gives
// colour 9 with that value as colour-entity pointer, 0 to 8 that colour, above 8 no colour.
// Every written D line has exactly 80 columns followed by the writer's end of line: a value
// that does not fit its 8 columns is written as 0, control characters of a label as blanks.
//
// Written status number: 1 for an independent entity (subordinate switch 0); otherwise
// s0501 for entity use 5, s0201 for use 2 and s0001 for any other use, s being the
// subordinate switch (1 physically, 2 logically, 3 both dependent; any other value 1); plus
// 1000000 when the blank status is 1. JAMA mode (iges_options::get_iw_write_for_JAMA) drops the hierarchy digit 1 of
// an odd status and writes 0 for a transformation matrix (type 124).
//
// The common shape of an entity class (all pointer checks, references and protocol steps live
// in these base classes, so an entity class only lists its parameters once):
//
//   class iges_arc_100 : public iges_curve {
//   public:
//       iges_arc_100(int DE, iges_scan& scan) : iges_curve(DE, scan)
//       {
//           readParameters(scan, [this](auto& v) { walk(*this, v); });
//       }
//       int write_to_iges_file(FILE* de, FILE* pd) override
//       {
//           return writeParameters(de, pd, entity_id(), [this](auto& v) { walk(*this, v); });
//       }
//   private:
//       // Self: iges_arc_100 or const iges_arc_100. V: iges_paramIn (read), iges_refWriter
//       // (write the referenced entities first) or iges_paramOut (print the record).
//       template <class Self, class V>
//       static void walk(Self& s, V& v)
//       {
//           v.real(s.m_zt);                            // 1 ZT
//           v.real(s.m_x1); v.real(s.m_y1);            // 2-3 centre
//           v.point(s.m_start);                        // 4-6 a point (x, y, z)
//           ...
//           v.ref(s.m_curve, iges_readCurve);          // a pointer, resolved by a factory
//           v.count(s.m_n, 3);                         // a count, checked against the record
//           v.size(s.m_points, s.m_n);                 // resized when read
//           for (auto& p : s.m_points)                 // the counted points
//               v.point(p);
//       }
//   };
//
// readParameters opens the parameter record on the entry's PD pointer and line count, runs the
// walk from parameter 1, and, when the walk's check accepts the record, resolves the
// transformation and colour pointers, marks the entry processed and makes the entity valid.
// writeParameters answers 0 for an invalid entity and 1 for one already written; otherwise it
// writes the transformation, the colour definition and every referenced entity first, prints
// the type and the walk into the shared parameter buffer, cuts it into P lines and writes the
// two D lines. A reference whose entity is missing, invalid or was not written is printed as
// 0, never with a stale DE number. Classes that read or write otherwise use the
// lower-level steps readRecord, writeEntity and writeRecordText.
#pragma once

#include "iges_ParamReader.h"
#include "iges_abort.h"
#include "iges_entityHandle.h"
#include "iges_entity_attribs.h"
#include "iges_paramwrite.h"

#include <cstdio>
#include <cstring>
#include <string>

class iges_scan;
class iges_genpoint2Handle;
class iges_genpoint3Handle;
class iges_genpoint3;

/// Entity use flag of the directory entry (status digits 5-6).
enum Entity_Use_Status : short {
    IGES_USE_GEOMETRY = 0,
    IGES_USE_ANNOTATION = 1,
    IGES_USE_DEFINITION = 2,
    IGES_USE_OTHER = 3,
    IGES_USE_LOGICAL = 4,
    IGES_USE_2D_PARAMETRIC = 5,
    IGES_USE_CONSTRUCTION = 6
};

/// Services the base classes need from classes built elsewhere: the transformation and colour
/// factories and the components of a colour definition. The source file that provides each
/// service sets its hook once, at load; a hook left null behaves as a service answering
/// nothing (no transformation, no colour definition, no components).
struct iges_entityServices {
    /// A new transformation matrix read from the entry DE (the transformation factory); an
    /// empty handle when it cannot be read. Only called with a checked pointer to a 124.
    static iges_xform_124Handle (*readXform)(int DE, iges_scan& scan);
    /// A new colour definition read from the entry DE (the colour factory); an empty handle when
    /// it cannot be read. Only called with a checked pointer to a 314.
    static iges_color_314Handle (*readColor)(int DE, iges_scan& scan);
    /// Red, green and blue of the colour definition held, in percent (0 to 100); answers false
    /// when the handle is empty.
    static bool (*colorComponents)(const iges_color_314Handle& colour, double rgbPercent[3]);
};

/// The part of an entity's directory entry that the host and the tags read: label, DE number,
/// form, level, status digits, colour, line font and line weight.
class iges_ent_info : public ZEMOReferenceCount {
public:
    /// Room of the label: 16 characters and the terminator.
    static constexpr int kLabelSize = 17;

    /// Label empty, DE 0, form 0, level 0, visible, subordinate switch 1, use 0, no colour,
    /// line font 1, line weight 1.
    iges_ent_info();
    iges_ent_info(const iges_ent_info& other) = default;
    ~iges_ent_info() override = default;

    /// The label as read (leading blanks kept), empty when the field was blank.
    const char* GetLabel() const { return m_label; }
    const char* name() const { return m_label; }
    /// Keeps at most 16 characters of `label`; null gives the empty label.
    void SetLabel(const char* label);
    void set_label(const char* label) { SetLabel(label); }

    /// Sequence number of the first D line in the file read from or last written to; 0 for an
    /// entity built from values and not yet written.
    int DE_line() const { return m_de; }
    void set_DE(int de) { m_de = de; }

    short form() const { return m_form; }
    void set_form(short form) { m_form = form; }
    /// Sets the form.
    void set_id(int form) { m_form = static_cast<short>(form); }

    int level() const { return m_level; }
    void set_level(int level) { m_level = level; }

    /// Blank status: 0 visible, 1 blanked.
    int hidden() const { return m_blank; }
    void set_blank_status(int blank) { m_blank = blank; }

    /// Subordinate switch: 0 independent, bit 0 physically, bit 1 logically dependent.
    short getIgesStatus() const { return m_subordinate; }
    bool is_independent() const { return m_subordinate == 0; }
    bool is_physically_dependent() const { return (m_subordinate & 1) != 0; }
    bool is_logically_dependent() const { return (m_subordinate & 2) != 0; }
    void set_iges_status(int subordinate) { m_subordinate = static_cast<short>(subordinate); }

    Entity_Use_Status entity_use() const { return m_use; }

    /// 0 none, 1 to 8 the IGES colours, 9 given by a colour definition.
    iges_entity_attribs::IGES_COLOR color() const { return m_color; }
    void set_color(iges_entity_attribs::IGES_COLOR colour) { m_color = colour; }

    int line_font() const { return m_lineFont; }
    void set_line_font(int font) { m_lineFont = font; }
    int line_weight() const { return m_lineWeight; }
    void set_line_weight(int weight) { m_lineWeight = weight; }
    /// Sets the entity use (status digits 5-6).
    void set_entity_use(Entity_Use_Status use) { m_use = use; }

private:
    friend class iges_base_entity;

    char m_label[kLabelSize];
    int m_de = 0;
    short m_form = 0;
    int m_level = 0;
    int m_blank = 0;
    short m_subordinate = 1;
    Entity_Use_Status m_use = IGES_USE_GEOMETRY;
    iges_entity_attribs::IGES_COLOR m_color = iges_entity_attribs::IGES_NO_COLOR;
    int m_lineFont = 1;
    int m_lineWeight = 1;
};

/// Options of a reading constructor (readRecord, readParameters).
enum iges_readFlags : unsigned {
    /// Poll the client abort test first; an abort leaves the entity invalid.
    IGES_READ_POLL_ABORT = 1u,
    /// Leave the colour definition unread (iges_entity): the colour number and colour-entity
    /// pointer stay as read, the colour-definition handle stays empty.
    IGES_READ_NO_COLOUR = 2u
};

/// A walk check that accepts every record.
struct iges_acceptRecord {
    template <class V>
    bool operator()(const V&) const
    {
        return true;
    }
};

/// Base of every entity: the whole directory entry, the flags of a read and of a write, the
/// abstract operations and the reading and writing protocol.
class iges_paramIn;

class iges_base_entity : public iges_ent_info {
public:
    /// Room for both D lines of an entry with their end-of-line bytes and a terminator.
    static constexpr int kDELinesSize = 2 * (80 + 4) + 1;

    /// The default values of a default iges_ent_info; root flag 1, conversion status 0,
    /// pointers and counts 0, all flags false.
    iges_base_entity();
    /// Reads the two D lines of the entry that DE addresses (its first line, or the second: the
    /// entity's DE number is then the first). A pointer that is not positive or whose entry has
    /// no second D line, and lines that are not
    /// in place (a short line before them), leave the default values with message 824; the
    /// entity is invalid until its class completes the read.
    iges_base_entity(int DE, iges_scan& scan);
    /// Copies every field and flag (an object being written is copied as not being written).
    iges_base_entity(const iges_base_entity& other);
    ~iges_base_entity() override = default;

    /// The IGES type number of the class.
    virtual int entity_id() const = 0;
    /// Kept for the host; every entity class answers 1 and does nothing.
    virtual int read_from_iges_file(FILE* file) = 0;
    /// The class's writer: 1 when written or written already, 0 for an invalid entity or when
    /// no write is under way.
    virtual int write_to_iges_file(FILE* de, FILE* pd) = 0;
    /// Every entity class answers 1 and does nothing.
    virtual int convert() = 0;

    /// 1 for an independent entity: the roots a read hands out and a write puts at top level.
    short isa_root() const { return m_root; }
    void set_root(int root) { m_root = static_cast<short>(root); }

    bool conv_ok() const { return m_convStatus == 1; }
    bool conv_partial() const { return m_convStatus == 2; }
    bool conv_failed() const { return m_convStatus == 3; }
    /// 0 not converted, 1 converted, 2 partly converted, 3 failed.
    void set_status(short status) { m_convStatus = status; }

    int getStartpardata() const { return m_pdPointer; }
    int getNumparlines() const { return m_pdLines; }
    /// DE number of the transformation matrix (0 for none), as read or as last written.
    int get_xformPtr() const { return m_xformPtr; }
    /// Minus the DE number of the colour definition (0 for none), as read or as last written.
    int get_colorEntityPtr() const { return m_colorPtr; }

    bool is_Valid() const { return m_valid; }
    bool checkValidity() const { return m_valid; }
    void setValidity(bool valid) { m_valid = valid; }
    bool isInList() const { return m_inList; }
    void setInlist(bool inList) { m_inList = inList; }
    bool isAttribSet() const { return m_attribSet; }
    void setAttribflag(bool set) { m_attribSet = set; }
    /// True once the entity's directory-entry lines have been written to the file being
    /// written now (since the last startWriteNumbering).
    bool isWritten() const { return m_writtenIn != 0 && m_writtenIn == s_writeNumbering; }
    /// The numbering of the file being written now (see startWriteNumbering).
    static unsigned writeNumbering() { return s_writeNumbering; }

    /// Starts the numbering of a new output file: from now on every entity counts as not
    /// written, so each file gets every entity it needs, and a DE number an entity got in an
    /// earlier file is never printed by its referrers. The file writer calls it once per file.
    static void startWriteNumbering();

    /// A handle on this entity seen as its iges_ent_info part. The entity must be held by a
    /// handle already (it is deleted when the last handle lets go).
    iges_ent_infoHandle getIGESInfo() const;

    /// Copies field n (1 to 20) of the two D lines in `lines` into `out` (at least 9
    /// characters) as a terminated text: 8 columns from column 8(n-1)+1 of line 1 for n up to
    /// 10, of line 2 for n from 11; for fields 10 and 20 the 7 digits after "D". `lines` holds
    /// both lines in full as ir_read_DE_lines gives them. Any other n gives the empty text.
    static void ir_get_DE_parameter(int n, char* lines, char* out, iges_scan& scan);

    /// Reads the two D lines of the entry DE with their end-of-line bytes into `lines` (room
    /// kDELinesSize), terminated. Answers false, with message 824 for DE, when DE is not a
    /// valid pointer of the file (checkDEPointer without type), when the lines cannot be read
    /// or when column 73 of either line is not "D" (the lines are not where 80-column lines put
    /// them).
    static bool ir_read_DE_lines(int DE, iges_scan& scan, char* lines);

    /// The one check of a DE pointer taken from a file: positive and addressing an entry whose
    /// two D lines are in the section (an even pointer, an entry's second line, addresses that
    /// entry); otherwise message 824 with the pointer and false. When `type` is not 0 and the
    /// directory-entry table exists, the entry must also be of that type (false without a
    /// message otherwise).
    static bool checkDEPointer(int pointer, const iges_scan& scan, int type = 0);
    /// The first D line of the entry that a positive pointer addresses (an even pointer gives
    /// the line before it); any other value is answered as it is.
    static int firstDELine(int pointer);

    /// DE number under which `entity` stands in the file being written: its DE number once its
    /// directory entry has been written, 0 for none or an entity not written.
    static int writtenDE(const iges_base_entity* entity);

    /// Writes `entity` (when not null) through its writer and answers writtenDE of it: the
    /// value a referrer prints for its pointer.
    static int writeReference(iges_base_entity* entity, FILE* de, FILE* pd);

    /// True when parameter 0 of the record (the type) is the type of the entity's directory
    /// entry (or there is no directory-entry table to compare with); otherwise a line on the
    /// engine's log sink names the entry and both types, and the record is refused.
    bool recordTypeMatches(iges_ParamReader& reader, const iges_scan& scan) const;

    /// Makes the entity stand in the file being written under DE number `de`, the entry of an
    /// equal entity written already, without writing lines of its own.
    void standForWrittenEntry(int de);

    /// The one line on the engine's log sink for a record refused because its counts need
    /// `needed` parameters where the record holds `available`: "Entity #<type> (DE: <DE>)
    /// needs <needed> parameters for its <what>; its record holds <available>. Ignored."
    void reportCountBeyondRecord(const char* what, long long needed, long long available) const;
    /// True when `items` items of `perItem` parameters each fit into the record that `in`
    /// reads; otherwise the refusal line above names `what` did not fit.
    bool recordHolds(const iges_paramIn& in, const char* what, long long items, int perItem = 1) const;

    /// Claims of a read: an entry is claimed once an entity of it has been read while the
    /// parameters of another entity were being read (a member, a boundary, a shell of a
    /// solid), as opposed to an entry the read driver builds for itself. The read driver opens
    /// the record of a scan for the lifetime of its tables; without one nothing is recorded.
    static void beginClaims(const iges_scan& scan);
    static void endClaims(const iges_scan& scan);
    /// True when entry `index` of `scan` has been claimed in the open record.
    static bool isClaimed(const iges_scan& scan, int index);
    /// Records that an entity of entry `index` was read now: a claim when the parameters of
    /// another entity are being read. Every completed read does this; a reader handed an entity
    /// that was read ahead for it does it in place of the read.
    static void noteReadOf(const iges_scan& scan, int index);

    /// Writes the two D lines of the entity with type number `type` on `de` and flushes it. The
    /// entity takes DE number 2n + 1 (n the directory-entry counter of the write), the counter
    /// advances, the written flag is set and iges_options::n_entities_processed grows by 1.
    /// Nothing happens for a null stream.
    void write_DE_section(FILE* de, int type);

protected:
    /// The reading protocol around `body`, a callable taking the iges_ParamReader of the
    /// entity's record and answering whether the record is accepted. Nothing is read when the
    /// D lines could not be read or (with IGES_READ_POLL_ABORT) when the client aborted; the
    /// record is opened on the PD pointer and line count; a record whose type is not the
    /// entry's is refused (recordTypeMatches); when `body` accepts, the entry is marked
    /// processed and the entity becomes valid. Answers whether the entity is valid.
    template <class Body>
    bool readRecord(iges_scan& scan, Body&& body, unsigned flags = 0);

    /// readRecord with a parameter walk: `fields(v)` is run with an iges_paramIn from
    /// parameter 1, then `check(v)` decides.
    template <class Fields, class Check = iges_acceptRecord>
    bool readParameters(iges_scan& scan, Fields&& fields, Check&& check = Check(),
                        unsigned flags = 0);

    /// The writing protocol: 0 for an invalid entity or null streams, 1 for an entity already
    /// written, 0 when the entity is reached again while it is being written (a reference
    /// cycle); otherwise `refs()` writes the referenced entities and writeRecordText the
    /// entity.
    template <class Refs, class Print>
    int writeEntity(FILE* de, FILE* pd, int type, Refs&& refs, Print&& print);

    /// writeEntity with a parameter walk: `fields(v)` runs with an iges_refWriter, then with an
    /// iges_paramOut.
    template <class Fields>
    int writeParameters(FILE* de, FILE* pd, int type, Fields&& fields);

    /// Prints type number, `print(cursor)` and ";" into the shared parameter buffer, cuts the
    /// record into P lines (which sets the PD pointer and line count) and writes the D lines.
    /// Answers 1; 0 without a write under way, for null streams or for a refused record.
    template <class Print>
    int writeRecordText(FILE* de, FILE* pd, int type, Print&& print);

    /// Marks the entry processed in the scanner's table and makes the entity valid.
    void completeRead(iges_scan& scan);

    void set_xformPtr(int pointer) { m_xformPtr = pointer; }
    void set_colorEntityPtr(int pointer) { m_colorPtr = pointer; }

private:
    class WriteScope;

    /// Status number of the D line before JAMA adjustments.
    int statusNumber() const;

    short m_root = 1;
    short m_convStatus = 0;
    int m_pdPointer = 0;
    int m_pdLines = 0;
    int m_xformPtr = 0;
    int m_colorPtr = 0;
    /// Numbering (startWriteNumbering) in which the D lines were last written; 0 for never.
    unsigned m_writtenIn = 0;
    bool m_valid = false;
    bool m_inList = false;
    bool m_attribSet = false;
    /// The D lines were read from a file.
    bool m_deRead = false;
    /// The writer is running (guards against reference cycles).
    bool m_writing = false;
    /// The numbering of the file being written; starts at 1.
    static unsigned s_writeNumbering;
    /// Number of entity records whose parameters are being read, one inside another.
    static int s_readingDepth;
};

/// Reading visitor of a parameter walk: takes each field from the record, from parameter 1
/// on (or `first`). Absent or malformed parameters read as 0, 0.0 or "Unknown" and are counted
/// as missing; pointers are checked and resolved through the factory given with the field.
class iges_paramIn {
public:
    static constexpr bool reading = true;

    iges_paramIn(iges_ParamReader& reader, iges_scan& scan, int first = 1)
        : m_reader(reader), m_scan(scan), m_index(first)
    {
    }

    void integer(int& value);
    void integer(short& value);
    void real(double& value);
    /// `count` reals in a row into `values`, as many calls of real().
    void reals(double* values, int count);
    /// Every element of `values` in a row, as many calls of real().
    void reals(ZEMODynamicArray<double>& values)
    {
        if (values.Count() > 0)
            reals(&values[0], values.Count());
    }
    /// A Hollerith string.
    void string(std::string& value);
    /// A point of three reals (x, y, z) or two (x, y): always a new point object.
    void point(iges_genpoint3Handle& value);
    void point(iges_genpoint2Handle& value);
    /// A point held by value: three reals (x, y, z).
    void point(iges_genpoint3& value);
    /// A count of items of `perItem` parameters each (at least 1); a negative count or one
    /// that the record cannot hold reads as 0 and is counted as missing. Containers sized from
    /// the file are sized from such a count only.
    void count(int& n, int perItem = 1);
    /// Resizes a container to a count read before.
    template <class C>
    void size(C& container, int n)
    {
        container.resize(n > 0 ? static_cast<std::size_t>(n) : 0u);
    }
    /// A DE pointer resolved into `handle` by `factory(pointer, scan)`. 0 gives an empty
    /// handle; a pointer that fails checkDEPointer, or that the factory cannot resolve, gives
    /// an empty handle and is counted in badRefs().
    template <class H, class Factory>
    void ref(H& handle, Factory&& factory);
    /// Parameters the class does not keep.
    void skip(int n = 1) { m_index += n > 0 ? n : 0; }

    /// Index of the next parameter.
    int index() const { return m_index; }
    /// Continues at parameter `index`.
    void seek(int index) { m_index = index; }
    /// True when `items` items of `perItem` parameters each (at least 1) fit into the record.
    bool fits(long long items, int perItem = 1) const;
    int missing() const { return m_missing; }
    int badRefs() const { return m_badRefs; }
    /// No parameter missing and no pointer unresolved.
    bool complete() const { return m_missing == 0 && m_badRefs == 0; }
    iges_ParamReader& reader() const { return m_reader; }
    iges_scan& scan() const { return m_scan; }

private:
    iges_ParamReader& m_reader;
    iges_scan& m_scan;
    int m_index;
    int m_missing = 0;
    int m_badRefs = 0;
};

/// Printing visitor of a parameter walk: appends each field, preceded by ",", to the record
/// text in the shared parameter buffer. A pointer is printed as the DE number the referenced
/// entity got in this file (writtenDE), 0 when it has none.
class iges_paramOut {
public:
    static constexpr bool reading = false;

    explicit iges_paramOut(char*& cursor) : m_cursor(cursor) {}

    void integer(int value) { iges_paramInt(m_cursor, value); }
    void real(double value) { iges_paramReal(m_cursor, value); }
    /// A Hollerith string, marked for the line cutter.
    void string(const std::string& value)
    {
        iges_paramPrintf(m_cursor, ",*%dH%s", static_cast<int>(std::strlen(value.c_str())),
                         value.c_str());
    }
    /// A point through its own writer; an empty handle prints zeros, so that the record keeps
    /// its layout.
    void point(const iges_genpoint3Handle& value);
    void point(const iges_genpoint2Handle& value);
    void point(const iges_genpoint3& value);
    void count(int n, int = 1) { integer(n); }
    template <class C>
    void size(const C&, int)
    {
    }
    template <class H, class Factory>
    void ref(const H& handle, Factory&&)
    {
        integer(iges_base_entity::writtenDE(handle.get()));
    }
    /// Parameters the class does not keep are written empty.
    void skip(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            iges_paramPrintf(m_cursor, ",");
    }

private:
    char*& m_cursor;
};

/// Visitor of a parameter walk that writes every referenced entity, so that its DE number is
/// known before the record is printed; all other fields are passed over.
class iges_refWriter {
public:
    static constexpr bool reading = false;

    iges_refWriter(FILE* de, FILE* pd) : m_de(de), m_pd(pd) {}

    template <class T>
    void integer(const T&)
    {
    }
    void real(double) {}
    void string(const std::string&) {}
    void point(const iges_genpoint3Handle&) {}
    void point(const iges_genpoint2Handle&) {}
    void point(const iges_genpoint3&) {}
    void count(int, int = 1) {}
    template <class C>
    void size(const C&, int)
    {
    }
    template <class H, class Factory>
    void ref(const H& handle, Factory&&)
    {
        iges_base_entity::writeReference(handle.get(), m_de, m_pd);
    }
    void skip(int = 1) {}

private:
    FILE* m_de;
    FILE* m_pd;
};

/// Base of every entity class that can be placed by a transformation matrix and coloured by a
/// colour definition.
class iges_entity : public iges_base_entity {
public:
    /// Default values, no transformation, no colour definition.
    iges_entity();
    /// Reads the D lines of entry DE (see iges_base_entity); no transformation or colour
    /// definition yet: readRecord resolves them once the parameters are read.
    iges_entity(int DE, iges_scan& scan);
    /// Copies every field; the copy shares the transformation and colour objects.
    iges_entity(const iges_entity& other);
    iges_entity(iges_entity&& other) noexcept;
    ~iges_entity() override;

    /// Takes a transformation into the entity; does nothing here.
    virtual void apply(const iges_xform_124& transform);
    /// Pushes the entity's own transformation into what it references; does nothing here.
    virtual void apply();
    /// A copy of the entity; an empty handle here.
    virtual iges_entityHandle copy();

    iges_xform_124Handle get_xform() const { return m_xform; }
    void setTransform(iges_xform_124Handle transform) { m_xform = transform; }
    iges_color_314Handle get_colorEnt() const { return m_color; }
    /// Holds the colour definition and sets the colour to 9.
    void setColorEnt(iges_color_314Handle colour);

    /// Fills `a` with the DE number, the colour (and, with a colour definition, its components
    /// in 0..1), label, level, line font, line weight and visibility.
    void getAttrib(iges_entity_attribs& a) const;
    /// Takes colour number, label, level, line font, line weight and visibility from `a` and
    /// sets the attributes-set flag; the components are not taken.
    void setAttrib(iges_entity_attribs& a);

protected:
    /// iges_base_entity::readRecord that also resolves the transformation and colour pointers
    /// of the directory entry once `body` has accepted the record.
    template <class Body>
    bool readRecord(iges_scan& scan, Body&& body, unsigned flags = 0);
    template <class Fields, class Check = iges_acceptRecord>
    bool readParameters(iges_scan& scan, Fields&& fields, Check&& check = Check(),
                        unsigned flags = 0);
    /// iges_base_entity::writeEntity that writes the transformation and the colour definition
    /// before the referenced entities.
    template <class Refs, class Print>
    int writeEntity(FILE* de, FILE* pd, int type, Refs&& refs, Print&& print);
    template <class Fields>
    int writeParameters(FILE* de, FILE* pd, int type, Fields&& fields);

    /// Resolves the transformation pointer (a 124) and the colour-entity pointer (a 314)
    /// through the factory hooks; a pointer that fails its check leaves the handle empty. With
    /// IGES_READ_NO_COLOUR in `flags` the colour definition is not read.
    void readReferences(iges_scan& scan, unsigned flags = 0);
    /// Writes the transformation and the colour definition and sets both pointers to the DE
    /// numbers they got, 0 for none, for a matrix not written (identity) and for a colour
    /// definition not written (invalid).
    void writeOwnReferences(FILE* de, FILE* pd);

private:
    iges_xform_124Handle m_xform;
    iges_color_314Handle m_color;
};

// ---- Template definitions --------------------------------------------------------------------

/// Clears the writing mark of an entity on every way out of its writer.
class iges_base_entity::WriteScope {
public:
    explicit WriteScope(iges_base_entity& entity) : m_entity(entity)
    {
        if (!entity.m_valid || entity.m_writing) {
            m_answer = 0;
        } else if (entity.isWritten()) {
            m_answer = 1;
        } else {
            entity.m_writing = true;
            m_active = true;
        }
    }
    ~WriteScope()
    {
        if (m_active)
            m_entity.m_writing = false;
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    bool proceed() const { return m_active; }
    int answer() const { return m_answer; }

private:
    iges_base_entity& m_entity;
    bool m_active = false;
    int m_answer = 0;
};

template <class Body>
bool iges_base_entity::readRecord(iges_scan& scan, Body&& body, unsigned flags)
{
    if (!m_deRead)
        return false;
    if ((flags & IGES_READ_POLL_ABORT) != 0 && iges_isAborted())
        return false;
    int ok = 0;
    iges_ParamReader reader(scan, m_pdPointer, m_pdLines, DE_line(), ok);
    if (!ok || !recordTypeMatches(reader, scan))
        return false;
    bool accepted = false;
    {
        // Entities read while this body runs are claimed by this entity.
        struct Depth {
            Depth() { ++s_readingDepth; }
            ~Depth() { --s_readingDepth; }
        } depth;
        accepted = body(reader);
    }
    if (!accepted)
        return false;
    completeRead(scan);
    return true;
}

template <class Fields, class Check>
bool iges_base_entity::readParameters(iges_scan& scan, Fields&& fields, Check&& check,
                                      unsigned flags)
{
    return readRecord(
        scan,
        [&](iges_ParamReader& reader) {
            iges_paramIn in(reader, scan);
            fields(in);
            return check(in);
        },
        flags);
}

template <class Refs, class Print>
int iges_base_entity::writeEntity(FILE* de, FILE* pd, int type, Refs&& refs, Print&& print)
{
    if (!de || !pd)
        return 0;
    WriteScope scope(*this);
    if (!scope.proceed())
        return scope.answer();
    refs();
    return writeRecordText(de, pd, type, print);
}

template <class Fields>
int iges_base_entity::writeParameters(FILE* de, FILE* pd, int type, Fields&& fields)
{
    return writeEntity(
        de, pd, type,
        [&] {
            iges_refWriter refs(de, pd);
            fields(refs);
        },
        [&](char*& cursor) {
            iges_paramOut out(cursor);
            fields(out);
        });
}

template <class Print>
int iges_base_entity::writeRecordText(FILE* de, FILE* pd, int type, Print&& print)
{
    if (!de || !pd)
        return 0;
    char* cursor = iges_beginParamRecord();
    if (!cursor)
        return 0;
    iges_paramPrintf(cursor, "%d", type);
    print(cursor);
    iges_paramPrintf(cursor, ";");
    int first = 0;
    int count = 0;
    if (iges_writePDRecord(iges_paramBufferText(), pd, first, count) != 0)
        return 0;
    m_pdPointer = first;
    m_pdLines = count;
    write_DE_section(de, type);
    return 1;
}

template <class H, class Factory>
void iges_paramIn::ref(H& handle, Factory&& factory)
{
    handle = H();
    int pointer = 0;
    if (!m_reader.getIntChecked(m_index++, pointer)) {
        ++m_missing;
        return;
    }
    if (pointer == 0)
        return;
    if (!iges_base_entity::checkDEPointer(pointer, m_scan)) {
        ++m_badRefs;
        return;
    }
    handle = factory(pointer, m_scan);
    if (!handle.IsValid())
        ++m_badRefs;
}

template <class Body>
bool iges_entity::readRecord(iges_scan& scan, Body&& body, unsigned flags)
{
    return iges_base_entity::readRecord(
        scan,
        [&](iges_ParamReader& reader) {
            if (!body(reader))
                return false;
            readReferences(scan, flags);
            return true;
        },
        flags);
}

template <class Fields, class Check>
bool iges_entity::readParameters(iges_scan& scan, Fields&& fields, Check&& check,
                                 unsigned flags)
{
    return readRecord(
        scan,
        [&](iges_ParamReader& reader) {
            iges_paramIn in(reader, scan);
            fields(in);
            return check(in);
        },
        flags);
}

template <class Refs, class Print>
int iges_entity::writeEntity(FILE* de, FILE* pd, int type, Refs&& refs, Print&& print)
{
    return iges_base_entity::writeEntity(
        de, pd, type,
        [&] {
            writeOwnReferences(de, pd);
            refs();
        },
        print);
}

template <class Fields>
int iges_entity::writeParameters(FILE* de, FILE* pd, int type, Fields&& fields)
{
    return writeEntity(
        de, pd, type,
        [&] {
            iges_refWriter refs(de, pd);
            fields(refs);
        },
        [&](char*& cursor) {
            iges_paramOut out(cursor);
            fields(out);
        });
}
