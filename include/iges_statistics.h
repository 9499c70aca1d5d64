// Translation counts that an embedding application can keep per translation.
#pragma once

/// Nine categories of entity counts, each counted for three phases: before reading (phase 0),
/// after reading (phase 1) and after conversion (phase 2). Every counter is 0 after
/// construction. A phase outside 0 to 2 is outside the record: getters answer 0 and
/// increments change nothing.
class iges_statistics {
public:
    /// Number of phases each category is counted for.
    static constexpr int kPhaseCount = 3;

    iges_statistics() = default;
    iges_statistics(const iges_statistics&) = default;
    iges_statistics& operator=(const iges_statistics&) = default;
    virtual ~iges_statistics() = default;

    /// All entities.
    int getTotalEntCount(int phase) const { return get(m_total, phase); }
    /// Non-geometric entities.
    int getNonGeomEntCount(int phase) const { return get(m_nonGeom, phase); }
    /// Blanked entities.
    int getHiddenEntCount(int phase) const { return get(m_hidden, phase); }
    /// Entities excluded by the masks.
    int getMaskedEntCount(int phase) const { return get(m_masked, phase); }
    /// Points that nothing references.
    int getFreePointCount(int phase) const { return get(m_freePoints, phase); }
    /// Curves that nothing references.
    int getFreeCurveCount(int phase) const { return get(m_freeCurves, phase); }
    /// Surfaces that nothing references.
    int getFreeSurfCount(int phase) const { return get(m_freeSurfaces, phase); }
    /// Manifold solid B-rep objects (186).
    int getMSBOsCount(int phase) const { return get(m_solids, phase); }
    /// Trimmed and bounded surfaces (144, 143).
    int getTrimSurfCount(int phase) const { return get(m_trimSurfaces, phase); }

    /// Each adds 1 to its category's counter of `phase`.
    void incrementTotalEntCount(int phase) { increment(m_total, phase); }
    void incrementNonGeomCount(int phase) { increment(m_nonGeom, phase); }
    void incrementHiddenEntCount(int phase) { increment(m_hidden, phase); }
    void incrementMaskedEntCount(int phase) { increment(m_masked, phase); }
    void incrementFreePointCount(int phase) { increment(m_freePoints, phase); }
    void incrementFreeCurveCount(int phase) { increment(m_freeCurves, phase); }
    void incrementFreeSurfCount(int phase) { increment(m_freeSurfaces, phase); }
    void incrementMSBOsCount(int phase) { increment(m_solids, phase); }
    void incrementTrimSurfCount(int phase) { increment(m_trimSurfaces, phase); }

    /// Sets the total of phase 0 (before reading).
    void setTotalEntCount(int n) { m_total[0] = n; }
    /// Sets the total of phase 2 (after conversion).
    void setConvEntCount(int n) { m_total[2] = n; }

    /// Copy the nine counters of phase 0, 1 or 2 in the order of the arguments.
    void getStatisticsBeforeRead(int& total, int& trimmedSurfaces, int& solids, int& freeSurfaces,
                                 int& freeCurves, int& freePoints, int& hidden, int& masked,
                                 int& nonGeometric) const;
    void getStatisticsAfterRead(int& total, int& trimmedSurfaces, int& solids, int& freeSurfaces,
                                int& freeCurves, int& freePoints, int& hidden, int& masked,
                                int& nonGeometric) const;
    void getStatisticsAfterConversion(int& total, int& trimmedSurfaces, int& solids,
                                      int& freeSurfaces, int& freeCurves, int& freePoints,
                                      int& hidden, int& masked, int& nonGeometric) const;

private:
    static bool inRange(int phase) { return phase >= 0 && phase < kPhaseCount; }
    static int get(const int (&counts)[kPhaseCount], int phase) { return inRange(phase) ? counts[phase] : 0; }
    static void increment(int (&counts)[kPhaseCount], int phase)
    {
        if (inRange(phase))
            ++counts[phase];
    }
    void getPhase(int phase, int& total, int& trimmedSurfaces, int& solids, int& freeSurfaces,
                  int& freeCurves, int& freePoints, int& hidden, int& masked,
                  int& nonGeometric) const;

    int m_total[kPhaseCount] = {0, 0, 0};
    int m_nonGeom[kPhaseCount] = {0, 0, 0};
    int m_hidden[kPhaseCount] = {0, 0, 0};
    int m_masked[kPhaseCount] = {0, 0, 0};
    int m_freePoints[kPhaseCount] = {0, 0, 0};
    int m_freeCurves[kPhaseCount] = {0, 0, 0};
    int m_freeSurfaces[kPhaseCount] = {0, 0, 0};
    int m_solids[kPhaseCount] = {0, 0, 0};
    int m_trimSurfaces[kPhaseCount] = {0, 0, 0};
};

/// The record the library keeps for the life of the process. Nothing in the library counts
/// into it; an embedding application may.
extern iges_statistics iges_process_statistics;
