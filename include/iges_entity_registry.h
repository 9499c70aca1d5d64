// The registry of entity types: one row per entity class, from which the entity factories and
// the read driver build entities.
//
// A row says, for one IGES type number (and, for the copious data 106, the forms the class
// reads), how to build the class from its directory entry and what else the factories and the
// read driver need of that class. Adding a class is one row in the class's own source file:
//
//   // source_data_ent/ind/iges_line_110.cpp
//   #include "iges_entity_registry.h"
//   namespace {
//   bool lineIsDegenerate(iges_entity& curve, double tol) { ... }
//   const iges_entityRegistration kRow(iges_entityType::of<iges_line_110>(110, "iges_line_110")
//                                          .copyable<iges_line_110>()
//                                          .degenerate(&lineIsDegenerate));
//   } // namespace
//
// `of<T>` makes the row's reader the reading constructor T(int DE, iges_scan&); a class whose
// factory reading differs gives its own reader instead (`.reader(...)`: the curve on a
// parametric surface 142 is built with an empty surface, the shell 514 as physically
// dependent). The optional columns, each named after its user:
//
//   column            rows                 used by
//   forms             106 (one per class)  the copious-data factory: the forms the class reads
//   copyable          every curve class    iges_cloneCurve (the class's copy constructor)
//   degenerate        curve classes        the read driver's degenerate-curve test
//   trimBaseReader    108                  iges_readTrimBasePlane (base plane of a 144)
//   freeShellReader   186                  the free-shell pass (a solid read from a 514)
//   arrayExpander     412, 414             the instances pass (getInstances)
//   groupInstance     408                  the groups pass (an instance made from a 402)
//   annotation        202 to 230           the annotation dispatcher (callback and record)
//
// Until a class has its row, the factories report its type as not supported and build
// nothing, and the read driver's passes find nothing to build for it.
//
// The transformation matrix 124 and the colour definition 314 are not rows: they are read anew
// for every referrer through the hooks iges_entityServices::readXform and readColor, which
// their class files fill (see iges_entity.h).
//
// Rows are added while the library loads (static objects of the class files) and by tests;
// reading never changes the registry. One translation runs at a time in a process.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_entityHandle.h"

#include <initializer_list>
#include <vector>

class iges_scan;
class iges_entity;

/// One row of the registry: an entity class and what the factories need of it.
struct iges_entityType {
    /// Builds the entity of entry DE (an odd, checked DE pointer); may answer an invalid entity
    /// or an empty handle.
    using Reader = iges_entityHandle (*)(int DE, iges_scan& scan);
    /// A new object copied from `source` with the class's copy constructor; empty when
    /// `source` is not of the class.
    using Copier = iges_entityHandle (*)(const iges_entity& source);
    /// True when the curve has no extent within `tol`; the rule of each class is given with
    /// iges_removeDegenerateCompCurveMembers (iges_read.h). A curve class without one is never
    /// degenerate.
    using DegenerateTest = bool (*)(iges_entity& curve, double tol);
    /// Appends the singular subfigure instances that an array of instances (412, 414) places
    /// to `out` (the class's getInstances).
    using ArrayExpander = void (*)(iges_entity& array, ZEMODynamicArray<iges_entityHandle>& out);
    /// A new singular subfigure instance 408 made from a group 402.
    using GroupInstance = iges_entityHandle (*)(iges_entity& group);
    /// True when the host has registered the callback of the annotation's kind.
    using AnnotationWanted = bool (*)();
    /// Fills the exchange record of the annotation `entity` (read from entry DE) with its
    /// converter, hands it to the host's callback and destroys it.
    using AnnotationSender = void (*)(iges_entity& entity, int DE, iges_scan& scan);

    /// IGES type number.
    int m_type = 0;
    /// Forms the class reads; empty for every form.
    std::vector<int> m_forms;
    /// Name of the class, for diagnostics and tests.
    const char* m_className = "";
    Reader m_read = nullptr;
    Copier m_copy = nullptr;
    DegenerateTest m_degenerate = nullptr;
    Reader m_readTrimBase = nullptr;
    Reader m_readFreeShell = nullptr;
    ArrayExpander m_expandArray = nullptr;
    GroupInstance m_instanceOfGroup = nullptr;
    AnnotationWanted m_annotationWanted = nullptr;
    AnnotationSender m_sendAnnotation = nullptr;

    /// A row for class T of `type` whose reader is the reading constructor T(int, iges_scan&).
    template <class T>
    static iges_entityType of(int type, const char* className)
    {
        iges_entityType row;
        row.m_type = type;
        row.m_className = className;
        row.m_read = [](int DE, iges_scan& scan) { return iges_entityHandle(new T(DE, scan)); };
        return row;
    }
    /// A row of `type` with the given reader.
    static iges_entityType withReader(int type, const char* className, Reader read)
    {
        iges_entityType row;
        row.m_type = type;
        row.m_className = className;
        row.m_read = read;
        return row;
    }

    /// The forms the class reads (copious data 106).
    iges_entityType& forms(std::initializer_list<int> list)
    {
        m_forms.assign(list.begin(), list.end());
        return *this;
    }
    /// Replaces the reader.
    iges_entityType& reader(Reader read)
    {
        m_read = read;
        return *this;
    }
    /// The copier is T's copy constructor.
    template <class T>
    iges_entityType& copyable()
    {
        m_copy = [](const iges_entity& source) {
            const T* object = dynamic_cast<const T*>(&source);
            return object ? iges_entityHandle(new T(*object)) : iges_entityHandle();
        };
        return *this;
    }
    iges_entityType& degenerate(DegenerateTest test)
    {
        m_degenerate = test;
        return *this;
    }
    iges_entityType& trimBaseReader(Reader read)
    {
        m_readTrimBase = read;
        return *this;
    }
    iges_entityType& freeShellReader(Reader read)
    {
        m_readFreeShell = read;
        return *this;
    }
    iges_entityType& arrayExpander(ArrayExpander expand)
    {
        m_expandArray = expand;
        return *this;
    }
    iges_entityType& groupInstance(GroupInstance make)
    {
        m_instanceOfGroup = make;
        return *this;
    }
    iges_entityType& annotation(AnnotationWanted wanted, AnnotationSender send)
    {
        m_annotationWanted = wanted;
        m_sendAnnotation = send;
        return *this;
    }

    /// True when the row reads entities of `form`.
    bool readsForm(int form) const;
};

/// The registry itself; static members only.
class iges_entityRegistry {
public:
    iges_entityRegistry() = delete;

    /// Adds `row`. Rows of the same type that read one of the same forms are replaced (a row
    /// without a form list reads every form).
    static void add(const iges_entityType& row);
    /// Removes every row of `type`.
    static void remove(int type);
    /// The row of `type` that reads `form`; null when there is none. Valid until the registry
    /// next changes.
    static const iges_entityType* find(int type, int form);
    /// The first row of `type` (any form); null when there is none.
    static const iges_entityType* findType(int type);
    /// True when some row of `type` has a form list (its class is chosen by the form).
    static bool selectsByForm(int type);
    /// Copies of every row of `type`.
    static std::vector<iges_entityType> rowsOf(int type);
    /// Copies of every row, in ascending type order.
    static std::vector<iges_entityType> rows();
};

/// Adds a row to the registry when it is constructed: one static object per class file.
class iges_entityRegistration {
public:
    explicit iges_entityRegistration(const iges_entityType& row) { iges_entityRegistry::add(row); }
};
