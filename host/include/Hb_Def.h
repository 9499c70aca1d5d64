// Numeric tolerances and helpers of the host framework.
//
// These are the only tolerances the translator takes from its host; every value that the
// host leaves to its embedder is fixed here, in one place. They are plain variables so that a
// host (or a test) can change them; callers read them at each use.
#pragma once

struct Hb_Def {
    /// Tolerance for comparing real numbers that are not lengths (determinants, cosines,
    /// parameter ratios): 1e-10.
    static double FuzzReal;
    /// Position tolerance in model units: points closer than this coincide and segments
    /// shorter than this are dropped: 1e-6.
    static double FuzzPos;
    /// Tolerance for comparing knot values of B-splines: 1e-10.
    static double FuzzKnot;
    /// Snapping distance for parameter values close to a domain end: 1e-6.
    static double FuzzSnap;
    /// The number pi.
    static constexpr double ZEMOPI = 3.14159265358979323846;
};

struct Hb_Func {
    /// |a - b| <= tol.
    static bool equal(double a, double b, double tol);
    /// a <= b + tol.
    static bool lesseq(double a, double b, double tol);
    /// Angle of (x, y) in radians, in (-pi, pi]; 0 for (0, 0).
    static double atan2(double y, double x);
};
