// Display attributes carried from the host onto the IGES entities of a write: colour, label,
// layer (IGES level), visibility (blank status), line font and line weight.
//
// All functions are static. The one piece of state is the colour cache: every entity of one
// named colour (getColorNameFromRGB: "Red", "Maroon", ...) shares one colour definition 314;
// a colour without a name of its own ("MixedColor") gets a definition of its own every time.
// The cache is process-wide and unguarded (one write at a time) and holds a reference to each
// definition it keeps. It is emptied whenever a writer document is created, so that a write
// never points at a colour definition of an earlier write.
//
// Every function answers false for a null tag (or null source and exporter where they are
// taken) and for a tag without an IGES entity, and then changes nothing.
#pragma once

#include "ZEMOHashMap.h"
#include "iges_entityHandle.h"

class IGES_EntityTag;
class ZEMOAttributeExporter;
class ZEMORGBColor;

class ZEMOIgesAttribImporter {
public:
    ZEMOIgesAttribImporter() = delete;

    /// Attaches the colour as a colour definition (also for the eight standard colours),
    /// shared with every earlier entity of the same named colour.
    static bool setColor(IGES_EntityTag* tag, const ZEMORGBColor& color);
    /// The entity's label; false also for a null or empty text.
    static bool setLabel(IGES_EntityTag* tag, const char* text);
    static bool setLayer(IGES_EntityTag* tag, const int& level);
    /// Blank status 0 when shown, 1 when not.
    static bool setShow(IGES_EntityTag* tag, bool shown);
    static bool setThickness(IGES_EntityTag* tag, const int& weight);

    /// Carries the source entity's attributes onto the tag's entity. The first transfer onto
    /// an entity sets colour, level (unless `layersApart`), label, line weight, line font and
    /// visibility, and a face hands the same record to its surface. A later transfer onto the
    /// same entity (shared by several tags) only fills a missing colour and, for curves and
    /// bounded surfaces when layers are not apart, takes the source's level.
    static bool transferAttributes(IGES_EntityTag* tag, void* source, ZEMOAttributeExporter* exporter, bool layersApart);
    /// The source's layer, when it gives one, becomes the entity's level.
    static bool transferLayer(IGES_EntityTag* tag, void* source, ZEMOAttributeExporter* exporter);

    /// Empties the colour cache (done by every writer document's constructor).
    static void clearColorCache();
    /// Number of named colours in the cache.
    static int colorCacheCount();

    /// The colour cache: colour name (one of getColorNameFromRGB's constant texts) to the
    /// definition that entities of that colour share.
    static ZEMOHashMap<const char*, iges_color_314Handle> IGES_colorMap;
};
