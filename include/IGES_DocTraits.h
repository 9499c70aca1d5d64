// Identity of the translator's documents towards the host.
#pragma once

class IGES_DocTraits {
public:
    IGES_DocTraits() = delete;

    /// Name of the component that owns every progress observable of the translator: the
    /// engine's name, "Kiges", for as long as the library is loaded.
    static const char* componentName();
};
