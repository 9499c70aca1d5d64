#include "ZEMOIgesAttribImporter.h"

#include "Hb_String.h"
#include "IGES_EntityTag.h"
#include "IGES_FaceTag.h"
#include "IGES_OptionDoc.h"
#include "ZEMOAttributeExporter.h"
#include "ZEMOLocale.h"
#include "iges_color_314.h"
#include "iges_entity.h"
#include "iges_entity_attribs.h"
#include "iges_surfacetag.h"

#include <cstring>
#include <string>
#include <vector>

ZEMOHashMap<const char*, iges_color_314Handle> ZEMOIgesAttribImporter::IGES_colorMap;

namespace {

/// The tag's entity, or an empty handle for a null tag.
iges_entityHandle entityOf(IGES_EntityTag* tag) { return tag ? tag->getIGESEntity() : iges_entityHandle(); }

/// Gives `entity` the colour definition of the percentages `p`: the cached one of its named
/// colour, else a new one (cached under its name unless it is "MixedColor").
void attachColorEntity(iges_entity& entity, double p[3])
{
    const char* name = getColorNameFromRGB(p);
    const bool named = std::strcmp(name, "MixedColor") != 0;
    if (named) {
        iges_color_314Handle cached;
        if (ZEMOIgesAttribImporter::IGES_colorMap.Find(name, cached)) {
            entity.setColorEnt(cached);
            return;
        }
    }
    const iges_color_314Handle made(new iges_color_314(p));
    entity.setColorEnt(made);
    if (named)
        ZEMOIgesAttribImporter::IGES_colorMap.Insert(name, made);
}

/// The record's own components (0 to 1) in percent.
void percentOf(const iges_entity_attribs& record, double p[3])
{
    record.getColorAsRGB(p[0], p[1], p[2]);
    for (int i = 0; i < 3; ++i)
        p[i] *= 100.0;
}

/// The host text as IGES label bytes: in the locale's encoding when the write option says so
/// (empty when it cannot be converted), else one byte per character as the reader takes it
/// back (characters above 0xFF become '?').
std::string labelText(const ZEMOString& text)
{
    if (IGES_OptionDoc::getWriteStringsAreLocale()) {
        std::vector<char> buffer(4 * static_cast<std::size_t>(text.length()) + 1);
        if (krt_wcstombs(buffer.data(), text, buffer.size()) == krt_conversionFailed)
            return std::string();
        return std::string(buffer.data());
    }
    std::string narrow;
    for (char16_t c : text.str())
        narrow.push_back(c <= 0xFF ? static_cast<char>(static_cast<unsigned char>(c)) : '?');
    return narrow;
}

/// Types whose level a later transfer still takes: curves and bounded surfaces.
bool takesLaterLevel(int type)
{
    static const int kTypes[] = {100, 102, 104, 106, 110, 112, 126, 130, 143, 144};
    for (int t : kTypes)
        if (t == type)
            return true;
    return false;
}

bool isFaceType(int type) { return type == 143 || type == 144 || type == 510; }

/// Runs `change` on the tag's entity; false, changing nothing, without one.
template <class Change>
bool onEntity(IGES_EntityTag* tag, Change change)
{
    const iges_entityHandle entity = entityOf(tag);
    if (!entity.IsValid())
        return false;
    change(*entity);
    return true;
}

} // namespace

bool ZEMOIgesAttribImporter::setColor(IGES_EntityTag* tag, const ZEMORGBColor& color)
{
    const iges_entityHandle entity = entityOf(tag);
    if (!entity.IsValid())
        return false;
    float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    color.GetRGB(rgba);
    double p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<double>(rgba[i] * 100.0f);
    attachColorEntity(*entity, p);
    return true;
}

bool ZEMOIgesAttribImporter::setLabel(IGES_EntityTag* tag, const char* text)
{
    return text && *text && onEntity(tag, [&](iges_entity& e) { e.set_label(text); });
}

bool ZEMOIgesAttribImporter::setLayer(IGES_EntityTag* tag, const int& level)
{
    return onEntity(tag, [&](iges_entity& e) { e.set_level(level); });
}

bool ZEMOIgesAttribImporter::setShow(IGES_EntityTag* tag, bool shown)
{
    return onEntity(tag, [&](iges_entity& e) { e.set_blank_status(shown ? 0 : 1); });
}

bool ZEMOIgesAttribImporter::setThickness(IGES_EntityTag* tag, const int& weight)
{
    return onEntity(tag, [&](iges_entity& e) { e.set_line_weight(weight); });
}

bool ZEMOIgesAttribImporter::transferAttributes(IGES_EntityTag* tag, void* source, ZEMOAttributeExporter* exporter,
                                                bool layersApart)
{
    const iges_entityHandle entity = entityOf(tag);
    if (!entity.IsValid() || !source || !exporter)
        return false;

    iges_entity_attribs record;
    ZEMORGBColor color;
    if (exporter->GetColor(source, color) == 0) {
        float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        color.GetRGB(rgba);
        record.setColorAsRGB(rgba[0], rgba[1], rgba[2]);
    }
    bool layerGiven = false;
    if (!layersApart) {
        int layer = -1;
        if (exporter->GetLayer(source, layer) == 0) {
            record.setLevel(layer);
            layerGiven = true;
        }
    }

    if (entity->isAttribSet()) {
        // An entity shared by several tags: complete it, overwrite nothing.
        iges_entity_attribs present;
        tag->getAttribs(present);
        if (present.getColor() == iges_entity_attribs::IGES_NO_COLOR) {
            if (record.getColor() == iges_entity_attribs::IGES_RGB_COLOR) {
                double p[3];
                percentOf(record, p);
                attachColorEntity(*entity, p);
            }
            entity->set_color(record.getColor());
        }
        if (takesLaterLevel(entity->entity_id()) && layerGiven)
            entity->set_level(record.getLevel());
        return true;
    }

    ZEMOString label;
    if (exporter->GetLabel(source, label) == 0 && label.length() > 0) {
        const std::string text = labelText(label);
        if (!text.empty())
            record.setLabel(text.c_str());
    }
    double thickness = 0.0;
    if (exporter->GetLineThickness(source, thickness) == 0)
        record.setLineWeight(static_cast<int>(thickness));
    int font = 0;
    if (exporter->GetLineFont(source, font) == 0)
        record.setLineFont(font);
    bool visible = false;
    if (exporter->GetVisibility(source, visible) == 0)
        record.setVisible(visible);
    if (record.getColor() == iges_entity_attribs::IGES_RGB_COLOR) {
        double p[3];
        percentOf(record, p);
        attachColorEntity(*entity, p);
    }
    tag->setAttribs(record);
    // Only a face tag has a surface to hand the record to; another tag that holds a bounded
    // surface entity is left at its entity.
    if (isFaceType(entity->entity_id()) && tag->getType() == IGES_EntityTag::FACE_TYPE) {
        const IGES_SurfaceTagHandle surface = static_cast<IGES_FaceTag*>(tag)->getSurface();
        if (surface.IsValid())
            surface->setAttribs(record);
    }
    return true;
}

bool ZEMOIgesAttribImporter::transferLayer(IGES_EntityTag* tag, void* source, ZEMOAttributeExporter* exporter)
{
    const iges_entityHandle entity = entityOf(tag);
    if (!entity.IsValid() || !source || !exporter)
        return false;
    int layer = -1;
    if (exporter->GetLayer(source, layer) == 0)
        entity->set_level(layer);
    return true;
}

void ZEMOIgesAttribImporter::clearColorCache() { IGES_colorMap.Clear(); }

int ZEMOIgesAttribImporter::colorCacheCount() { return IGES_colorMap.Count(); }
