// Strings of the host framework: 8-bit Hb_String and 16-bit ZEMOString.
#pragma once

#include <string>

/// Writable text handed out by Hb_String::dataStr(); converts to char*.
class Hb_RWString {
public:
    explicit Hb_RWString(std::string text) : m_text(std::move(text)) {}
    operator char*() { return &m_text[0]; }
    const char* c_str() const { return m_text.c_str(); }

private:
    std::string m_text;
};

/// 8-bit text. The local-code-page flag records whether the bytes are in the local code page
/// (otherwise UTF-8); this stand-in keeps the bytes unchanged either way.
class Hb_String {
public:
    Hb_String() = default;
    Hb_String(const char* text, bool isLocale = false) : m_text(text ? text : ""), m_isLocale(isLocale) {}
    Hb_String(std::string text, bool isLocale = false) : m_text(std::move(text)), m_isLocale(isLocale) {}

    const char* c_str() const { return m_text.c_str(); }
    operator const char*() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    int length() const { return static_cast<int>(m_text.size()); }
    bool isEmpty() const { return m_text.empty(); }
    bool isLocale() const { return m_isLocale; }

    Hb_RWString dataStr() const { return Hb_RWString(m_text); }
    Hb_RWString rwString() const { return Hb_RWString(m_text); }

    bool operator==(const Hb_String& other) const { return m_text == other.m_text; }
    bool operator!=(const Hb_String& other) const { return m_text != other.m_text; }

private:
    std::string m_text;
    bool m_isLocale = false;
};

/// Read-only 8-bit text: a copy taken once and never changed, handed out as `const char*`.
class Hb_ROString {
public:
    Hb_ROString() = default;
    Hb_ROString(const char* text) : m_text(text ? text : "") {} // NOLINT: implicit by design
    Hb_ROString(const Hb_String& text) : m_text(text.str()) {}  // NOLINT: implicit by design

    const char* c_str() const { return m_text.c_str(); }
    operator const char*() const { return m_text.c_str(); }
    int length() const { return static_cast<int>(m_text.size()); }
    bool isEmpty() const { return m_text.empty(); }

    bool operator==(const Hb_ROString& other) const { return m_text == other.m_text; }
    bool operator!=(const Hb_ROString& other) const { return m_text != other.m_text; }

private:
    std::string m_text;
};

/// 16-bit text.
class ZEMOString {
public:
    ZEMOString() = default;
    ZEMOString(const char16_t* text) : m_text(text ? text : u"") {}
    ZEMOString(std::u16string text) : m_text(std::move(text)) {}
    /// From 8-bit text: bytes below 0x80 map to themselves, UTF-8 sequences are decoded.
    static ZEMOString fromUtf8(const char* text);

    int length() const { return static_cast<int>(m_text.size()); }
    char16_t charAt(int index) const
    {
        return index >= 0 && index < length() ? m_text[static_cast<std::size_t>(index)] : u'\0';
    }
    const std::u16string& str() const { return m_text; }
    /// The text as UTF-8.
    std::string toUtf8() const;

    bool operator==(const ZEMOString& other) const { return m_text == other.m_text; }

private:
    std::u16string m_text;
};
