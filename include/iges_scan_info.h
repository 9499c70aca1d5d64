// Scan summary: one record per entity type found in an IGES file.
//
// The scanner (iges_scan::scan_file) counts the directory entries of every type and hands out
// the counts as a list of iges_scan_info records linked through their next handles, in
// ascending type order. Each record carries the type's name and whether the translator reads
// that type.
#pragma once

#include "ZEMOReferenceCount.h"

class iges_scan_info;

/// Reference-counted handle on one summary record (and, through it, on the rest of the list).
class iges_scan_infoHandle : public ZEMOTypedHandle<iges_scan_info> {
public:
    using ZEMOTypedHandle::ZEMOTypedHandle;
};

/// Counts of one entity type in a scanned file.
class iges_scan_info : public ZEMOReferenceCount {
public:
    /// Type -1, not supported, empty name, all counts -1, no next record.
    iges_scan_info();
    /// A record of `type` with its counts; the name and supported flag come from the type.
    iges_scan_info(int type, int count, int hidden, int roots, int masked);
    /// The same, followed by `next` in the list.
    iges_scan_info(int type, int count, int hidden, int roots, int masked, iges_scan_infoHandle next);
    /// Copies every field; the copy shares the next record with its source.
    iges_scan_info(const iges_scan_info& other) = default;
    iges_scan_info& operator=(const iges_scan_info& other) = default;
    /// Releases the next record. The rest of the list is released iteratively, so that a long
    /// list cannot exhaust the stack.
    ~iges_scan_info() override;

    const char* GetName() const override { return "iges_scan_info"; }

    /// The IGES entity type number.
    int iges_id() const { return m_type; }
    /// True when the translator reads entities of this type.
    bool supported() const { return m_supported; }
    /// Name of the type, such as "Circular Arc"; "Unknown IGES Entity" for a type without one.
    const char* name() const { return m_name; }
    /// Number of directory entries of this type.
    int count() const { return m_count; }
    /// Entries whose blank status is 01.
    int hidden() const { return m_hidden; }
    /// Entries whose subordinate switch is 00.
    int roots() const { return m_roots; }
    /// Entries excluded or selected by the entity masks (see iges_scan::scan_file).
    int masked() const { return m_masked; }

    /// The next record of the list; empty at its end.
    iges_scan_infoHandle next_info() const { return m_next; }
    void set_next(iges_scan_infoHandle next);

    /// Name of an IGES entity type; "Unknown IGES Entity" for a type the table does not name.
    static const char* type_name(int type);
    /// True when the translator reads entities of `type`.
    static bool type_supported(int type);

private:
    int m_type;
    bool m_supported;
    const char* m_name;
    int m_count;
    int m_hidden;
    int m_roots;
    int m_masked;
    iges_scan_infoHandle m_next;
};

/// Releases the records of `list` one by one from its head to its end; `list` is empty
/// afterwards.
void free_scan_list(iges_scan_infoHandle& list);
