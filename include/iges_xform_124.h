// Transformation matrix entity, type 124 (forms 0, 1, 10, 11, 12; the form plays no part in
// reading or writing).
//
// A 3 x 4 matrix [R | T] that maps a point p of an entity's definition space to R p + T in the
// space of whatever holds the entity, plus a uniform scale factor carried beside the matrix
// (not part of that mapping; the operations below say where it is used). Held as a 4 x 4
// row-major matrix whose row 3 is always 0 0 0 1.
//
// Parameters (index, name, type, meaning):
//   0      124               real     the entity type number; any other value refuses the record
//   1-4    R11 R12 R13 T1    real     row 0
//   5-8    R21 R22 R23 T2    real     row 1
//   9-12   R31 R32 R33 T3    real     row 2
// An element beyond +-2147483647 is read as 0.0.
//
// A matrix whose own transformation field names another matrix (the parent) is composed with
// it while it is read, so a matrix read from a file stands on its own: its transformation
// pointer and root flag are 0. A parent chain that loops back to a matrix already being read,
// or that nests deeper than kMaxParentChain matrices, is cut there: the matrix that would
// close the loop keeps its own elements, and the engine's log sink gets a line naming it.
#pragma once

#include "iges_entity.h"

/// The transformation matrix entity (type 124).
class iges_xform_124 : public iges_base_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 124;
    /// Longest chain of parent matrices followed while reading one matrix.
    static constexpr int kMaxParentChain = 64;

    /// The identity with scale 1.0; default directory entry; not valid (fill it with set).
    iges_xform_124();
    /// Reads the matrix of entry DE and composes its parent chain into it; valid when the
    /// record could be opened and its parameter 0 is 124.
    iges_xform_124(int DE, iges_scan& scan);
    /// Rows 0 to 2 from `rows` (three rows of four: R11 R12 R13 T1, ...), row 3 0 0 0 1,
    /// scale 1.0; valid.
    explicit iges_xform_124(const double (*rows)[4]);
    /// Default directory entry; rows 0 to 2, the scale and the valid flag copied.
    iges_xform_124(const iges_xform_124& other);
    ~iges_xform_124() override;

    /// A new matrix read from entry DE (a new object on every call, never shared through the
    /// entity cache); an empty handle when DE is not positive or the matrix is not valid.
    static iges_xform_124Handle read(int DE, iges_scan& scan);

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// Writes the matrix ("124," and the twelve elements of rows 0 to 2) and answers 1; writes
    /// nothing and answers 0 for a matrix that isIdentity(), without a write under way, or
    /// when an element is not finite. Every call on a matrix that is not the identity writes
    /// it again (valid and written flags are not consulted).
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Replaces rows 0 to 2 with `rows` (three rows of four); the transformation pointer
    /// becomes 0.
    void set(const double (*rows)[4]);
    /// Element (row, column) of the 4 x 4 matrix, both from 0; 0.0 for indices outside 0 to 3.
    double getElement(int row, int column) const;
    double getScale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    /// Multiplies T1, T2 and T3 by `factor`; nothing happens for exactly 1.0.
    void scaleTrans(double factor);
    /// This matrix becomes this x other (the transformation pointer becomes 0).
    void multiply(const iges_xform_124& other);
    /// multiply with the matrix `other` holds; nothing happens for an empty handle.
    void multiply(const iges_xform_124Handle& other);
    /// Composes `other` after this matrix: this becomes other x this, where the translation of
    /// this is first multiplied by other's scale s (the holder's lengths are scaled by s);
    /// other's scale never enters the 3 x 3 part. With `multiplyScale` this scale is
    /// multiplied by s as well. The transformation pointer becomes 0.
    void apply(const iges_xform_124& other, bool multiplyScale);
    /// This matrix becomes this x Q, Q exchanging x and y and negating z of the definition
    /// space (rows 0 1 0 0 / 1 0 0 0 / 0 0 -1 0 / 0 0 0 1).
    void reverse();
    /// True when the matrix with its scale leaves every point in place. The 3 x 3 part is first
    /// corrected into a rotation (getCorrectedAffine), so a uniform scaling of it does not
    /// count; a failing host computation also answers true.
    bool isIdentity() const;

private:
    /// The twelve elements of rows 0 to 2, in row order. Self: iges_xform_124 or
    /// const iges_xform_124; V: iges_paramIn or iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                v.real(s.m_matrix[row][column]); // 1-12 R11 R12 R13 T1 ... R31 R32 R33 T3
    }

    /// Row 3 becomes 0 0 0 1.
    void resetLastRow();
    /// Follows the parent named by the transformation pointer and composes it after this one.
    void composeParent(iges_scan& scan);

    double m_matrix[4][4] = {{1.0, 0.0, 0.0, 0.0},
                             {0.0, 1.0, 0.0, 0.0},
                             {0.0, 0.0, 1.0, 0.0},
                             {0.0, 0.0, 0.0, 1.0}};
    double m_scale = 1.0;
};
