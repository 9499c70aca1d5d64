/*
 * Sorts IGES entity type numbers into curves, surfaces and faces; each surface type also counts as
 * a face, because an untrimmed surface can stand as one.
 */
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

bool IGES_isSurfaceType(int type)
{
    switch (type) {
    case 108:
    case 114:
    case 118:
    case 120:
    case 122:
    case 128:
    case 140:
        return true;
    default:
        return false;
    }
}

bool IGES_isFaceType(int type)
{
    return type == 143 || type == 144 || IGES_isSurfaceType(type);
}
