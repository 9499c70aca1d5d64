// Tolerances of the host's geometry kernel.
#pragma once

/// The geometry kernel's process-wide tolerances: the positional tolerance (1e-6 until set)
/// and the value below which a number counts as zero (1e-10 until set). A translator sets
/// them when the sending system's geometry calls for other values.
class QLUX_Shared {
public:
    static void SetTol(double tolerance);
    static void SetZero(double zero);
    static double GetTol();
    static double GetZero();
};
