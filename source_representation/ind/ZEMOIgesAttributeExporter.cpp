/*
 * Answers a host's questions about colour, layer, label, line style and visibility of an IGES
 * entity. Most queries copy the tag's attributes into a local record and read one value from it,
 * so nothing is cached between calls. Colour takes a further step for faces, which can fall back
 * on their surface, and the B-spline test looks at the entity itself. When there is no record the
 * answer is kNotGiven.
 */
#include "ZEMOIgesAttributeExporter.h"

#include "Hb_Def.h"
#include "IGES_EntityTag.h"
#include "IGES_FaceTag.h"
#include "IGES_OptionDoc.h"
#include "iges_color_314.h"
#include "iges_entity.h"
#include "iges_entity_attribs.h"
#include "iges_surfacetag.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kNotGiven = ZEMOAttributeExporter::kAttributeNotGiven;

// Unchecked cast: the host pointer must have been made from an IGES_EntityTag*, as the assembly
// exporters do.
IGES_EntityTag* tagOf(void* entity) { return static_cast<IGES_EntityTag*>(entity); }

/// Fills `attribs` from the entity's tag; false for a null entity or a tag without an entity.
bool readAttribs(void* entity, iges_entity_attribs& attribs) { return entity && tagOf(entity)->getAttribs(attribs); }

/// The one-value queries: `out` receives the record's value when there is a record.
template <class T, class Read>
ZEMIResult oneValue(void* entity, T& out, Read read)
{
    // The value is assigned after the record has been read, so a caller's default survives a
    // kNotGiven answer.
    iges_entity_attribs attribs;
    if (!readAttribs(entity, attribs))
        return kNotGiven;
    out = read(attribs);
    return 0;
}

/// A face without a colour of its own takes its surface's.
void inheritSurfaceColor(IGES_EntityTag& face, iges_entity_attribs& attribs)
{
    // This downcast relies on GetColor() having tested for FACE_TYPE first.
    const IGES_SurfaceTagHandle surface = static_cast<IGES_FaceTag&>(face).getSurface();
    iges_entity_attribs surfaceAttribs;
    if (!surface.IsValid() || !surface->getAttribs(surfaceAttribs))
        return;
    const iges_entity_attribs::IGES_COLOR c = surfaceAttribs.getColor();
    if (c == iges_entity_attribs::IGES_NO_COLOR)
        return;
    // A predefined colour is copied as its number. An RGB colour needs the surface's colour
    // entity, whose components are percentages: 50 becomes 0.5. Without that entity the face stays
    // uncoloured.
    if (c != iges_entity_attribs::IGES_RGB_COLOR) {
        attribs.setColor(c);
        return;
    }
    const iges_entityHandle entity = surface->getIGESEntity();
    const iges_color_314Handle definition = entity.IsValid() ? entity->get_colorEnt() : iges_color_314Handle();
    if (definition.IsValid())
        attribs.setColorAsRGB(definition->get_color_component(0) / 100.0, definition->get_color_component(1) / 100.0,
                              definition->get_color_component(2) / 100.0);
}

} // namespace

ZEMIResult ZEMOIgesAttributeExporter::GetColor(void* entity, ZEMORGBColor& color)
{
    iges_entity_attribs attribs;
    if (!readAttribs(entity, attribs))
        return kNotGiven;
    if (attribs.getColor() == iges_entity_attribs::IGES_NO_COLOR && tagOf(entity)->getType() == IGES_EntityTag::FACE_TYPE)
        inheritSurfaceColor(*tagOf(entity), attribs);
    double rgb[3] = {0.0, 0.0, 0.0};
    attribs.getColorAsRGB(rgb[0], rgb[1], rgb[2]);
    // The colour counts as missing when all three components are -1 within the tolerance. Black,
    // with three zeros, is therefore a real colour and is returned.
    bool unset = true;
    for (double c : rgb)
        unset = unset && Hb_Func::equal(c, -1.0, Hb_Def::FuzzReal);
    if (unset)
        return kNotGiven;
    const float rgba[4] = {static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]), 0.0f};
    color.SetRGB(rgba);
    return 0;
}

ZEMIResult ZEMOIgesAttributeExporter::GetLayer(void* entity, int& layer)
{
    return oneValue(entity, layer, [](const iges_entity_attribs& a) { return a.getLevel(); });
}

ZEMIResult ZEMOIgesAttributeExporter::GetLabel(void* entity, ZEMOString& label)
{
    iges_entity_attribs attribs;
    if (!readAttribs(entity, attribs))
        return kNotGiven;
    const char* text = attribs.getLabel();
    // An empty label is treated like a missing one, and the caller's string is not cleared.
    if (!text || !*text)
        return kNotGiven;
    if (IGES_OptionDoc::getReadStringsAreLocale()) {
        // Text in the locale's encoding (UTF-8 on this host) is decoded.
        const Hb_String localeText(text, true);
        label = ZEMOString::fromUtf8(localeText.c_str());
    } else {
        // Plain IGES text: each byte is one character.
        std::u16string chars;
        // Going through unsigned char keeps bytes above 0x7F in range: 0xE9 becomes U+00E9. Where
        // char is signed, a direct cast would extend the sign and give 0xFFE9.
        for (const char* p = text; *p; ++p)
            chars.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
        label = ZEMOString(chars);
    }
    return 0;
}

ZEMIResult ZEMOIgesAttributeExporter::GetLineThickness(void* entity, double& thickness)
{
    // This is the integer line weight as a double, with no conversion to a length: weight 3 gives
    // 3.0.
    return oneValue(entity, thickness, [](const iges_entity_attribs& a) { return static_cast<double>(a.getLineWeight()); });
}

ZEMIResult ZEMOIgesAttributeExporter::GetVisibility(void* entity, bool& visible)
{
    return oneValue(entity, visible, [](const iges_entity_attribs& a) { return a.getVisible(); });
}

ZEMIResult ZEMOIgesAttributeExporter::GetEntityName(void* entity, ZEMOString& name)
{
    iges_entity_attribs attribs;
    // The name is built from the directory entry number, so that number must be positive. An entry
    // number of 7 gives "DE:7".
    if (!readAttribs(entity, attribs) || attribs.getDEPtr() <= 0)
        return kNotGiven;
    char text[32];
    std::snprintf(text, sizeof text, "DE:%d", attribs.getDEPtr());
    name = ZEMOString::fromUtf8(text);
    return 0;
}

ZEMIResult ZEMOIgesAttributeExporter::GetLineFont(void* entity, int& font)
{
    return oneValue(entity, font, [](const iges_entity_attribs& a) { return a.getLineFont(); });
}

ZEMIResult ZEMOIgesAttributeExporter::GetLineWeight(void* entity, int& weight)
{
    return oneValue(entity, weight, [](const iges_entity_attribs& a) { return a.getLineWeight(); });
}

ZEMIResult ZEMOIgesAttributeExporter::IsBSplineSurface(void* entity, bool& isBSpline)
{
    // Cleared first, so the flag is false on each failing path.
    isBSpline = false;
    if (!entity)
        return kNotGiven;
    const iges_entityHandle e = tagOf(entity)->getIGESEntity();
    // Type 128 is the IGES rational B-spline surface. Any other type answers kNotGiven and not a
    // successful false. The test sees the tag's own entity, so a trimmed surface of type 144 does
    // not pass, whatever surface lies under it.
    if (!e.IsValid() || e->entity_id() != 128)
        return kNotGiven;
    isBSpline = true;
    return 0;
}
