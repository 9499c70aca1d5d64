// Engine base of the host framework: a named marker with start and stop operations.
#pragma once

#include <string>

class Hb_Marker {
public:
    explicit Hb_Marker(const char* name) : m_name(name ? name : "") {}
    virtual ~Hb_Marker() = default;
    const char* name() const { return m_name.c_str(); }

private:
    std::string m_name;
};

class Hb_Engine : public Hb_Marker {
public:
    explicit Hb_Engine(const char* name) : Hb_Marker(name) {}
    virtual void setAmbient(bool) {}
    virtual void startEngine() {}
    virtual void stopEngine() {}
    /// Short name of the format the engine translates.
    virtual const char* shortName() const { return name(); }
    /// File extension of exported files ("" when none).
    virtual const char* exportExtn() const { return ""; }
    /// File-selector pattern ("" when none).
    virtual const char* fileSelector() const { return ""; }
};
