// Reading a curve ahead for the entity that takes it later.
//
// The last pass of the read driver builds every curve that nothing has taken so far, and drops
// again each dependent one (it is no root). Most of these are taken later by an entity read
// after that pass (an edge of a shell that belongs to a group, a member of a composite curve).
// Built inside a read ahead, such a curve can stay in the entity cache, marked, until its first
// reader through iges_readCurve or iges_readEntity, which then gets the object built, and
// counts as claiming it, in place of building it a second time. Every other lookup of the cache
// does not see a marked curve, as it would not see a dropped one.
//
// The curve is kept only where its second build could not differ from the first in anything
// the host sees: a curve of a type that names no other curve (not 102, 106 or 130), whose build
// built no other entry through the factories and printed nothing (iges_outputWatch), while no
// abort poll can be seen (no client abort callback, no host abort test, no pending request or
// countdown), and with room in the budget of the scanner's memo of records. Its first reader
// takes it under the same conditions; otherwise the mark and the curve are dropped there and
// the reader builds the curve as before.
#pragma once

#include "iges_output_watch.h"

#include <optional>

class iges_scan;
class iges_curveHandle;

class iges_curveReadAhead {
public:
    /// Starts watching the read of entry `index` when its type can be kept.
    iges_curveReadAhead(iges_scan& scan, int index);
    iges_curveReadAhead(const iges_curveReadAhead&) = delete;
    iges_curveReadAhead& operator=(const iges_curveReadAhead&) = delete;

    /// Ends the watch: called right after the entry was read.
    void readDone();
    /// Leaves `curve`, the entry's read, in the cache marked as read ahead when it can be kept;
    /// false when the caller is to drop it.
    bool keep(const iges_curveHandle& curve);

private:
    iges_scan& m_scan;
    int m_index;
    std::optional<iges_outputWatch> m_watch;
    unsigned long long m_builds = 0;
    bool m_quiet = false;
};
