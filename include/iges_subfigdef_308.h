// Subfigure definition entity, type 308 (form 0): a named set of entities that singular
// subfigure instances 408 and the arrays 412 and 414 place.
//
// Parameters (index, name, type, meaning):
//   1             DEPTH   integer   depth of subfigure nesting
//   2             NAME    string    subfigure name; "Unknown" when absent or not a Hollerith
//                                   string
//   3 + k         N       integer   number of members
//   4 + k + i     DE(i)   pointer   the members, i from 0 to N - 1
// The parameter reader splits the record at every parameter delimiter, also inside Hollerith
// strings, so a name holding k parameter delimiters moves every later parameter by k (a name
// that ends with the delimiter included). A count that the record cannot hold is cut to the
// pointers the record has (one line on the engine's log sink).
//
// Members are shared with the entity cache. While a definition is read a pointer is left out
// when it is even or not a pointer of the file, when it is a 408 that instances this very
// definition, when its entity cannot be read or is invalid, and under the read options (see
// iges_memberOptions). Physically dependent members and members already in a list are taken.
// An external reference 416 is replaced by the root entities of the file it names, copious
// data 106 of forms 31 to 38 by its lines; every member taken gets its in-list flag (the
// replaced 416 too, not the replaced 106). A definition that keeps no member is invalid; a
// definition read is then given its colour's spread (propogateColor).
//
// Definitions are read through iges_readSubfigDef, so that all instances of one definition
// share one object and a definition that reaches itself through its members (directly or
// through groups, instances and other definitions) gets an empty reference there: the
// factories' mark of the entries being built covers the definitions.
//
// Written as "308", the depth, the name, the count and the DE numbers of the members that
// could be written; every member is made physically dependent (subordinate switch 1) for good
// before it is written.
#pragma once

#include "Hb_String.h"
#include "ZEMODynamicArray.h"
#include "iges_entity.h"
#include "iges_associate_402.h"

class iges_subfigdef_308;
class iges_subfiginst_408;

/// Handle on a subfigure definition.
class iges_subfigdef_308Handle : public iges_handle<iges_subfigdef_308> {
public:
    using iges_handle::iges_handle;
};

/// The subfigure definition entity (type 308).
class iges_subfigdef_308 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 308;

    /// Depth 0, name "DEFAULT", no members; not valid.
    iges_subfigdef_308();
    /// Reads the definition of entry DE (see the rules above).
    iges_subfigdef_308(int DE, iges_scan& scan);
    /// A definition of the members of `group`, in order, each marked in-list: depth 0, name
    /// "AssociativeInstance", no transformation or colour definition; valid.
    explicit iges_subfigdef_308(iges_associate_402Handle group);
    /// Copies the directory entry, the flags, depth, name and member list (the same member
    /// objects).
    iges_subfigdef_308(const iges_subfigdef_308& other);
    ~iges_subfigdef_308() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// Writes the transformation, the colour definition and every member (made physically
    /// dependent first), then the definition. 0 for an invalid definition or without a write
    /// under way; 1 when written now or before.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own the distinct members take M; with one, M is composed into it and
    /// they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Pushes the definition's own transformation into its members; the definition then holds
    /// none. Nothing happens without one.
    void apply() override;
    /// Takes a unit change: every distinct member that is a singular instance 408 gets
    /// iges_subfiginst_408::applyUnit, every other one apply(unit). The definition's own
    /// transformation is not touched.
    void applyUnit(iges_xform_124 unit);

    /// Appends `entity` (an empty handle is ignored).
    void addEntity(iges_entityHandle entity);
    /// Releases and removes the first member that is the same object as `entity`; nothing
    /// happens when none is.
    void removeEntity(iges_entityHandle entity);
    /// Member i, counted from 0; an empty handle outside 0 to count() - 1.
    iges_entityHandle get_entity(int i) const;
    iges_entityHandle operator[](int i) const { return get_entity(i); }
    int count() const { return m_members.Count(); }

    /// The name's characters.
    const char* get_name() const { return m_name.c_str(); }
    /// Replaces the name; null gives the empty name.
    void setName(const char* name);
    int depth() const { return m_depth; }
    void setDepth(int depth) { m_depth = depth; }

    /// Spreads the definition's colour to its members: nothing when the definition has colour
    /// 0; without a colour definition every member of colour 0 takes the colour number;
    /// otherwise every member of colour 0 without a colour definition of its own takes the
    /// definition's colour definition (colour 9).
    void propogateColor();

private:
    /// Reads depth, name, count and members; false when no member is kept or the client
    /// aborted.
    bool readMembers(iges_ParamReader& reader, iges_scan& scan);
    /// Takes `member` into the list, replacing external references and
    /// copious-data section forms by what they stand for.
    void takeMember(const iges_entityHandle& member);

    int m_depth = 0;
    Hb_String m_name;
    ZEMODynamicArray<iges_entityHandle> m_members;
};

/// The subfigure definition of entry DE: the one cached for the entry when there is one,
/// else read and cached (an invalid one too), so that every instance of it shares one object.
/// Empty when the entry is not a 308, when it is being read already (a definition reached
/// through its own members) or cannot be built.
iges_subfigdef_308Handle iges_readSubfigDef(int DE, iges_scan& scan);

/// Appends a handle to every entity of `from`, in order, to the end of `to`.
void iges_appendEntityList(ZEMODynamicArray<iges_entityHandle>& to,
                           const ZEMODynamicArray<iges_entityHandle>& from);
