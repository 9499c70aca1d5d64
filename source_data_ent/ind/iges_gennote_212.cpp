// General note entity (212): reading its strings, and the transformation shared by every
// annotation class.
#include "iges_gennote_212.h"

#include "iges_scan.h"
#include "iges_xform_124.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

/// Parameters of one string of the note.
constexpr int kParamsPerString = 12;

} // namespace

void iges_applyAnnotationTransform(iges_entity& entity, const iges_xform_124& transform)
{
    iges_xform_124Handle own = entity.get_xform();
    if (!own.IsValid()) {
        entity.setTransform(iges_xform_124Handle(new iges_xform_124(transform)));
        return;
    }
    own->apply(transform, true);
}

iges_generalnote_212::iges_generalnote_212() = default;

iges_generalnote_212::iges_generalnote_212(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    readRecord(scan, [this, &scan](iges_ParamReader& reader) {
        iges_paramIn in(reader, scan);
        return readStrings(in);
    });
}

iges_generalnote_212::~iges_generalnote_212() = default;

iges_generalnote_212Handle iges_generalnote_212::readNew(int p, iges_scan& scan)
{
    if (p == 0 || !checkDEPointer(p, scan, kType))
        return iges_generalnote_212Handle();
    return iges_generalnote_212Handle(new iges_generalnote_212(p, scan));
}

bool iges_generalnote_212::readStrings(iges_paramIn& in)
{
    int count = 0;
    in.integer(count); // 1 NS
    if (count < 0)
        count = 0;
    if (!recordHolds(in, "strings", static_cast<long long>(count) * kParamsPerString + 1))
        return false;
    m_numStrings = count;
    const char delimiter = in.scan().param_delimitor();
    for (int i = 0; i < count; ++i) {
        double boxWidth = 0.0;
        double boxHeight = 0.0;
        int fontCode = 0;
        double slant = 0.0;
        double rotation = 0.0;
        int mirror = 0;
        int rotateInternal = 0;
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        std::string text;
        in.skip();                   // k+2 NC: the length of the text is kept instead
        in.real(boxWidth);           // k+3 WT
        in.real(boxHeight);          // k+4 HT
        in.integer(fontCode);        // k+5 FC
        in.real(slant);              // k+6 SL
        in.real(rotation);           // k+7 A
        in.integer(mirror);          // k+8 M
        in.integer(rotateInternal);  // k+9 VH
        in.real(x);                  // k+10 XS
        in.real(y);                  // k+11 YS
        in.real(z);                  // k+12 ZS
        in.string(text);             // k+13 TEXT
        // The reader counts each delimiter inside the text as the end of a parameter: the next
        // string starts that many parameters further on.
        in.seek(in.index() + static_cast<int>(std::count(text.begin(), text.end(), delimiter)));

        char* buffer = new char[text.size() + 1];
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        m_strings.Add(iges_generaltext(static_cast<int>(text.size()), boxWidth, boxHeight,
                                       fontCode, slant, rotation, mirror, rotateInternal,
                                       iges_genpoint3(x, y, z), buffer));
    }
    return true;
}

void iges_generalnote_212::apply(const iges_xform_124& transform)
{
    iges_applyAnnotationTransform(*this, transform);
}

iges_generaltext iges_generalnote_212::getTextString(int i) const
{
    if (i < 0 || i >= m_numStrings || i >= m_strings.Count())
        return iges_generaltext();
    return m_strings[i];
}
