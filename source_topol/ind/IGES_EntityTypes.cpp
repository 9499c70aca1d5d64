#include "IGES_EntityTypes.h"

bool IGES_isCurveType(int type)
{
    switch (type) {
    case 100:
    case 102:
    case 104:
    case 106:
    case 110:
    case 112:
    case 126:
    case 130:
        return true;
    default:
        return false;
    }
}
