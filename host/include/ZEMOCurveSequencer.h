// Curve sequences: the base that curves of a sequence share, the link records, and the
// sequencer that orders curves into chains.
//
// A sequence curve answers points at parameters, its domain, and reverses itself; its start
// is its point at the low end of the domain, its end the point at the high end. The
// sequencer orders an array of such curves within a tolerance:
// - order() builds chains greedily: a chain starts with the first unused curve and grows at
//   its end, then at its start, each time by the unused curve whose nearer end point is the
//   closest within the tolerance; a curve that fits reversed is reversed (its reverse()),
//   and resetCrvDir() reverses those curves back. A chain is closed when its end meets its
//   start within the tolerance. Chains after the first are ordered, and reversed where that
//   brings them nearer, so that each starts as near as possible to the previous one's end.
// - The gap value after order() is the largest distance between consecutive curves when the
//   chains are run through in order as one ring (the last end back to the first start).
// - A link's length is the distance between its curve's end points.
#pragma once

#include "Hb_Domain.h"
#include "ZEMODynamicArray.h"
#include "ZEMOGeom.h"
#include "ZEMOReferenceCount.h"

#include <functional>
#include <vector>

class ZEMOSequenceLink;

/// The second base of curves that take part in sequences. It holds no count of its own: a
/// class that derives from it and from ZEMOReferenceCount overrides the three counting
/// operations once, forwarding them to ZEMOReferenceCount, so that both bases share one count:
///   void RaiseReference() override { ZEMOReferenceCount::RaiseReference(); }
class ZEMOSequenceBaseCurve {
public:
    virtual ~ZEMOSequenceBaseCurve() = default;
    virtual void RaiseReference() = 0;
    virtual void LowerReference() = 0;
    virtual const char* GetName() const = 0;
    /// A new point at t, owned by the caller (null when the curve has no geometry).
    virtual ZEMOPoint* evaluate(double t) = 0;
    /// Reverses the curve's direction.
    virtual void reverse() = 0;
    /// A new link record of the curve's dimension, owned by the caller.
    virtual ZEMOSequenceLink* initializeCurveSequencer() = 0;
    virtual Hb_Domain getDomain() const = 0;
};

/// Handle of a sequence curve: copying raises its count, destruction lowers it.
class ZEMOSequenceBaseCurveHandle {
public:
    ZEMOSequenceBaseCurveHandle() = default;
    ZEMOSequenceBaseCurveHandle(ZEMOSequenceBaseCurve* curve) : m_curve(curve) { raise(); } // NOLINT: implicit by design
    ZEMOSequenceBaseCurveHandle(const ZEMOSequenceBaseCurveHandle& other) : m_curve(other.m_curve) { raise(); }
    ZEMOSequenceBaseCurveHandle& operator=(const ZEMOSequenceBaseCurveHandle& other)
    {
        ZEMOSequenceBaseCurve* old = m_curve;
        m_curve = other.m_curve;
        raise();
        if (old)
            old->LowerReference();
        return *this;
    }
    ~ZEMOSequenceBaseCurveHandle()
    {
        if (m_curve)
            m_curve->LowerReference();
    }
    bool IsValid() const { return m_curve != nullptr; }
    explicit operator bool() const { return IsValid(); }
    ZEMOSequenceBaseCurve* get() const { return m_curve; }
    ZEMOSequenceBaseCurve* operator->() const { return m_curve; }
    bool operator==(const ZEMOSequenceBaseCurveHandle& other) const { return m_curve == other.m_curve; }
    bool operator!=(const ZEMOSequenceBaseCurveHandle& other) const { return m_curve != other.m_curve; }
    bool operator<(const ZEMOSequenceBaseCurveHandle& other) const
    {
        return std::less<const ZEMOSequenceBaseCurve*>()(m_curve, other.m_curve);
    }

private:
    void raise()
    {
        if (m_curve)
            m_curve->RaiseReference();
    }
    ZEMOSequenceBaseCurve* m_curve = nullptr;
};

/// One curve of a chain with its end points in chain direction.
class ZEMOSequenceLink {
public:
    virtual ~ZEMOSequenceLink() = default;
    virtual int dimension() const = 0;
    /// Takes the curve and its end points (evaluated now).
    void set(const ZEMOSequenceBaseCurveHandle& curve);
    const ZEMOSequenceBaseCurveHandle& curve() const { return m_curve; }
    const ZEMOPoint& startPt() const { return m_start; }
    const ZEMOPoint& endPt() const { return m_end; }
    /// Distance between the end points.
    double length() const { return m_start.Distance(m_end); }
    bool isReversed() const { return m_reversed; }
    /// Reverses the curve and swaps the end points.
    void reverse();

private:
    ZEMOSequenceBaseCurveHandle m_curve;
    ZEMOPoint m_start;
    ZEMOPoint m_end;
    bool m_reversed = false;
};

class Link3D : public ZEMOSequenceLink {
public:
    int dimension() const override { return 3; }
};
class Link2D : public ZEMOSequenceLink {
public:
    int dimension() const override { return 2; }
};

class ZEMOCurveSequencer {
public:
    /// One chain of links.
    class crvChain {
    public:
        bool closed() const { return m_closed; }
        int count() const { return static_cast<int>(m_links.size()); }
        /// Length of link i; -1.0 past the last link.
        double getLinklength(int i) const;
        /// The curve of link i (empty past the last link).
        ZEMOSequenceBaseCurveHandle getLinkCurve(int i) const;
        ZEMOPoint startPt() const;
        ZEMOPoint endPt() const;

    private:
        friend class ZEMOCurveSequencer;
        std::vector<ZEMOSequenceLink*> m_links;
        bool m_closed = false;
    };

    ZEMOCurveSequencer(const ZEMODynamicArray<ZEMOSequenceBaseCurveHandle>& curves, double tolerance);
    ~ZEMOCurveSequencer();
    ZEMOCurveSequencer(const ZEMOCurveSequencer&) = delete;
    ZEMOCurveSequencer& operator=(const ZEMOCurveSequencer&) = delete;

    /// Orders the curves into chains; answers the number of chains.
    int order();
    int chainCount() const { return static_cast<int>(m_chains.size()); }
    /// Chain i (0 to chainCount() - 1).
    const crvChain& getChain(int i) const { return m_chains[i]; }
    double gap() const { return m_gap; }
    double getGap() const { return m_gap; }
    /// The curves of chains first .. first + count - 1, in chain order.
    ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> getFlatSeq(int first, int count) const;
    /// As getFlatSeq, with the first chain started at its link `position` (a closed chain
    /// read from another curve, an open one rotated so that link `position` comes first).
    ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> getPosCurve(int first, int count, int position) const;
    /// Reverses back every curve that order() reversed.
    void resetCrvDir();

private:
    std::vector<ZEMOSequenceLink*> m_links;
    std::vector<crvChain> m_chains;
    double m_tolerance;
    double m_gap = -1.0;
};
