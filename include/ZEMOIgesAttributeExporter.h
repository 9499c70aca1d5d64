// The display attributes of the topology a reader document hands out: colour, layer, label,
// a name from the directory-entry pointer, line font, line weight, visibility, and whether an
// entity is a rational B-spline surface.
//
// The entity of every query is the untyped pointer of an IGES_EntityTag as the B-rep exporter
// hands it out (the tag converted to IGES_EntityTag* first). Every query reads a fresh
// attribute record; the object keeps nothing.
#pragma once

#include "ZEMOAttributeExporter.h"

class ZEMOIgesAttributeExporter : public ZEMOAttributeExporter {
public:
    ZEMOIgesAttributeExporter() = default;
    ~ZEMOIgesAttributeExporter() override = default;

    /// The entity's colour; a face without one takes its surface's (a colour number, or the
    /// components of the surface entity's colour definition in percent). Red, green and blue,
    /// then 0.
    ZEMIResult GetColor(void* entity, ZEMORGBColor& color) override;
    /// The level, 0 included.
    ZEMIResult GetLayer(void* entity, int& layer) override;
    /// The label (at most 8 characters); not given when empty.
    ZEMIResult GetLabel(void* entity, ZEMOString& label) override;
    /// The line weight as a real.
    ZEMIResult GetLineThickness(void* entity, double& thickness) override;
    ZEMIResult GetVisibility(void* entity, bool& visible) override;
    /// "DE:" and the directory-entry pointer; not given for a pointer of 0 or below.
    ZEMIResult GetEntityName(void* entity, ZEMOString& name) override;
    ZEMIResult GetLineFont(void* entity, int& font) override;
    ZEMIResult GetLineWeight(void* entity, int& weight) override;
    /// Sets `isBSpline` to false, then true (answer 0) when the entity is a 128.
    ZEMIResult IsBSplineSurface(void* entity, bool& isBSpline) override;
};
