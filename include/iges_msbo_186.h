// Manifold solid B-rep object, type 186 (form 0): a solid bounded by one outer shell and any
// number of void shells (iges_shell_514), each with an orientation flag.
//
// Parameters (index, name, type, meaning):
//   1        SHELL   pointer  the outer shell (a pointer to the solid itself names the entry
//                             just before it)
//   2        SOF     int      orientation flag of the outer shell
//   3        N       int      number of void shells
//   2 + 2j   VOID    pointer  void shell j, j = 1..N
//   3 + 2j   VOF     int      orientation flag of void shell j
//
// Free-shell form: read from the entry of a 514 (the read driver's free-shell pass), the solid
// takes that shell, read as a free shell, as its outer shell with orientation 1 and no voids.
//
// A solid without parameter lines, whose record cannot be opened, whose shell pointer does not
// name a 514 or whose outer shell is invalid is refused: it stays invalid, its entry
// unprocessed, and nothing is cached. Void shells that fail to read stay in the solid as
// invalid shells (an empty shell for a pointer that names no shell); the writer leaves them out.
//
// Each solid reads its shells, faces and loops anew. A solid placed by a transformation of its
// own reads every entity of its boundary apart from the rest of the file (the entity cache is
// set aside while it reads, and given back afterwards), so that pushing its transformation into
// its geometry never moves geometry that another solid or entity holds.
//
// Beyond the IGES fields the solid keeps two derived sets, the distinct edges and the distinct
// vertex points of its shells (by object identity).
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_shell_514.h"

class iges_186_void;
class iges_msbo_186;

/// Handle on one void shell record of a solid.
class iges_186_voidHandle : public iges_handle<iges_186_void> {
public:
    using iges_handle::iges_handle;
};

/// Handle on a solid.
class iges_msbo_186Handle : public iges_handle<iges_msbo_186> {
public:
    using iges_handle::iges_handle;
};

/// One void shell of a solid with its orientation flag.
class iges_186_void : public ZEMOReferenceCount {
public:
    /// No shell, flag 0.
    iges_186_void();
    /// `shell` with orientation `flag`.
    iges_186_void(iges_shell_514Handle shell, int flag);
    ~iges_186_void() override;

private:
    friend class iges_msbo_186;

    iges_shell_514Handle m_shell;
    int m_flag = 0;
};

/// The manifold solid B-rep object entity (type 186).
class iges_msbo_186 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 186;

    /// No shell, no voids, empty edge and vertex sets, shell orientation 1; not valid until
    /// setShell.
    iges_msbo_186();
    /// Reads the solid of entry DE, or of a free shell when DE names a 514 (see above).
    iges_msbo_186(int DE, iges_scan& scan);
    /// The directory-entry fields, flags and validity of `other` (not its written state: the
    /// copy has DE number 0 and counts as not written), its colour definition, a new copy of
    /// its transformation, the same outer shell and void records and its shell orientation;
    /// empty edge and vertex sets.
    iges_msbo_186(const iges_msbo_186& other);
    ~iges_msbo_186() override;

    /// A new solid read from entry DE (either form); a valid one is entered in the scanner's
    /// entity cache under DE (for a free shell, in the 514's slot).
    static iges_msbo_186Handle read(int DE, iges_scan& scan);

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: the outer shell and the void shells are written first (the subordinate
    /// switch is written as held), then "186," SHELL, SOF, N and per void VOID and VOF. Voids that
    /// are not written are left out and N counts those written. Answers 0, with a message, when
    /// the outer shell is missing or could not be written.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own every distinct surface, curve, vertex list and vertex point of the
    /// shells, once, take M; with one, M is composed into it and they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Pushes the solid's own transformation into its geometry and then holds none.
    void apply() override;
    /// A new solid made by the copy constructor.
    iges_entityHandle copy() override;

    /// Sets the outer shell and marks the solid valid.
    void setShell(iges_shell_514Handle shell);
    iges_shell_514Handle getShell() const { return m_shell; }
    /// Sets the orientation flag of the outer shell.
    void setOrientation(int orientation) { m_orientation = orientation; }
    /// Appends a void shell with `orientation` (the valid flag is not changed).
    void addVoidShell(iges_shell_514Handle shell, int orientation);
    /// The shell of void i counted from 0; an empty handle outside 0 to the void count - 1.
    iges_shell_514Handle get_void_shell(int i) const;
    /// The same as get_void_shell.
    iges_shell_514Handle operator[](int i) const { return get_void_shell(i); }
    /// Number of void shells.
    int get_n_void_shells() const { return m_voids.Count(); }

    /// Appends every edge of every edge list that a loop of a face of the outer or a void shell
    /// uses, when the same edge object is not held yet (vertex uses add nothing).
    void getUniqueEdges();
    /// Appends the start and end point of every distinct edge, when the same point object is
    /// not held yet; an edge end without a vertex adds nothing.
    void getUniqueVertices();
    int get_no_of_edges() const { return m_edges.Count(); }
    int get_no_of_vertices() const { return m_vertices.Count(); }
    /// Distinct edge i counted from 0; an empty handle outside the edges held.
    iges_504_edgeHandle getEdge(int i) const;
    /// Distinct vertex i counted from 0; an empty handle outside the vertices held.
    iges_genpoint3Handle getVertex(int i) const;
    /// Appends `point` when the same point object is not held yet (an empty handle adds
    /// nothing).
    void setVertex(iges_genpoint3Handle point);

    /// Hands the solid's colour to the faces of its outer and void shells: nothing for colour
    /// 0. With the host option OverrideFaceColorWithBodyColor on (off while the option does not
    /// exist) every face takes it; otherwise only faces without a colour of their own. A
    /// numbered colour replaces a face's colour number (and its colour definition); a colour
    /// definition is given to valid faces.
    void propogateColor();

private:
    /// The shells a solid names when reading: the outer shell (a pointer to the solid itself
    /// meaning the entry before it) and the void shells, read anew as dependent shells.
    struct OuterShellSource {
        int m_self = 0;
        iges_shell_514Handle operator()(int pointer, iges_scan& scan) const;
    };
    struct VoidShellSource {
        iges_shell_514Handle operator()(int pointer, iges_scan& scan) const;
    };

    /// The parameters: `voids` are the solid's own when reading and the voids written when
    /// writing. V: iges_paramIn, iges_refWriter or iges_paramOut.
    template <class V>
    static void walk(iges_shell_514Handle& shell, int& orientation,
                     ZEMODynamicArray<iges_186_voidHandle>& voids, V& v,
                     const OuterShellSource& outer)
    {
        int n = voids.Count();
        v.ref(shell, outer);   // 1 SHELL
        v.integer(orientation); // 2 SOF
        v.count(n, 2);         // 3 N
        if constexpr (V::reading) {
            voids.Clear();
            for (int j = 0; j < n; ++j)
                voids.Add(iges_186_voidHandle(new iges_186_void()));
        }
        for (int j = 0; j < voids.Count(); ++j) {
            iges_186_void& w = *voids[j];
            v.ref(w.m_shell, VoidShellSource()); // 2 + 2j VOID
            v.integer(w.m_flag);                 // 3 + 2j VOF
        }
    }

    /// The body of the reading constructor in the normal form.
    bool readSolid(int DE, iges_ParamReader& reader, iges_scan& scan);
    /// The body of the reading constructor in the free-shell form.
    bool readFreeShell(int DE, iges_scan& scan);
    /// The outer shell and the void shells that are held, in order.
    ZEMODynamicArray<iges_shell_514Handle> shells() const;

    iges_shell_514Handle m_shell;
    int m_orientation = 1;
    ZEMODynamicArray<iges_186_voidHandle> m_voids;
    ZEMODynamicArray<iges_504_edgeHandle> m_edges;
    ZEMODynamicArray<iges_genpoint3Handle> m_vertices;
};
