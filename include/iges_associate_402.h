// Associativity instance entity, type 402, in its group forms: 1 (unordered, with back
// pointers), 7 (unordered, without), 14 (ordered, with) and 15 (ordered, without). The entity
// factory for groups (iges_readAssociativity) builds only these forms; iges_readEntity builds
// a 402 of any form with the same reader.
//
// Parameters (index, name, type, meaning):
//   1         N       integer   number of members
//   2..N+1    DE(i)   pointer   the members, in file order
// Further parameters (back pointers, properties) are not read. A count that the record cannot
// hold is cut to the pointers the record has (one line on the engine's log sink).
//
// Members are shared with the entity cache and every other holder. While a group is read a
// member is left out when it is another group (never read on that account), cannot be read or
// is invalid, is a curve (IGES_isCurveType) or a curve on a surface 142 while ir_read_Wires is
// 0, is a point 116 while ir_read_FreePoint is 0, is an annotation (entity use 1) while
// ir_read_Dimension is not 1, or, for a root group, is already in a list (taken by a group or a
// subfigure definition read before). Every member kept gets its in-list flag.
//
// A physically dependent member is not read with the group: another entity of the file may
// read it (a shell of a solid, a face of a shell), and nothing is read twice. Its pointer is
// kept aside, and once the read driver's passes have run (takeUnclaimedMembers) the group
// takes those members that no other entity claimed, in their place in the list. Writers that
// put shells or faces into a group as dependent members are read that way. A group that
// keeps no member and has none set aside is invalid.
//
// Written as "402", the count and the DE numbers of the members that could be written (no
// back pointers, no properties), with the group's form when it is a group form and form 7
// otherwise.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_entity.h"

#include <cstdio>
#include <vector>

class iges_associate_402;

/// The read options that decide which entities a group or a subfigure definition takes as
/// members, read once when the reading of its members starts.
struct iges_memberOptions {
    int m_wires = 1;      ///< ir_read_Wires
    int m_points = 0;     ///< ir_read_FreePoint
    int m_dimensions = 0; ///< ir_read_Dimension

    /// The current values of the read options.
    static iges_memberOptions current();
    /// False for a curve (IGES_isCurveType) or a curve on a surface 142 while ir_read_Wires
    /// is 0, a point 116 while ir_read_FreePoint is 0 and an annotation (entity use 1) while
    /// ir_read_Dimension is not 1; true otherwise.
    bool wanted(const iges_entity& member) const;
};

/// Writes the first `count` of `members` (null ones skipped; each one marked dependent,
/// status 1, first when `markDependent`) and appends to `written` the DE number of each
/// member that could be written: a member that could not be written is left out rather than
/// listed as 0. Shared by the group and the subfigure definition.
void iges_writeMembers(const ZEMODynamicArray<iges_entityHandle>& members, int count,
                       bool markDependent, FILE* de, FILE* pd, std::vector<int>& written);
/// Prints ",N" then ",DE" for each of the N numbers of `written`.
void iges_printMemberList(char*& cursor, const std::vector<int>& written);

/// Handle on a group entity.
class iges_associate_402Handle : public iges_handle<iges_associate_402> {
public:
    using iges_handle::iges_handle;
};

/// The group associativity instance (type 402): a list of member entities.
class iges_associate_402 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 402;

    /// No members; not valid until a member is added.
    iges_associate_402();
    /// Reads the group of entry DE (see the rules above).
    iges_associate_402(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags and the member list: the copy holds the same
    /// member, transformation and colour objects.
    iges_associate_402(const iges_associate_402& other);
    ~iges_associate_402() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// Writes the transformation, the colour definition and every member first, then the
    /// group. 0 for an invalid group or without a write under way; 1 when written now or
    /// before.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Takes `transform` (M) so that the members stand at M·T·p: without a transformation of
    /// its own every distinct member takes M; with one, M is composed into it and the members
    /// take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Pushes the group's own transformation into its members; the group then holds none.
    /// Nothing happens without one.
    void apply() override;
    /// A new group made by the copy constructor.
    iges_entityHandle copy() override;

    /// Appends `entity` and makes the group valid; when the count is 0 whatever the member
    /// array still held is released first. An empty handle is ignored.
    void addEntity(iges_entityHandle entity);
    /// Member i, counted from 0; an empty handle outside 0 to count() - 1.
    iges_entityHandle get_entity(int i) const;
    iges_entityHandle operator[](int i) const { return get_entity(i); }
    /// Number of members.
    int count() const { return m_count; }

    /// The physically dependent members set aside while reading that no other entity of the
    /// read claimed (iges_base_entity::isClaimed) are read now and taken, each in its place
    /// in the file's list, when the read options and the in-list rule allow them. Called by
    /// the read driver after its passes; answers the number of members then held. Nothing is
    /// set aside afterwards.
    int takeUnclaimedMembers(iges_scan& scan);

private:
    /// Reads the count and the member pointers; false when no member is kept or the client
    /// aborted.
    bool readMembers(iges_ParamReader& reader, iges_scan& scan);
    /// True when `member` is kept by this group under `options`.
    bool keeps(const iges_entityHandle& member, const iges_memberOptions& options) const;

    /// A member pointer set aside and the number of members kept before it.
    struct SetAside {
        int pointer;
        int position;
    };

    int m_count = 0;
    ZEMODynamicArray<iges_entityHandle> m_members;
    std::vector<SetAside> m_setAside;
};
