// File paths of the host framework.
#pragma once

#include <cstdio>
#include <string>

#include "Hb_String.h"

class ZEMOFilePath {
public:
    ZEMOFilePath() = default;
    ZEMOFilePath(const char* path) : m_path(path ? path : "") {}
    ZEMOFilePath(const std::string& path) : m_path(path) {}
    ZEMOFilePath(const ZEMOString& path) : m_path(path.toUtf8()) {}

    operator const char*() const { return m_path.c_str(); }
    const std::string& str() const { return m_path; }

    /// The folder part, with its trailing separator ("" when the path has no folder).
    ZEMOFilePath GetDirectory() const;
    /// The last component.
    ZEMOFilePath GetName() const;
    /// Concatenation of the two texts (a folder ending in a separator plus a name).
    ZEMOFilePath operator+(const ZEMOFilePath& other) const { return ZEMOFilePath(m_path + other.m_path); }

    /// Opens the file with mode "rb" or "wb+" (any fopen mode is accepted); null on failure.
    FILE* Open(const char* mode) const;

private:
    std::string m_path;
};
