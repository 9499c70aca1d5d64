// Test-only entity classes and registry rows for the factory, read-driver and read-interface
// tests.
//
// The classes read a small parameter record of their own, whatever their type number:
//
//   index  meaning
//   1      flag: 0 refuses the record (the entity stays invalid), 1 valid, 2 valid and
//          parametric (TestCurve::isParametric)
//   2      n, a count of pointers
//   3..    n DE pointers, resolved through iges_readEntity (TestNode) or iges_readCurve
//          (TestCurve, TestSurface)
//
// A pointer that cannot be resolved makes the entity invalid, as a missing parameter does.
// ScopedRows puts test rows into the registry for the life of the object and gives the types
// their previous rows back afterwards.
#pragma once

#include "iges_curve.h"
#include "iges_entity.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_genpoint.h"
#include "iges_mask.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "iges_surface.h"

#include <map>
#include <vector>

namespace kiges_test {

/// Objects of the test classes built by reading constructors and convert() calls since the
/// last reset.
struct TestCounts {
    static inline int built = 0;
    static inline int converted = 0;
    static void reset()
    {
        built = 0;
        converted = 0;
    }
};

/// The fields and the walk the test classes share.
template <class Base, class Handle>
class TestEntityBase : public Base {
public:
    using Factory = Handle (*)(int, iges_scan&);

    TestEntityBase(int DE, iges_scan& scan, Factory factory)
        : Base(DE, scan), m_type(scan.get_entity_type((DE - 1) / 2))
    {
        ++TestCounts::built;
        this->readParameters(
            scan,
            [this, factory](auto& v) {
                v.integer(m_flag);
                v.count(m_count);
                v.size(m_refs, m_count);
                for (auto& ref : m_refs)
                    v.ref(ref, factory);
            },
            [this](const iges_paramIn& in) { return in.complete() && m_flag != 0; });
    }
    TestEntityBase(const TestEntityBase& other) = default;

    int entity_id() const override { return m_type; }
    int read_from_iges_file(FILE*) override { return 1; }
    int write_to_iges_file(FILE*, FILE*) override { return 0; }
    int convert() override
    {
        ++TestCounts::converted;
        return 1;
    }

    int m_type = 0;
    /// Free for the tests: marks objects built by a reader of their own.
    int m_mark = 0;
    int m_flag = 0;
    int m_count = 0;
    std::vector<Handle> m_refs;
};

/// Any entity: pointers through iges_readEntity.
class TestNode : public TestEntityBase<iges_entity, iges_entityHandle> {
public:
    TestNode(int DE, iges_scan& scan) : TestEntityBase(DE, scan, &iges_readEntity) {}
};

/// A curve: pointers through iges_readCurve.
class TestCurve : public TestEntityBase<iges_curve, iges_curveHandle> {
public:
    TestCurve(int DE, iges_scan& scan) : TestEntityBase(DE, scan, &iges_readCurve) {}
    TestCurve(const TestCurve& other) = default;

    void apply(const iges_xform_124&) override {}
    void apply() override {}
    iges_entityHandle copy() override { return iges_entityHandle(new TestCurve(*this)); }
    iges_genpoint3 getStartPoint() const override { return iges_genpoint3(); }
    iges_genpoint3 getEndPoint() const override { return iges_genpoint3(); }
    double getStartParam() const override { return 0.0; }
    double getEndParam() const override { return 1.0; }
    void setStartPoint(double) override {}
    void setStartPoint(const iges_genpoint3&) override {}
    void setEndPoint(double) override {}
    void setEndPoint(const iges_genpoint3&) override {}
    iges_curveHandle make_copy() const override { return iges_curveHandle(new TestCurve(*this)); }
    void reverse() override {}
    bool isParametric() const override { return m_flag == 2; }
};

/// A surface: pointers through iges_readCurve.
class TestSurface : public TestEntityBase<iges_surface, iges_curveHandle> {
public:
    TestSurface(int DE, iges_scan& scan) : TestEntityBase(DE, scan, &iges_readCurve) {}

    void apply(const iges_xform_124&) override {}
    void apply() override {}
    iges_entityHandle copy() override { return iges_entityHandle(); }
    void getBounds(double* uMin, double* uMax, double* vMin, double* vMax) override
    {
        *uMin = *vMin = 0.0;
        *uMax = *vMax = 1.0;
    }
};

/// A reader of class T that marks what it builds with `Mark`.
template <class T, int Mark>
iges_entityHandle markedReader(int DE, iges_scan& scan)
{
    T* entity = new T(DE, scan);
    entity->m_mark = Mark;
    return iges_entityHandle(entity);
}

/// Rows of the test classes.
inline iges_entityType nodeRow(int type)
{
    return iges_entityType::of<TestNode>(type, "TestNode");
}
inline iges_entityType curveRow(int type)
{
    return iges_entityType::of<TestCurve>(type, "TestCurve").copyable<TestCurve>();
}
inline iges_entityType surfaceRow(int type)
{
    return iges_entityType::of<TestSurface>(type, "TestSurface");
}

/// Test rows in the registry for the life of the object: every type named by a row loses its
/// own rows meanwhile and gets them back afterwards.
class ScopedRows {
public:
    explicit ScopedRows(const std::vector<iges_entityType>& rows)
    {
        for (const iges_entityType& row : rows)
            if (m_saved.find(row.m_type) == m_saved.end()) {
                m_saved[row.m_type] = iges_entityRegistry::rowsOf(row.m_type);
                iges_entityRegistry::remove(row.m_type);
            }
        for (const iges_entityType& row : rows)
            iges_entityRegistry::add(row);
    }
    /// Types that have no row meanwhile.
    static ScopedRows without(const std::vector<int>& types)
    {
        ScopedRows scope({});
        for (int type : types) {
            scope.m_saved[type] = iges_entityRegistry::rowsOf(type);
            iges_entityRegistry::remove(type);
        }
        return scope;
    }
    ScopedRows(ScopedRows&& other) noexcept : m_saved(std::move(other.m_saved))
    {
        other.m_saved.clear();
    }
    ~ScopedRows()
    {
        for (const auto& saved : m_saved) {
            iges_entityRegistry::remove(saved.first);
            for (const iges_entityType& row : saved.second)
                iges_entityRegistry::add(row);
        }
    }
    ScopedRows(const ScopedRows&) = delete;
    ScopedRows& operator=(const ScopedRows&) = delete;

private:
    std::map<int, std::vector<iges_entityType>> m_saved;
};

/// The read options and masks the tests change, given back their values when the object goes.
/// The masks are emptied at the end.
class ScopedReadOptions {
public:
    ScopedReadOptions()
    {
        for (int* option : options())
            m_values.push_back(*option);
    }
    ~ScopedReadOptions()
    {
        for (std::size_t i = 0; i < options().size(); ++i)
            *options()[i] = m_values[i];
        api_iges_mask_entities(0, nullptr);
        api_iges_mask_entities_with_DE(0, nullptr);
    }
    ScopedReadOptions(const ScopedReadOptions&) = delete;
    ScopedReadOptions& operator=(const ScopedReadOptions&) = delete;

private:
    static const std::vector<int*>& options()
    {
        static const std::vector<int*> list = {
            &iges_options::ir_read_TrimSurf,    &iges_options::ir_read_MSBO,
            &iges_options::ir_read_FreeSurf,    &iges_options::ir_read_FreeCrv,
            &iges_options::ir_read_Wires,       &iges_options::ir_read_HiddenEnt,
            &iges_options::ir_read_GroupEnt,    &iges_options::ir_read_Subfig,
            &iges_options::ir_read_FreePoint,   &iges_options::ir_read_Dimension,
            &iges_options::ir_treat_GroupEntAsSubfig, &iges_options::ir_copious_to_many,
            &iges_options::ir_copious_to_str,   &iges_options::ir_mask_inclusive,
        };
        return list;
    }

    std::vector<int> m_values;
};

} // namespace kiges_test
