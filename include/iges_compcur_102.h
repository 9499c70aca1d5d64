// Composite curve entity, type 102 (form 0).
//
// An ordered list of member curves joined end to end. Members are shared objects: the entity
// cache hands the same curve to every entity that names it, so whatever is done to a member
// in place (apply, reverse) is seen by all of its holders.
//
// Parameters (index, name, type, meaning):
//   1         N       integer   number of members
//   2..N+1    DE(i)   pointer   the member curves, in order
// N below 1 gives a valid composite without members. A count larger than the record holds keeps
// the pointers the record has and counts the missing ones as skipped. A pointer below 1, to the
// composite itself or to anything but a valid curve is skipped; when pointers were skipped one
// line goes to the engine's log sink. A composite that reaches itself through its members gets
// an empty reference there (the factories' cycle guard) and so skips that member.
//
// After reading, the composite's transformation has been pushed into its members (each
// member takes it in its own way) and the composite holds none.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_curve.h"
#include "iges_factories.h"

class iges_compcur_102;

/// Handle on a composite curve entity.
class iges_compcur_102Handle : public iges_handle<iges_compcur_102> {
public:
    using iges_handle::iges_handle;
};

/// The composite curve entity (type 102).
class iges_compcur_102 : public iges_curve {
public:
    /// The IGES type number.
    static constexpr int kType = 102;

    /// No members, no transformation; not valid until a member is added.
    iges_compcur_102();
    /// Reads the composite of entry DE (see the parameter table above).
    iges_compcur_102(int DE, iges_scan& scan);
    /// Default directory entry; each member duplicated by iges_cloneCurve (a member that
    /// cannot be duplicated is left out); valid when a member was taken; a new copy of the
    /// source's transformation (none when it has none); no colour definition.
    iges_compcur_102(const iges_compcur_102& other);
    ~iges_compcur_102() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: every member is written first, then "102", the member count and the
    /// members' DE numbers.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own the distinct members take M; with one, M is composed into it and
    /// they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Pushes the composite's own transformation into its members; the composite then holds
    /// none.
    void apply() override;
    /// A new valid composite of the members' make_copy (those that give a copy); no
    /// transformation, no colour definition; valid when a member was taken.
    iges_entityHandle copy() override;

    /// Appends `curve` and makes the composite valid. An empty handle, the composite itself
    /// and a composite that contains this one (a cycle) are ignored.
    void addCurve(iges_curveHandle curve);
    /// Member i (shared); an empty handle when i is negative or not below the count.
    iges_curveHandle get_curve(int i) const;
    int GetCount() const { return m_curves.Count(); }
    /// Releases member i and removes it from the list (later members move down); nothing
    /// happens for an index outside the list.
    void removeCurve(int i);
    /// Releases every member and empties the list.
    void ClearCurveList();
    /// When the composite's level is 1 or more, every member whose level is below 1 takes it.
    void TransmitAttributes();

    /// The first member's start point, in its own definition space; the unset point when the
    /// composite has no member.
    iges_genpoint3 getStartPoint() const override;
    /// The last member's end point, in its own definition space; the unset point when the
    /// composite has no member.
    iges_genpoint3 getEndPoint() const override;
    double getStartParam() const override { return 0.0; }
    double getEndParam() const override { return 1.0; }
    /// Does nothing.
    void setStartPoint(double) override {}
    /// Does nothing.
    void setStartPoint(const iges_genpoint3&) override {}
    /// Does nothing.
    void setEndPoint(double) override {}
    /// Does nothing.
    void setEndPoint(const iges_genpoint3&) override {}
    /// As copy(), in a curve handle.
    iges_curveHandle make_copy() const override;
    /// Does nothing: the member order and directions stay.
    void reverse() override {}
    /// False without members; otherwise true exactly when every member is parametric.
    bool isParametric() const override;

private:
    /// The written layout. Self: iges_compcur_102 or const iges_compcur_102; V: iges_refWriter
    /// (writes the members first) or iges_paramOut. Reading checks every pointer on its own
    /// (see the reading constructor).
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.count(s.m_curves.Count());           // 1 N
        for (int i = 0; i < s.m_curves.Count(); ++i)
            v.ref(s.m_curves[i], iges_readCurve); // 2..N+1 DE(i)
    }

    /// Reads the member pointers the record holds; always true.
    bool readMembers(iges_ParamReader& reader, iges_scan& scan);
    /// A new composite of the members' make_copy.
    iges_compcur_102* copyOfMembers() const;
    /// True when `curve` is `composite` or a composite that holds it, at any depth.
    static bool reaches(const iges_curve* curve, const iges_compcur_102* composite);

    ZEMODynamicArray<iges_curveHandle> m_curves;
};
