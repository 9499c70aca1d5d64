/*
 * Gives tags their default answers, OTHER_TYPE and no IGES entity, and passes attribute reads and
 * writes on to the entity that getIGESEntity returns.
 */
#include "IGES_EntityTag.h"

#include "iges_entity.h"
#include "iges_entity_attribs.h"

IGES_EntityTag::TypeEnm IGES_EntityTag::getType() const
{
    return OTHER_TYPE;
}

// Without an entity the attributes are dropped silently, whereas getAttribs reports false.
void IGES_EntityTag::setAttribs(iges_entity_attribs& attribs)
{
    iges_entityHandle entity = getIGESEntity();
    if (entity.IsValid())
        entity->setAttrib(attribs);
}

iges_entityHandle IGES_EntityTag::getIGESEntity() const
{
    return iges_entityHandle();
}

bool IGES_EntityTag::getAttribs(iges_entity_attribs& attribs)
{
    iges_entityHandle entity = getIGESEntity();
    if (!entity.IsValid())
        return false;
    entity->getAttrib(attribs);
    return true;
}
