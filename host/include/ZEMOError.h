// Error reports of the host framework.
#pragma once

#include <string>
#include <vector>

/// The host's error reporter. A translator reports a failure as a formatted text; the host
/// shows it to its user. This stand-in keeps every report so that the host (the driver, a
/// test) can read them.
class ZEMOError {
public:
    /// Formats `format` with the arguments as printf does and reports the text.
    static void Printf(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;

    // Host side.
    /// Every text reported so far, oldest first.
    static const std::vector<std::string>& reports();
    static void clearReports();
};
