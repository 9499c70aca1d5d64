// Base of the IGES surface entity classes: plane 108, parametric spline surface 114, ruled
// surface 118, surface of revolution 120, tabulated cylinder 122, rational B-spline surface
// 128, offset surface 140 and the analytic surfaces 190 to 198.
#pragma once

#include "iges_entity.h"

class iges_surface;

/// Handle on any surface entity: the currency for surfaces between the entity classes, the
/// surface factory and the geometry tags.
class iges_surfaceHandle : public iges_handle<iges_surface> {
public:
    using iges_handle::iges_handle;
};

/// Abstract base of every surface entity class.
class iges_surface : public iges_entity {
public:
    /// Reads the directory entry of entry DE; the class's own reading constructor continues.
    iges_surface(int DE, iges_scan& scan) : iges_entity(DE, scan) {}
    /// Default directory entry, no transformation or colour definition; not valid.
    iges_surface() = default;
    /// Copies the directory entry and the flags; the copy shares the transformation and colour
    /// objects.
    iges_surface(const iges_surface& other) = default;
    ~iges_surface() override = default;

    /// Takes a transformation into the surface.
    void apply(const iges_xform_124& transform) override = 0;
    /// Pushes the surface's own transformation into what it references.
    void apply() override = 0;
    /// A copy of the surface in an entity handle.
    iges_entityHandle copy() override = 0;

    /// Writes the parameter bounds of the surface: u minimum, u maximum, v minimum, v maximum.
    virtual void getBounds(double* uMin, double* uMax, double* vMin, double* vMax) = 0;
};
