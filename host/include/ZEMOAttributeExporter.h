// The host's questions about the display attributes of the topology a reading translator hands
// out: colour, layer, label, name, line font and weight, visibility.
#pragma once

#include "Hb_String.h"
#include "ZEMIResult.h"

/// A colour as four floats: red, green and blue in 0 to 1, then a fourth component (the
/// translator's alpha or unused value; 0 by default).
class ZEMORGBColor {
public:
    ZEMORGBColor() = default;
    ZEMORGBColor(float red, float green, float blue, float fourth = 0.0f) : m_rgba{red, green, blue, fourth} {}
    /// Takes all four components from `rgba`.
    void SetRGB(const float rgba[4])
    {
        for (int i = 0; i < 4; ++i)
            m_rgba[i] = rgba[i];
    }
    /// Copies all four components into `rgba`.
    void GetRGB(float rgba[4]) const
    {
        for (int i = 0; i < 4; ++i)
            rgba[i] = m_rgba[i];
    }
    float Red() const { return m_rgba[0]; }
    float Green() const { return m_rgba[1]; }
    float Blue() const { return m_rgba[2]; }
    float Fourth() const { return m_rgba[3]; }
    bool operator==(const ZEMORGBColor& o) const
    {
        return m_rgba[0] == o.m_rgba[0] && m_rgba[1] == o.m_rgba[1] && m_rgba[2] == o.m_rgba[2] && m_rgba[3] == o.m_rgba[3];
    }

private:
    float m_rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

/// The attribute interface of a reading translator. The entity of every query is the untyped
/// pointer of a topology object the translator's B-rep exporter handed out. Each query answers
/// 0 when it set its out-argument and kAttributeNotGiven (the out-argument left as it was)
/// otherwise. The base answers kAttributeNotGiven to everything a translator does not override.
class ZEMOAttributeExporter {
public:
    static constexpr int kAttributeNotGiven = 0x1000002;

    ZEMOAttributeExporter() = default;
    virtual ~ZEMOAttributeExporter() = default;
    ZEMOAttributeExporter(const ZEMOAttributeExporter&) = delete;
    ZEMOAttributeExporter& operator=(const ZEMOAttributeExporter&) = delete;

    virtual ZEMIResult GetColor(void* entity, ZEMORGBColor& color);
    virtual ZEMIResult GetLayer(void* entity, int& layer);
    virtual ZEMIResult GetLabel(void* entity, ZEMOString& label);
    virtual ZEMIResult GetLineThickness(void* entity, double& thickness);
    virtual ZEMIResult GetTransparency(void* entity, double& transparency);
    virtual ZEMIResult GetVisibility(void* entity, bool& visible);
    virtual ZEMIResult GetEntityName(void* entity, ZEMOString& name);
    virtual ZEMIResult GetLineFont(void* entity, int& font);
    virtual ZEMIResult GetLineStyleName(void* entity, ZEMOString& style);
    virtual ZEMIResult GetLineWeight(void* entity, int& weight);
    virtual ZEMIResult GetMaterialName(void* entity, ZEMOString& material);
    virtual ZEMIResult IsBSplineSurface(void* entity, bool& isBSpline);
};
