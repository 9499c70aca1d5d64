#include "IGES_DocumentTag.h"

#include "Hb_Def.h"
#include "IGES_DocTraits.h"
#include "IGES_System.h"
#include "iges_copsdata_106.h"
#include "iges_file_info.h"

#include <algorithm>

const char* IGES_DocTraits::componentName()
{
    return IGES_System::Instance.name();
}

IGES_DocumentTag::IGES_DocumentTag() = default;

IGES_DocumentTag::IGES_DocumentTag(bool reader, bool writer)
{
    SetReader(reader);
    SetWriter(writer);
}

IGES_DocumentTag::~IGES_DocumentTag()
{
    delete m_fileHeader;
}

namespace {

/// The number of points of `copious` left once each point closer than the positional
/// tolerance to the point before it is left out; points beyond those held do not count.
template <class Copious>
int distinctPointCount(const Copious& copious)
{
    const int n = std::min(copious.getNumPoints(), copious.heldPoints());
    int count = n;
    for (int i = 1; i < n; ++i) {
        const auto a = copious.getPoint(i - 1);
        const auto b = copious.getPoint(i);
        if (a.IsValid() && b.IsValid() && (*b - *a).length() < Hb_Def::FuzzPos)
            --count;
    }
    return count;
}

} // namespace

bool copiousHasTwoPoints(iges_entityHandle entity)
{
    if (!entity.IsValid() || entity->entity_id() != 106)
        return false;
    switch (entity->form()) {
    case 1:
    case 11:
    case 63: {
        const auto* planar = dynamic_cast<const iges_copsdata_106<iges_genpoint2>*>(entity.get());
        return planar && distinctPointCount(*planar) >= 2;
    }
    case 2:
    case 12:
    case 13: {
        const auto* spatial = dynamic_cast<const iges_copsdata_106<iges_genpoint3>*>(entity.get());
        return spatial && distinctPointCount(*spatial) >= 2;
    }
    default:
        return false;
    }
}
