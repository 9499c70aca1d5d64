// One text string of a general note: copies and comparison.
#include "iges_gentext.h"

#include <cstring>

namespace {

/// A new buffer holding a copy of `text`; null for null.
std::unique_ptr<char[]> duplicate(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::strlen(text);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text, length + 1);
    return copy;
}

} // namespace

iges_generaltext::iges_generaltext() = default;

iges_generaltext::iges_generaltext(int numChar, double boxWidth, double boxHeight, int fontCode,
                                   double slantAngle, double rotAngle, int mirrorFlag,
                                   int intTextFlag, iges_genpoint3 start, char* text)
    : m_numChar(numChar), m_boxWidth(boxWidth), m_boxHeight(boxHeight), m_fontCode(fontCode),
      m_slantAngle(slantAngle), m_rotAngle(rotAngle), m_mirrorFlag(mirrorFlag),
      m_intTextFlag(intTextFlag), m_start(start), m_text(text)
{
}

iges_generaltext::iges_generaltext(const iges_generaltext& other)
    : ZEMOReferenceCount(other), m_numChar(other.m_numChar), m_boxWidth(other.m_boxWidth),
      m_boxHeight(other.m_boxHeight), m_fontCode(other.m_fontCode),
      m_slantAngle(other.m_slantAngle), m_rotAngle(other.m_rotAngle),
      m_mirrorFlag(other.m_mirrorFlag), m_intTextFlag(other.m_intTextFlag),
      m_start(other.m_start), m_text(duplicate(other.m_text.get()))
{
    if (m_text)
        m_numChar = static_cast<int>(std::strlen(m_text.get()));
}

iges_generaltext& iges_generaltext::operator=(const iges_generaltext& other)
{
    if (this == &other || *this == other)
        return *this;
    m_text = duplicate(other.m_text.get());
    m_numChar = m_text ? static_cast<int>(std::strlen(m_text.get())) : other.m_numChar;
    m_boxWidth = other.m_boxWidth;
    m_boxHeight = other.m_boxHeight;
    m_fontCode = other.m_fontCode;
    m_slantAngle = other.m_slantAngle;
    m_rotAngle = other.m_rotAngle;
    m_mirrorFlag = other.m_mirrorFlag;
    m_intTextFlag = other.m_intTextFlag;
    m_start = other.m_start;
    return *this;
}

iges_generaltext::~iges_generaltext() = default;

bool iges_generaltext::operator==(const iges_generaltext& other) const
{
    return m_numChar == other.m_numChar && m_boxWidth == other.m_boxWidth &&
           m_boxHeight == other.m_boxHeight && m_fontCode == other.m_fontCode &&
           m_slantAngle == other.m_slantAngle && m_rotAngle == other.m_rotAngle &&
           m_mirrorFlag == other.m_mirrorFlag && m_start.x() == other.m_start.x() &&
           m_start.y() == other.m_start.y() && m_start.z() == other.m_start.z() &&
           m_intTextFlag == other.m_intTextFlag && m_text.get() == other.m_text.get();
}
