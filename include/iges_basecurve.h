// Curve adapters: a curve tag or a parameter-curve tag used by the host as one of its own base
// curves. Every query is forwarded to the tag, reached through the sequence-curve handle the
// adapter holds; the tag's own behaviour without a host curve carries through (default points,
// 0.0 from invert, -1.0 from the 3D length, 0.0 from the 2D length). apply is not supported:
// geometry moves through the tags (IGES_CurveTag::apply, IGES_PCurveTag::apply); the adapter
// reports an assertion ("iges_basecurve" line 131, "iges_basepcurve" line 133, after the
// host's abort test) and changes nothing. The tolerance and error output of bspline are
// ignored; dump does nothing; getSnapper answers a new default snapper owned by the caller.
//
// An adapter is made only around a handle that holds a tag of its kind; only traverse tests
// the handle again.
#pragma once

#include "Hb_ErrMgr.h"
#include "ZEMOCurve.h"
#include "ZEMOCurveSequencer.h"
#include "iges_curvetag.h"
#include "iges_pcurvetag.h"

/// The adapter of one dimension: Tr the host's curve traits, Tag the tag class.
template <class Tr, class Tag>
class IGES_BaseCurveT : public Tr::Base {
public:
    using Point = typename Tr::Point;

    IGES_BaseCurveT(ZEMOSequenceBaseCurveHandle tag, const char* source, int applyLine)
        : m_tag(tag), m_source(source), m_applyLine(applyLine)
    {
    }

    Point eval(double t, typename Tr::Derivatives* derivatives = nullptr) const override
    {
        return tag()->eval(t, derivatives);
    }
    double invert(const Point& p, typename Tr::Derivatives* derivatives = nullptr) const override
    {
        return tag()->invert(p, derivatives);
    }
    double length(const Hb_Domain& d) const override { return tag()->length(d); }
    Hb_Domain principalRange() const override { return tag()->principalRange(); }
    void apply(const typename Tr::Morph&) override
    {
        Hb_ErrMgr::checkAbort();
        Hb_ErrMgr::doAssert(m_source, m_applyLine);
    }
    ZEMIResult GetBoundingBox(const Hb_Domain& d, typename Tr::Box& box) const override
    {
        return tag()->GetBoundingBox(d, box);
    }
    typename Tr::BSplineDef bspline(const Hb_Domain& d, double = 0.0, double* = nullptr) const override
    {
        return tag()->bspline(d);
    }
    /// The tag's curve calls `callback` back with the map from the tag's parameter to its
    /// definition; the callback arrives holding the map of the curve around this adapter (its
    /// parameter to the tag's), so the two are composed before the callback sees the
    /// definition.
    void traverse(typename Tr::Callback* callback) const override
    {
        Tag* t = tag();
        if (!t || !callback)
            return;
        Composed composed(*callback);
        t->traverse(&composed);
    }
    typename Tr::Snapper* getSnapper() const override { return new typename Tr::Snapper(); }
    void dump(ZEMOStreamFormatter&) const override {}

private:
    /// Hands each definition on to `target` with the map outer-then-inner.
    class Composed : public Tr::Callback {
    public:
        explicit Composed(typename Tr::Callback& target) : m_target(target), m_outer(target.getMap()) {}
        void doCallback(const typename Tr::BSCurveDef& def) override { pass(def); }
        void doCallback(const typename Tr::EllipseDef& def) override { pass(def); }
        void doCallback(const typename Tr::LineDef& def) override { pass(def); }
        void doDefaultCallback() override { m_target.doDefaultCallback(); }

    private:
        template <class Def>
        void pass(const Def& def)
        {
            m_target.setMap(this->getMap().compose(m_outer, true));
            m_target.doCallback(def);
        }
        typename Tr::Callback& m_target;
        Hb_LinMap m_outer;
    };

    Tag* tag() const { return Tag::getTagPointer(m_tag); }

    ZEMOSequenceBaseCurveHandle m_tag;
    const char* m_source;
    int m_applyLine;
};

/// A curve tag as a host base curve of space.
class IGES_BaseCurve : public IGES_BaseCurveT<ZEMOCurveTraits3D, IGES_CurveTag> {
public:
    static constexpr const char* kAssertSource = "iges_basecurve";
    static constexpr int kAssertApply = 131;

    explicit IGES_BaseCurve(ZEMOSequenceBaseCurveHandle tag) : IGES_BaseCurveT(tag, kAssertSource, kAssertApply) {}
    const char* GetName() const override { return "IGES_BaseCurve"; }
};

/// A parameter-curve tag as a host base curve of the plane.
class IGES_BasePCurve : public IGES_BaseCurveT<ZEMOCurveTraits2D, IGES_PCurveTag> {
public:
    static constexpr const char* kAssertSource = "iges_basepcurve";
    static constexpr int kAssertApply = 133;

    explicit IGES_BasePCurve(ZEMOSequenceBaseCurveHandle tag) : IGES_BaseCurveT(tag, kAssertSource, kAssertApply) {}
    const char* GetName() const override { return "IGES_BasePCurve"; }
};
