#include "ZEMOOption.h"

bool ZEMOOption::GetValue(bool& value) const
{
    if (m_kind == Kind::Bool)
        value = m_bool;
    else if (m_kind == Kind::Int)
        value = m_int != 0;
    else
        return false;
    return true;
}

bool ZEMOOption::GetValue(int& value) const
{
    if (m_kind == Kind::Int)
        value = static_cast<int>(m_int);
    else if (m_kind == Kind::Bool)
        value = m_bool ? 1 : 0;
    else
        return false;
    return true;
}

bool ZEMOOption::GetValue(double& value) const
{
    if (m_kind == Kind::Double)
        value = m_double;
    else if (m_kind == Kind::Int)
        value = static_cast<double>(m_int);
    else
        return false;
    return true;
}

bool ZEMOOption::GetValue(Hb_String& value) const
{
    if (m_kind != Kind::Text)
        return false;
    value = Hb_String(m_text);
    return true;
}

void ZEMOOption::SetValue(bool value)
{
    m_kind = Kind::Bool;
    m_bool = value;
}

void ZEMOOption::SetValue(int value)
{
    m_kind = Kind::Int;
    m_int = value;
}

void ZEMOOption::SetValue(double value)
{
    m_kind = Kind::Double;
    m_double = value;
}

void ZEMOOption::SetValue(const char* value)
{
    m_kind = Kind::Text;
    m_text = value ? value : "";
}

namespace {
std::map<std::string, std::unique_ptr<ZEMOOption>>& options()
{
    static std::map<std::string, std::unique_ptr<ZEMOOption>> o;
    return o;
}
} // namespace

ZEMOOption* Hb_OptionDoc::addOption(const char* path)
{
    std::string key = path ? path : "";
    auto& slot = options()[key];
    if (!slot)
        slot = std::make_unique<ZEMOOption>(key);
    return slot.get();
}

ZEMOOption* Hb_OptionDoc::fetchOption(const char* path)
{
    auto it = options().find(path ? path : "");
    return it == options().end() ? nullptr : it->second.get();
}

void Hb_OptionDoc::clear()
{
    options().clear();
}
