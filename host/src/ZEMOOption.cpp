/*
 * Stores typed option values and finds them by name. A ZEMOOption holds one value and its kind:
 * SetValue sets both, and GetValue converts between a few kinds or returns false. Hb_OptionDoc
 * keeps a process-wide registry by path, owned in registration order with a map for lookup, while
 * ZEMOOptions is a list of its own for each holder. In both, adding a name that exists reuses its
 * entry.
 */
#include "ZEMOOption.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

bool ZEMOOption::GetValue(bool& value) const
{
    // An Int reads as true unless it is 0. For another kind the result is false and `value` keeps
    // what the caller put there, which may serve as a default.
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
    // A Double is refused, even 3.0, so no fraction is dropped unnoticed.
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
    // An Int widens to double, but a Bool is refused.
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
    // Numbers are not turned into text here; ValueText does that.
    if (m_kind != Kind::Text)
        return false;
    value = Hb_String(m_text);
    return true;
}

void ZEMOOption::SetValue(bool value)
{
    // Members of the earlier kind keep their old values, so m_kind decides which one may be read.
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
    // Null becomes an empty text; the option then still has a value, of kind Text.
    m_text = value ? value : "";
}

std::string ZEMOOption::ValueText() const
{
    char buffer[64];
    switch (m_kind) {
    case Kind::Bool:
        return m_bool ? "true" : "false";
    case Kind::Int:
        return std::to_string(m_int);
    case Kind::Double:
        // The shortest of %.15g and %.17g that reads back as the same number.
        std::snprintf(buffer, sizeof buffer, "%.15g", m_double);
        // 0.1 reads back from 15 digits and stays "0.1"; 1.0/3 does not and becomes
        // 0.33333333333333331. Both calls follow LC_NUMERIC, so the decimal sign does too.
        if (std::strtod(buffer, nullptr) != m_double)
            std::snprintf(buffer, sizeof buffer, "%.17g", m_double);
        return buffer;
    case Kind::Text:
        // The quotes tell the text "1" from the number 1; quotes inside the text are left as they
        // are.
        return "\"" + m_text + "\"";
    case Kind::None:
        break;
    }
    return "(no value)";
}

namespace {

// The registered options in registration order, and their places by path.
struct OptionRegistry {
    // Held by pointer, so an option keeps its address when the vector grows; byPath and the
    // callers hold plain pointers to it.
    std::vector<std::unique_ptr<Hb_Option>> options;
    std::map<std::string, Hb_Option*> byPath;
};

OptionRegistry& registry()
{
    // Built on first use, so options can also be registered while other static objects are being
    // initialised.
    static OptionRegistry r;
    return r;
}

template <class T>
Hb_Option* addWithValue(const char* path, T value)
{
    // For a path already registered this returns the existing option, whose value is then
    // replaced.
    Hb_Option* option = Hb_OptionDoc::addOption(path);
    option->SetValue(value);
    return option;
}

} // namespace

Hb_Option* Hb_Option::fetch(const char* path, bool create)
{
    return create ? Hb_OptionDoc::addOption(path) : Hb_OptionDoc::fetchOption(path);
}

Hb_Option* Hb_OptionDoc::addOption(const char* path)
{
    std::string key = path ? path : "";
    OptionRegistry& r = registry();
    auto it = r.byPath.find(key);
    // Adding a path again gives the same pointer and leaves its value alone.
    if (it != r.byPath.end())
        return it->second;
    r.options.push_back(std::make_unique<Hb_Option>(key));
    Hb_Option* option = r.options.back().get();
    r.byPath.emplace(key, option);
    return option;
}

Hb_Option* Hb_OptionDoc::addOption(const char* path, bool value)
{
    return addWithValue(path, value);
}

Hb_Option* Hb_OptionDoc::addOption(const char* path, int value)
{
    return addWithValue(path, value);
}

Hb_Option* Hb_OptionDoc::addOption(const char* path, double value)
{
    return addWithValue(path, value);
}

Hb_Option* Hb_OptionDoc::addOption(const char* path, const char* value)
{
    return addWithValue(path, value);
}

Hb_Option* Hb_OptionDoc::fetchOption(const char* path)
{
    const OptionRegistry& r = registry();
    auto it = r.byPath.find(path ? path : "");
    // Lookup does not create anything; an unknown path gives null.
    return it == r.byPath.end() ? nullptr : it->second;
}

ZEMODynamicArray<Hb_Option*> Hb_OptionDoc::fetchOptions(const char* root)
{
    const std::string prefix = root ? root : "";
    ZEMODynamicArray<Hb_Option*> found;
    for (const auto& option : registry().options) {
        const std::string& path = option->GetName();
        // Matches whole path steps: the root "a/b" finds "a/b" and "a/b/c" but not "a/bc". Once
        // compare succeeds the path is at least as long as the prefix, so the index is in range.
        const bool below = path.compare(0, prefix.size(), prefix) == 0 &&
                           (path.size() == prefix.size() || path[prefix.size()] == '/');
        if (prefix.empty() || below)
            found.Add(option.get());
    }
    return found;
}

void Hb_OptionDoc::clear()
{
    // The map goes first because it points into `options`. Pointers handed out earlier are
    // dangling after this call.
    registry().byPath.clear();
    registry().options.clear();
}

ZEMOOption& ZEMOOptions::slot(const char* name)
{
    // A null name counts as the empty name. Setting a name twice keeps its place in the list and
    // replaces the value.
    const std::string key = name ? name : "";
    for (ZEMOOption& option : m_options) {
        if (option.GetName() == key)
            return option;
    }
    m_options.emplace_back(key);
    return m_options.back();
}

void ZEMOOptions::AddOption(const char* name, bool value)
{
    slot(name).SetValue(value);
}

void ZEMOOptions::AddOption(const char* name, double value)
{
    slot(name).SetValue(value);
}

void ZEMOOptions::AddOption(const char* name, int value)
{
    slot(name).SetValue(value);
}

void ZEMOOptions::AddOption(const char* name, const char* text)
{
    slot(name).SetValue(text);
}

void ZEMOOptions::AddOption(const ZEMOOption& option)
{
    // Copies the whole option, kind and value, over the entry of the same name.
    slot(option.GetName().c_str()) = option;
}

ZEMOOption* ZEMOOptions::GetOption(const char* name)
{
    // Casting const away is allowed because the object itself is not const here; it lets both
    // overloads share one search.
    return const_cast<ZEMOOption*>(static_cast<const ZEMOOptions&>(*this).GetOption(name));
}

const ZEMOOption* ZEMOOptions::GetOption(const char* name) const
{
    const std::string key = name ? name : "";
    for (const ZEMOOption& option : m_options) {
        if (option.GetName() == key)
            return &option;
    }
    return nullptr;
}

const ZEMOOption* ZEMOOptions::GetOptionAt(int index) const
{
    // An index out of range gives null, not an error.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &m_options[static_cast<std::size_t>(index)];
}
