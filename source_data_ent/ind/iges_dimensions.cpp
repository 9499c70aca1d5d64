// Dimension entities 202, 204, 206, 216, 218, 220 and 222: reading and transformation.
#include "iges_dimensions.h"

#include "iges_factories.h"
#include "iges_leader_214.h"
#include "iges_scan.h"

namespace {

/// A leader object of the dimension's own.
void readLeader(iges_paramIn& in, iges_entityHandle& leader)
{
    int pointer = 0;
    in.integer(pointer);
    leader = iges_leader_214::readNew(pointer, in.scan());
}

/// A witness line or curve from the curve factory.
void readCurve(iges_paramIn& in, iges_curveHandle& curve)
{
    int pointer = 0;
    in.integer(pointer);
    curve = iges_readDimensionCurve(pointer, in.scan());
}

} // namespace

iges_curveHandle iges_readDimensionCurve(int p, iges_scan& scan)
{
    if (p == 0 || iges_getEntityType(p, scan) == 0)
        return iges_curveHandle();
    const int index = (p - 1) / 2;
    const bool wasProcessed = scan.is_processed(index) != 0;
    iges_curveHandle curve = iges_readCurve(p, scan);
    // The dimension only refers to an independent curve: it stays a free root.
    if (!wasProcessed && curve.IsValid() && curve->isa_root() != 0)
        scan.set_processed(index, 0);
    return curve;
}

// ---- Shared part -------------------------------------------------------------------------------

iges_dimension_base::iges_dimension_base() = default;

iges_dimension_base::iges_dimension_base(int DE, iges_scan& scan) : iges_entity(DE, scan) {}

iges_dimension_base::~iges_dimension_base() = default;

void iges_dimension_base::apply(const iges_xform_124& transform)
{
    iges_applyAnnotationTransform(*this, transform);
}

void iges_dimension_base::readNote(iges_paramIn& in)
{
    in.integer(m_deNote);
    m_note = iges_generalnote_212::readNew(m_deNote, in.scan());
}

// ---- 202 -------------------------------------------------------------------------------------

iges_angulardim_202::iges_angulardim_202() = default;

iges_angulardim_202::iges_angulardim_202(int DE, iges_scan& scan)
    : iges_dimension_base(DE, scan)
{
    readDimension(scan, [this](iges_paramIn& in) { // 1 note, read first
        readCurve(in, m_firstWitness);  // 2 first witness line
        readCurve(in, m_secondWitness); // 3 second witness line
        in.real(m_x);                   // 4 XV
        in.real(m_y);                   // 5 YV
        in.real(m_radius);              // 6 R
        readLeader(in, m_firstLeader);  // 7 first leader
        readLeader(in, m_secondLeader); // 8 second leader
        return true;
    });
}

iges_angulardim_202::~iges_angulardim_202() = default;

// ---- 204 -------------------------------------------------------------------------------------

iges_curvedim_204::iges_curvedim_204() = default;

iges_curvedim_204::iges_curvedim_204(int DE, iges_scan& scan)
    : iges_dimension_base(DE, scan)
{
    readDimension(scan, [this](iges_paramIn& in) { // 1 note, read first
        readCurve(in, m_firstCurve);    // 2 first curve
        readCurve(in, m_secondCurve);   // 3 second curve
        readLeader(in, m_firstLeader);  // 4 first leader
        readLeader(in, m_secondLeader); // 5 second leader
        readCurve(in, m_firstWitness);  // 6 first witness line
        readCurve(in, m_secondWitness); // 7 second witness line
        return true;
    });
}

iges_curvedim_204::~iges_curvedim_204() = default;

// ---- 206 -------------------------------------------------------------------------------------

iges_diameterdim_206::iges_diameterdim_206() = default;

iges_diameterdim_206::iges_diameterdim_206(int DE, iges_scan& scan)
    : iges_dimension_base(DE, scan)
{
    readDimension(scan, [this](iges_paramIn& in) { // 1 note, read first
        readLeader(in, m_firstLeader);  // 2 first leader
        readLeader(in, m_secondLeader); // 3 second leader
        in.real(m_x);                   // 4 XL
        in.real(m_y);                   // 5 YL
        return true;
    });
}

iges_diameterdim_206::~iges_diameterdim_206() = default;

// ---- 216 -------------------------------------------------------------------------------------

iges_lineardim_216::iges_lineardim_216() = default;

iges_lineardim_216::iges_lineardim_216(int DE, iges_scan& scan)
    : iges_dimension_base(DE, scan)
{
    readDimension(scan, [this](iges_paramIn& in) { // 1 note, read first
        readLeader(in, m_firstLeader);  // 2 first leader
        readLeader(in, m_secondLeader); // 3 second leader
        readCurve(in, m_firstWitness);  // 4 first witness line
        readCurve(in, m_secondWitness); // 5 second witness line
        return true;
    });
}

iges_lineardim_216::~iges_lineardim_216() = default;

// ---- 218 -------------------------------------------------------------------------------------

iges_oordinatedim_218::iges_oordinatedim_218() = default;

iges_oordinatedim_218::iges_oordinatedim_218(int DE, iges_scan& scan)
    : iges_dimension_base(DE, scan)
{
    readDimension(scan, [this, &scan](iges_paramIn& in) { // 1 note, read first
        int pointer = 0;
        in.integer(pointer); // 2 witness line or leader, told apart by the entry's type
        if (pointer != 0) {
            if (iges_getEntityType(pointer, scan) == iges_leader_214::kType)
                m_leaderOrWitness = iges_leader_214::readNew(pointer, scan);
            else
                m_leaderOrWitness = iges_entityHandle(iges_readDimensionCurve(pointer, scan).get());
        }
        return true;
    });
}

iges_oordinatedim_218::~iges_oordinatedim_218() = default;

// ---- 220 -------------------------------------------------------------------------------------

iges_pointdim_220::iges_pointdim_220() = default;

iges_pointdim_220::iges_pointdim_220(int DE, iges_scan& scan)
    : iges_dimension_base(DE, scan)
{
    readDimension(scan, [this](iges_paramIn& in) { // 1 note, read first
        readLeader(in, m_leader);       // 2 leader
        readCurve(in, m_curve);         // 3 geometry
        return true;
    });
}

iges_pointdim_220::~iges_pointdim_220() = default;

// ---- 222 -------------------------------------------------------------------------------------

iges_radiusdim_222::iges_radiusdim_222() = default;

iges_radiusdim_222::iges_radiusdim_222(int DE, iges_scan& scan)
    : iges_dimension_base(DE, scan)
{
    readDimension(scan, [this](iges_paramIn& in) { // 1 note, read first
        readLeader(in, m_firstLeader);  // 2 first leader
        in.real(m_x);                   // 3 XT
        in.real(m_y);                   // 4 YT
        if (form() == 1)
            readLeader(in, m_secondLeader); // 5 second leader
        return true;
    });
}

iges_radiusdim_222::~iges_radiusdim_222() = default;
