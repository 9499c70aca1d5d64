// Translation counts per category and phase.
#include "iges_statistics.h"

// Holds the process-wide translation counts and hands them out by phase. The three public-style
// getters each fix one phase number and pass their output references on to getPhase, which copies
// that phase's slot from one array per category. Reading changes no count.
iges_statistics iges_process_statistics;

// The phase indexes every array directly with no range check, so callers must pass a valid one;
// the getters below use 0, 1 and 2. All nine outputs are overwritten, whatever they held.
void iges_statistics::getPhase(int phase, int& total, int& trimmedSurfaces, int& solids,
                               int& freeSurfaces, int& freeCurves, int& freePoints, int& hidden,
                               int& masked, int& nonGeometric) const
{
    total = m_total[phase];
    trimmedSurfaces = m_trimSurfaces[phase];
    solids = m_solids[phase];
    freeSurfaces = m_freeSurfaces[phase];
    freeCurves = m_freeCurves[phase];
    freePoints = m_freePoints[phase];
    hidden = m_hidden[phase];
    masked = m_masked[phase];
    nonGeometric = m_nonGeom[phase];
}

void iges_statistics::getStatisticsBeforeRead(int& total, int& trimmedSurfaces, int& solids,
                                              int& freeSurfaces, int& freeCurves, int& freePoints,
                                              int& hidden, int& masked, int& nonGeometric) const
{
    // Phase 0 is the slot for counts before the read. The nine arguments share one type, so a
    // swapped pair would still compile and silently exchange two categories.
    getPhase(0, total, trimmedSurfaces, solids, freeSurfaces, freeCurves, freePoints, hidden,
             masked, nonGeometric);
}

void iges_statistics::getStatisticsAfterRead(int& total, int& trimmedSurfaces, int& solids,
                                             int& freeSurfaces, int& freeCurves, int& freePoints,
                                             int& hidden, int& masked, int& nonGeometric) const
{
    getPhase(1, total, trimmedSurfaces, solids, freeSurfaces, freeCurves, freePoints, hidden,
             masked, nonGeometric);
}

void iges_statistics::getStatisticsAfterConversion(int& total, int& trimmedSurfaces, int& solids,
                                                   int& freeSurfaces, int& freeCurves,
                                                   int& freePoints, int& hidden, int& masked,
                                                   int& nonGeometric) const
{
    // Phase 2 follows 0 (before read) and 1 (after read).
    getPhase(2, total, trimmedSurfaces, solids, freeSurfaces, freeCurves, freePoints, hidden,
             masked, nonGeometric);
}
