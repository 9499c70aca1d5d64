// Singular subfigure instance (408): reading, the instance of a group, writing,
// transformations and unit changes.
#include "iges_subfiginst_408.h"

#include "iges_curve.h"
#include "iges_entity_registry.h"
#include "iges_xform_124.h"


namespace {

/// Instance of a group for the read driver's groups pass.
iges_entityHandle instanceOfGroup(iges_entity& group)
{
    auto* object = dynamic_cast<iges_associate_402*>(&group);
    if (!object)
        return iges_entityHandle();
    return iges_entityHandle(new iges_subfiginst_408(iges_associate_402Handle(object)));
}

bool isBlank(const char* text)
{
    for (; *text != '\0'; ++text)
        if (*text != ' ')
            return false;
    return true;
}

const iges_entityRegistration kRow(
    iges_entityType::of<iges_subfiginst_408>(iges_subfiginst_408::kType, "iges_subfiginst_408")
        .groupInstance(&instanceOfGroup));

} // namespace

double iges_readInstanceScale(iges_ParamReader& reader, int n)
{
    double value = 0.0;
    // Absent or not a number: the default.
    if (!reader.getReal(n, value))
        return 1.0;
    if (value != 0.0 || n < 1)
        return value;
    // An empty parameter reads as 0.0 like an explicit zero; its text tells them apart. The
    // read of parameter n - 1 leaves the reader at parameter n.
    double previous = 0.0;
    reader.getReal(n - 1, previous);
    char text[iges_ParamReader::kMaxParamText + 1];
    if (reader.currentIndex() == n && reader.nextParamText(text, sizeof text) && isBlank(text))
        return 1.0;
    return 0.0;
}

// ---- Construction ----------------------------------------------------------------------------

iges_subfiginst_408::iges_subfiginst_408() = default;

iges_subfiginst_408::iges_subfiginst_408(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    const bool read = readRecord(scan, [this, &scan](iges_ParamReader& reader) {
        return readPlacement(reader, scan);
    });
    // The entry is read (and its transformation attached) even when the definition is not
    // usable; the instance is valid only with a valid definition.
    setValidity(read && m_definition.IsValid() && m_definition->is_Valid());
}

iges_subfiginst_408::iges_subfiginst_408(iges_associate_402Handle group)
{
    iges_subfigdef_308Handle definition(new iges_subfigdef_308(group));
    if (group.IsValid()) {
        if (group->get_colorEnt().IsValid())
            definition->setColorEnt(group->get_colorEnt());
        else
            definition->set_color(group->color());
    }
    definition->propogateColor();
    m_definition = definition;
    setValidity(true);
}

iges_subfiginst_408::iges_subfiginst_408(iges_subfigdef_308Handle definition, double x, double y,
                                         double z, double scale)
    : m_definition(definition), m_x(x), m_y(y), m_z(z), m_scale(scale)
{
    setValidity(m_definition.IsValid());
}

iges_subfiginst_408::iges_subfiginst_408(const iges_subfiginst_408& other)
    : iges_entity(other), m_definition(other.m_definition), m_x(other.m_x), m_y(other.m_y),
      m_z(other.m_z), m_scale(other.m_scale)
{
}

iges_subfiginst_408::~iges_subfiginst_408() = default;

bool iges_subfiginst_408::readPlacement(iges_ParamReader& reader, iges_scan& scan)
{
    const int pointer = reader.getInt(1);
    if (pointer <= 0)
        return false;
    if (checkDEPointer(pointer, scan))
        m_definition = iges_readSubfigDef(pointer, scan);
    m_x = reader.getRealScanf(2);
    m_y = reader.getRealScanf(3);
    m_z = reader.getRealScanf(4);
    m_scale = iges_readInstanceScale(reader, 5);
    return true;
}

// ---- Writing ---------------------------------------------------------------------------------

int iges_subfiginst_408::write_to_iges_file(FILE* de, FILE* pd)
{
    if (!is_Valid() || !de || !pd)
        return 0;
    if (isWritten())
        return 1;
    // The definition first: an instance whose definition cannot be written would name none.
    const int definition = writeReference(m_definition.get(), de, pd);
    if (definition == 0)
        return 0;
    return writeEntity(
        de, pd, kType, [] {},
        [&](char*& cursor) {
            iges_paramPrintf(cursor, ",%d", definition);
            iges_paramReal(cursor, m_x);
            iges_paramReal(cursor, m_y);
            iges_paramReal(cursor, m_z);
            iges_paramReal(cursor, m_scale);
        });
}

// ---- Transformations and copies --------------------------------------------------------------

void iges_subfiginst_408::apply(const iges_xform_124& transform)
{
    iges_composeTransform(*this, transform);
    const double s = transform.getScale();
    m_x *= s;
    m_y *= s;
    m_z *= s;
}

void iges_subfiginst_408::apply()
{
    if (m_definition.IsValid())
        m_definition->apply();
}

iges_entityHandle iges_subfiginst_408::copy()
{
    return iges_entityHandle(new iges_subfiginst_408(*this));
}

void iges_subfiginst_408::applyUnit(iges_xform_124Handle unit)
{
    if (unit.IsValid())
        applyUnit(iges_xform_124(*unit));
}

void iges_subfiginst_408::applyUnit(iges_xform_124 unit)
{
    const double s = unit.getScale();
    const iges_xform_124Handle own = get_xform();
    if (own.IsValid())
        own->scaleTrans(s);
    m_x *= s;
    m_y *= s;
    m_z *= s;
}
