// One text string of a general note: copies and comparison.
#include "iges_gentext.h"

#include <cstring>

namespace {

/// A new buffer holding a copy of `text`; null for null.
std::unique_ptr<char[]> duplicate(const char* text)
{
    // Null stays null, so a string without text remains distinct from one with empty text.
    if (!text)
        return nullptr;
    const std::size_t length = std::strlen(text);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text, length + 1);
    return copy;
}

} // namespace

iges_generaltext::iges_generaltext() = default;

// Takes over `text`, which must come from new char[] and must not be freed by the caller.
iges_generaltext::iges_generaltext(int numChar, double boxWidth, double boxHeight, int fontCode,
                                   double slantAngle, double rotAngle, int mirrorFlag,
                                   int intTextFlag, iges_genpoint3 start, char* text)
    : TextLayout(numChar, boxWidth, boxHeight, fontCode, slantAngle, rotAngle, mirrorFlag,
                 intTextFlag),
      m_start(start), m_text(text)
{
}

iges_generaltext::iges_generaltext(const iges_generaltext& other)
    : ZEMOReferenceCount(other), TextLayout(other), m_start(other.m_start),
      m_text(duplicate(other.m_text.get()))
{
    // The count follows the copied characters, whatever the source had stored; without text the
    // source's count stays.
    if (m_text)
        m_numChar = static_cast<int>(std::strlen(m_text.get()));
}

iges_generaltext& iges_generaltext::operator=(const iges_generaltext& other)
{
    if (this == &other || *this == other)
        return *this;
    // The text is duplicated first, so a failed allocation leaves this object unchanged. The
    // recount has to follow the layout assignment, which brings in the other object's count.
    m_text = duplicate(other.m_text.get());
    TextLayout::operator=(other);
    if (m_text)
        m_numChar = static_cast<int>(std::strlen(m_text.get()));
    m_start = other.m_start;
    return *this;
}

iges_generaltext::~iges_generaltext() = default;

bool iges_generaltext::operator==(const iges_generaltext& other) const
{
    // Texts compare by buffer address, not by characters: a copy that has text is unequal to its
    // source, while two null texts match.
    return sameLayout(other) && m_start.x() == other.m_start.x() &&
           m_start.y() == other.m_start.y() && m_start.z() == other.m_start.z() &&
           m_text.get() == other.m_text.get();
}
