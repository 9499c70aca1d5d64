// Ruled surface entity, type 118 (form 0 equal relative arc length, 1 equal relative parameter
// values; the form is carried by the directory entry and written back unchanged).
//
// Parameters (index, name, type, meaning):
//   1   DE1      pointer  the first rail: a curve or a point (any supported entity, through
//                         iges_readEntity, shared with other referrers)
//   2   DE2      pointer  the second rail, the same
//   3   DIRFLG   int      0: first end of rail 1 joins first end of rail 2; 1: it joins the last
//   4   DEVFLG   int      1 developable, 0 possibly not
// A rail pointer that yields no entity (0, outside the Directory Entry section, an unsupported
// type, or, through the factories' guard against reference cycles, the ruled surface itself
// while it is being built) and two point rails (116) refuse the record without a message; a
// rail that is neither a curve nor a point (a surface, a structure) refuses it with a line on
// the engine's log sink; a rail that is a composite curve (102) refuses a dependent ruled
// surface with message 838 (a root one is kept: the surface tags split it per pair of rail
// segments). A rail that was read but is invalid is kept. Absent flags read as 0.
//
// Both rails are required in a written file: the writer answers 0, and writes nothing of its
// own, when a rail is missing or invalid or its writer gives it no directory entry in the file
// being written.
#pragma once

#include "iges_factories.h"
#include "iges_surface.h"

#include <cstdio>
#include <initializer_list>

class iges_ruledsurf_118;

/// Handle on a ruled surface.
class iges_ruledsurf_118Handle : public iges_handle<iges_ruledsurf_118> {
public:
    using iges_handle::iges_handle;
};

/// The ruled surface entity (type 118): the straight lines joining corresponding points of two
/// rails.
class iges_ruledsurf_118 : public iges_surface {
public:
    /// The IGES type number.
    static constexpr int kType = 118;

    /// Empty rails, flags 0; not valid.
    iges_ruledsurf_118();
    /// Reads the surface of entry DE (see the parameter table above).
    iges_ruledsurf_118(int DE, iges_scan& scan);
    /// From values: the rails (shared), the flags and the transformation; valid.
    iges_ruledsurf_118(iges_entityHandle first, iges_entityHandle second, int dirflg, int devflg,
                       iges_xform_124Handle transform);
    /// Copies the directory entry, the flags of the read and the two flags; shares the
    /// transformation, the colour definition and the rails.
    iges_ruledsurf_118(const iges_ruledsurf_118& other);
    ~iges_ruledsurf_118() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The rails first, then the record; 0 when a rail cannot be written (see above).
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own the rails (a rail held twice moves once) take M; with one, M is
    /// composed into it and they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// A new surface made by the copy constructor.
    iges_entityHandle copy() override;
    /// 0, 1, 0, 1.
    void getBounds(double* uMin, double* uMax, double* vMin, double* vMax) override;

    /// The first rail (shared).
    iges_entityHandle get_first_entity() const { return m_first; }
    /// The second rail (shared).
    iges_entityHandle get_second_entity() const { return m_second; }
    /// DIRFLG.
    int get_direction() const { return m_dirflg; }
    /// DEVFLG.
    int get_developable() const { return m_devflg; }

private:
    /// Self: iges_ruledsurf_118 or const iges_ruledsurf_118; V: iges_paramIn, iges_refWriter
    /// or iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.ref(s.m_first, iges_readEntity);  // 1 DE1
        v.ref(s.m_second, iges_readEntity); // 2 DE2
        v.integer(s.m_dirflg);              // 3 DIRFLG
        v.integer(s.m_devflg);              // 4 DEVFLG
    }

    /// The rails read are acceptable (the refusals above).
    bool acceptRails() const;

    iges_entityHandle m_first;
    iges_entityHandle m_second;
    int m_dirflg = 0;
    int m_devflg = 0;
    /// The writer is writing the rails (guards against a rail that leads back here).
    bool m_writingMembers = false;
};

/// The transformation of a surface swept from two member entities (the ruled surface's rails,
/// the surface of revolution's axis and generatrix): `first` and then `second` apply
/// `transform` themselves, in place, an object held in both places once, when the surface holds
/// no transformation; otherwise `transform` is composed into it and they take only its scale.
/// Null members are passed over.
void iges_applyToSweepMembers(iges_entity& surface, iges_entity* first, iges_entity* second,
                              const iges_xform_124& transform);

/// True when every one of `members` is there and valid: the members a swept or offset
/// surface needs in a written file.
bool iges_requiredMembersValid(std::initializer_list<const iges_entity*> members);

/// Writes the required `members` of a referrer through their own writers and answers true when
/// each has a directory entry in the file being written. `writing` is the referrer's mark
/// against a member that leads back to it: set while the members are written; the answer is
/// false, without writing, when it is set already. The swept and offset surfaces refuse their
/// record when the answer is false, so that no pointer of theirs is printed as 0 or with a
/// number from another file.
bool iges_writeRequiredMembers(bool& writing, std::initializer_list<iges_entity*> members,
                               FILE* de, FILE* pd);
