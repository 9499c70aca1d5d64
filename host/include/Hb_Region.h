// Regions of the host's trimmed-surface envelope.
//
// For now only the trim-curve preference lives here: which of the two curve kinds that bound
// a region (a face) the host should trust when they disagree.
#pragma once

/// A trimmed region of a surface.
class Hb_Region {
public:
    /// The trim-curve preference of a region's contours.
    enum preferedCurve : int {
        PREFER_PCURVES = 0,  ///< the parameter-space curves are trusted
        PREFER_3DCURVES = 1, ///< the model-space curves are trusted
        PREFER_NONE = 2      ///< no preference
    };
};
