// Parametric spline surface entity, type 114 (form 0): a grid of M by N polynomial patches,
// at most bicubic, over the breakpoints TU(0) .. TU(M) in s and TV(0) .. TV(N) in t.
//
// Parameters (index, name, type, meaning):
//   1            CTYPE          int   spline type: 1 linear, 2 quadratic, 3 cubic,
//                                     4 Wilson-Fowler, 5 modified Wilson-Fowler, 6 B-spline
//   2            PTYPE          int   patch type: not read; written as 0 (unspecified)
//   3            M              int   number of segments in s (0 or more)
//   4            N              int   number of segments in t (0 or more)
//   5 .. 5+M     TU(0)..TU(M)   real  s breakpoints, not decreasing
//   6+M .. 6+M+N TV(0)..TV(N)   real  t breakpoints, not decreasing
//   7+M+N ..     coefficients   real  for each s segment i and each t segment j one block of 48:
//                                     16 X, 16 Y, 16 Z, the coefficient of s^m t^k being the
//                                     (4k + m)-th of its group; after the N blocks of a row an
//                                     artificial block of 48 (at j = N), and after the last row
//                                     a row of N + 1 artificial blocks; none without patches
// CTYPE 1 gives patches of order 2, CTYPE 2 order 3, every other value order 4, in both
// directions. Every integer, breakpoint and real coefficient is required; a negative count,
// counts that the record cannot hold or a decreasing breakpoint refuse the record, and the
// counts are checked against the record before anything is allocated. The artificial blocks
// are not read. A surface is written back with CTYPE 1, 2 or 3 (from the order of its first
// patch) and zeros in the artificial blocks.
//
// Patch numbering: patch (i, j), 0 <= i < M, 0 <= j < N, has the index p = N i + j.
//
// Coefficient store: the block of component c (0 X, 1 Y, 2 Z) of patch p begins at
// (3p + c) S T, S and T being the maximum s and t orders (4 and 4 for a surface read from a
// file); the coefficient of s^m t^k is at S k + m. The coefficients are held for the patch's
// local parameters in [0, 1]: the file's coefficient times Ds^m Dt^k, Ds and Dt being the
// patch's breakpoint differences, and the writer divides them back. A patch of zero width in
// a direction (equal breakpoints) holds 0 for the powers of that direction and writes 0 there.
#pragma once

#include "iges_surface.h"

#include <vector>

class iges_parsplsurf_114;

/// Handle on a parametric spline surface.
class iges_parsplsurf_114Handle : public iges_handle<iges_parsplsurf_114> {
public:
    using iges_handle::iges_handle;
};

/// The parametric spline surface entity (type 114).
class iges_parsplsurf_114 : public iges_surface {
public:
    /// The IGES type number.
    static constexpr int kType = 114;

    /// Counts and maximum orders 0, no arrays; not valid.
    iges_parsplsurf_114();
    /// Reads the surface of entry DE (see the parameter table above). An abort asked for by the
    /// client before reading leaves it invalid.
    iges_parsplsurf_114(int DE, iges_scan& scan);
    /// Copies the directory entry and the flags, shares the transformation and colour
    /// definition, and copies the counts, the orders, the breakpoints and the coefficients.
    iges_parsplsurf_114(const iges_parsplsurf_114& other);
    ~iges_parsplsurf_114() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer (layout above); 0 also when the arrays do not agree with the counts
    /// and orders, or a maximum order is outside 1 to 4.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// The coefficients stay; `transform` (its scale kept) becomes the surface's
    /// transformation when it has none, else the held one composes it with the scales
    /// multiplied (iges_xform_124::apply(transform, true)).
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// A new surface made by the copy constructor.
    iges_entityHandle copy() override;
    /// TU(0), TU(M), TV(0), TV(N); 0 for a breakpoint the surface does not hold.
    void getBounds(double* uMin, double* uMax, double* vMin, double* vMax) override;

    // ---- Counts and orders

    /// M, the number of segments in s.
    int count_s() const { return m_countS; }
    /// N, the number of segments in t.
    int count_t() const { return m_countT; }
    void get_nseg(int& M, int& N) const;
    /// The two maximum orders as stored.
    void max_order(int& s, int& t) const;
    /// The largest s order over all patches (0 without patches).
    int max_order_s() const;
    /// The largest t order over all patches (0 without patches).
    int max_order_t() const;
    /// Order in s of patch p; 0 for a patch the surface does not hold.
    int order_s(int p) const;
    /// Order in t of patch p; 0 for a patch the surface does not hold.
    int order_t(int p) const;

    // ---- Breakpoints (0 for an index the surface does not hold)

    /// TU(k).
    double param_s(int k) const;
    /// TV(k).
    double param_t(int k) const;
    /// TU(i) and TU(i + 1) of patch p = N i + j.
    double start_par_s(int p) const;
    double end_par_s(int p) const;
    /// TV(j) and TV(j + 1) of patch p = N i + j.
    double start_par_t(int p) const;
    double end_par_t(int p) const;

    // ---- Coefficients (position n within the patch's block; 0 outside the store)

    double x_coeff(int p, int n) const { return coefficient(p, 0, n); }
    double y_coeff(int p, int n) const { return coefficient(p, 1, n); }
    double z_coeff(int p, int n) const { return coefficient(p, 2, n); }
    /// Writes the value at position n of the patch's block; nothing outside the store.
    void set_x_coeff(int p, int n, double value) { setCoefficient(p, 0, n, value); }
    void set_y_coeff(int p, int n, double value) { setCoefficient(p, 1, n, value); }
    void set_z_coeff(int p, int n, double value) { setCoefficient(p, 2, n, value); }

    // ---- Patch lookup and parameters

    /// N i + j.
    int patch_id(int i, int j) const { return m_countT * i + j; }
    /// The patch holding (s, t): i the last s segment with s >= TU(i), j likewise in t. A
    /// parameter at or beyond the last breakpoint falls in the last segment, one below the
    /// first breakpoint in the first segment; 0 for a surface without patches.
    int patch_id(double s, double t) const;
    /// Global parameters of the local parameters (sl, tl) of patch p:
    /// s = TU(i) + (TU(i + 1) - TU(i)) sl, t likewise. Both 0 for a patch the surface does not
    /// hold.
    void get_glob_param(int p, double sl, double tl, double& s, double& t) const;
    /// Local parameters of (s, t) in patch p: sl = (s - TU(i)) / (TU(i + 1) - TU(i)), tl
    /// likewise; 0 in a direction where the patch has no width, and both 0 for a patch the
    /// surface does not hold.
    void get_loc_param(int p, double s, double t, double& sl, double& tl) const;

    // ---- Building a surface by hand (a negative count or order is taken as 0)

    /// Stores M and N; new (zero) per-patch order arrays of M N and breakpoint arrays of
    /// M + 1 and N + 1.
    void set_nseg(int M, int N);
    /// Stores M; new s breakpoints (M + 1).
    void set_nseg_s(int M);
    /// Stores N; new per-patch order arrays (M N, with the current M) and t breakpoints
    /// (N + 1).
    void set_nseg_t(int N);
    /// Stores the maximum s order.
    void set_max_ord_s(int order);
    /// Stores the maximum t order and gives a new store of 3 M N S T zero coefficients: call it
    /// after the counts and the s order.
    void set_max_ord_t(int order);
    /// Order of patch p in s and in t; nothing for a patch the surface does not hold.
    void set_ord_s(int p, int order);
    void set_ord_t(int p, int order);
    void set_order_s(int p, int order) { set_ord_s(p, order); }
    void set_order_t(int p, int order) { set_ord_t(p, order); }
    /// TU(k) and TV(k); nothing for an index the surface does not hold.
    void set_param_s(int k, double value);
    void set_param_t(int k, double value);
    /// The breakpoints that start_par_s, end_par_s, start_par_t and end_par_t read for patch p.
    void set_start_par_s(int p, double value);
    void set_end_par_s(int p, double value);
    void set_start_par_t(int p, double value);
    void set_end_par_t(int p, double value);

    /// Exchanges the s and t directions: M and N, the breakpoints, the maximum orders and the
    /// per-patch orders are exchanged, patch (i, j) becomes patch (j, i) and the coefficient
    /// of s^m t^k that of s^k t^m. Answers true.
    bool negate();

private:
    /// Coefficients per component of one block of the file.
    static constexpr int kFileOrder = 4;
    static constexpr int kBlockValues = 3 * kFileOrder * kFileOrder;

    /// CTYPE, PTYPE, M and N. V: iges_paramIn, iges_refWriter or iges_paramOut.
    template <class V>
    static void walkHeader(V& v, int& ctype, int& m, int& n)
    {
        v.integer(ctype);           // 1 CTYPE
        if constexpr (V::reading) { // 2 PTYPE
            v.skip();
        } else {
            v.integer(kWrittenPatchType);
        }
        v.integer(m); // 3 M
        v.integer(n); // 4 N
    }
    /// TU(0) .. TU(M), TV(0) .. TV(N); the arrays are sized before this runs. Self:
    /// iges_parsplsurf_114 or const iges_parsplsurf_114.
    template <class Self, class V>
    static void walkBreakpoints(Self& s, V& v)
    {
        for (auto& b : s.m_breakS)
            v.real(b); // 5 .. 5+M TU
        for (auto& b : s.m_breakT)
            v.real(b); // 6+M .. 6+M+N TV
    }
    /// The coefficient blocks from 7 + M + N on, in the file's form; the store is sized before
    /// this runs.
    template <class Self, class V>
    static void walkCoefficients(Self& s, V& v)
    {
        // A surface without patches has no blocks, real or artificial.
        if (s.m_countS < 1 || s.m_countT < 1)
            return;
        for (int i = 0; i < s.m_countS; ++i) {
            for (int j = 0; j < s.m_countT; ++j) {
                for (int c = 0; c < 3; ++c) {
                    for (int q = 0; q < kFileOrder * kFileOrder; ++q) {
                        const int m = q % kFileOrder;
                        const int k = q / kFileOrder;
                        if constexpr (V::reading) {
                            double value = 0.0;
                            v.real(value);
                            s.storeFileCoefficient(i, j, c, m, k, value);
                        } else {
                            v.real(s.fileCoefficient(i, j, c, m, k));
                        }
                    }
                }
            }
            artificialBlocks(v, 1); // after the row, at j = N
        }
        if constexpr (!V::reading)
            artificialBlocks(v, s.m_countT + 1); // the row at i = M
    }
    /// `blocks` artificial blocks: passed over when reading, zeros when writing.
    template <class V>
    static void artificialBlocks(V& v, int blocks)
    {
        if constexpr (V::reading) {
            v.skip(blocks * kBlockValues);
        } else {
            for (int b = 0; b < blocks * kBlockValues; ++b)
                v.real(0.0);
        }
    }

    /// PTYPE as written: unspecified.
    static constexpr int kWrittenPatchType = 0;

    /// The body of the reading constructor.
    bool readRecordBody(iges_ParamReader& reader, iges_scan& scan);
    /// CTYPE of the written record, from the s order of the first patch.
    int writtenCType() const;
    /// The arrays agree with the counts and the maximum orders are within 1 to 4.
    bool consistent() const;

    /// Ds^m Dt^k of patch (i, j).
    double localFactor(int i, int j, int m, int k) const;
    /// Stores a coefficient of the file (parameter range of the patch) in local form.
    void storeFileCoefficient(int i, int j, int c, int m, int k, double value);
    /// The coefficient of s^m t^k of component c of patch (i, j) in the file's form; 0 for a
    /// power beyond the maximum orders or of a direction where the patch has no width.
    double fileCoefficient(int i, int j, int c, int m, int k) const;

    /// Position of value n of component c of patch p in the store; -1 outside it.
    long long coefficientIndex(int p, int c, int n) const;
    double coefficient(int p, int c, int n) const;
    void setCoefficient(int p, int c, int n, double value);
    /// Segment indices of patch p; false for a patch the surface does not hold.
    bool segments(int p, int& i, int& j) const;
    /// A new store of 3 M N S T zeros; empty when the size cannot be formed.
    void resizeCoefficients();
    /// New per-patch order arrays of M N zeros; empty when the size cannot be formed.
    void resizeOrders();

    int m_countS = 0;
    int m_countT = 0;
    int m_maxOrderS = 0;
    int m_maxOrderT = 0;
    std::vector<int> m_orderS;
    std::vector<int> m_orderT;
    std::vector<double> m_breakS;
    std::vector<double> m_breakT;
    std::vector<double> m_coefficients;
};
