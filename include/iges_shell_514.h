// Shell entity, type 514 (form 1 closed, 2 open): a set of faces (iges_face_510), each with an
// orientation flag.
//
// Parameters (index, name, type, meaning):
//   1        N      int      number of faces
//   2k       FACE   pointer  face k, k = 1..N, read anew as a new face for this shell
//   2k + 1   OF     int      1 when the face's normal agrees with its surface's, 0 otherwise
//
// A shell is read either as physically dependent (by a solid, or by the entity factory) or as
// a free shell (by the free-shell pass of the read driver, which wraps it in a solid); a shell
// whose subordinate switch does not match is refused before its record is read and leaves its
// entry unprocessed for the other reader. A record whose parameter 0 is not 514, a count that is
// negative or beyond the record, or a record that ends inside its last face, is refused. A face
// that is invalid (or a pointer that names no face, which gives an empty, invalid face) stays in
// the shell; the writer leaves such faces out.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_face_510.h"

class iges_514_data;
class iges_shell_514;

/// Handle on one (face, orientation) record of a shell.
class iges_514_dataHandle : public iges_handle<iges_514_data> {
public:
    using iges_handle::iges_handle;
};

/// Handle on a shell.
class iges_shell_514Handle : public iges_handle<iges_shell_514> {
public:
    using iges_handle::iges_handle;
};

/// One face of a shell with its orientation flag.
class iges_514_data : public ZEMOReferenceCount {
public:
    /// No face, flag 0.
    iges_514_data();
    /// `face` with orientation `flag`.
    iges_514_data(iges_face_510Handle face, int flag);
    /// The same face and flag.
    iges_514_data(const iges_514_data& other);
    ~iges_514_data() override;

    /// Transforms the face.
    void apply(const iges_xform_124& transform);
    /// Writes the face through its writer; answers the writer's answer (0 without a face).
    int write_face_data(FILE* de, FILE* pd);
    /// Appends ",FACE,OF" (the DE number the face got in the file being written, 0 for none) at
    /// `cursor` (iges_paramPrintf).
    void write_to_iges_file(char*& cursor) const;
    /// Prints the same text on `stream` (nothing for a null stream).
    void write_to_iges_file(FILE* stream) const;

private:
    friend class iges_shell_514;

    int m_flag = 0;
    iges_face_510Handle m_face;
};

/// The shell entity (type 514).
class iges_shell_514 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 514;

    /// No faces, face count 0, form 1; not valid until a face is added.
    iges_shell_514();
    /// Reads the shell of entry DE; `dependent` states whether the shell must be physically
    /// dependent (see above). An entry of another type is refused with a message
    /// (iges_brepEntryIsOfType).
    iges_shell_514(int DE, iges_scan& scan, bool dependent);
    /// Copies the directory entry, the flags, the transformation and colour handles, the face
    /// count and the records (shared).
    iges_shell_514(const iges_shell_514& other);
    ~iges_shell_514() override;

    /// A new shell read from entry DE; a valid one is entered in the scanner's entity cache
    /// under DE, replacing what the slot held.
    static iges_shell_514Handle read(int DE, iges_scan& scan, bool dependent);

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: every face first, then "514," N and per face FACE and OF. Faces that
    /// are not written are left out and N counts those written.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Transforms every face, and so every distinct surface, edge list and vertex list, each
    /// object once per pass (iges_curveApplyPass).
    void apply(const iges_xform_124& transform) override;

    /// Sets the face count to n and nothing else (the getters still answer only faces held).
    void initialize(int n) { m_count = n; }
    /// Appends `face` with orientation `flag`, grows the face count by 1 and marks the shell
    /// valid.
    void addFace(iges_face_510Handle face, int flag);
    /// Face i counted from 0; an empty handle when i is below 0, not below the face count or
    /// beyond the faces held.
    iges_face_510Handle get_face(int i) const;
    /// The same as get_face.
    iges_face_510Handle operator[](int i) const { return get_face(i); }
    /// The orientation flag of face i counted from 0; -1 where get_face answers nothing.
    int get_orientation_flag(int i) const;
    /// The face count.
    int no_of_faces() const { return m_count; }

private:
    /// The face of a pointer: a new face read from it, or an empty invalid face for a pointer
    /// that names no face entry.
    struct FaceSource {
        iges_face_510Handle operator()(int pointer, iges_scan& scan) const;
    };

    /// The parameters: `faces` are the shell's own when reading and the faces written when
    /// writing. V: iges_paramIn, iges_refWriter or iges_paramOut.
    template <class V>
    static void walk(ZEMODynamicArray<iges_514_dataHandle>& faces, V& v)
    {
        int n = faces.Count();
        v.count(n, 2); // 1 N
        if constexpr (V::reading) {
            faces.Clear();
            for (int k = 0; k < n; ++k)
                faces.Add(iges_514_dataHandle(new iges_514_data()));
        }
        for (int k = 0; k < faces.Count(); ++k) {
            iges_514_data& f = *faces[k];
            v.ref(f.m_face, FaceSource()); // 2k FACE
            v.integer(f.m_flag);           // 2k + 1 OF
        }
    }

    /// Record k, null outside the records held and the face count.
    const iges_514_data* record(int i) const;

    int m_count = 0;
    ZEMODynamicArray<iges_514_dataHandle> m_faces;
};
