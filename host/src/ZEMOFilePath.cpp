/*
 * Splits a path at its last slash or backslash and opens the file it names; the directory part
 * keeps its separator, so directory plus name gives the path back.
 */
#include "ZEMOFilePath.h"

namespace {
std::size_t lastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}
} // namespace

ZEMOFilePath ZEMOFilePath::GetDirectory() const
{
    std::size_t sep = lastSeparator(m_path);
    return sep == std::string::npos ? ZEMOFilePath("") : ZEMOFilePath(m_path.substr(0, sep + 1));
}

ZEMOFilePath ZEMOFilePath::GetName() const
{
    std::size_t sep = lastSeparator(m_path);
    // "a/b" gives "b", and a path that ends in a separator gives an empty name.
    return sep == std::string::npos ? *this : ZEMOFilePath(m_path.substr(sep + 1));
}

FILE* ZEMOFilePath::Open(const char* mode) const
{
    if (m_path.empty() || !mode)
        return nullptr;
    return std::fopen(m_path.c_str(), mode);
}
