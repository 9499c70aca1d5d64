/*
 * Places an assembly or a body within a parent assembly by means of a morph. On reading, the
 * assembly tag of a subfigure definition is built once, kept in IGES_DocumentTag::assemMap and
 * shared by the instances that name it; on writing, a ready definition is handed in. Definitions
 * under construction are kept on a stack, so one that contains itself loses that instance instead
 * of recursing without end. Later changes of placement go both to m_morph and to the IGES
 * instance, which have to stay in step.
 */
#include "IGES_InstanceTag.h"

#include "Hb_ErrMgr.h"
#include "IGES_AssemblyTag.h"
#include "IGES_BodyTag.h"
#include "IGES_DocumentTag.h"
#include "IGES_System.h"
#include "iges_entity_attribs.h"
#include "iges_morph.h"
#include "iges_xform_124.h"

#include <algorithm>
#include <vector>

namespace {

/// The definitions whose assembly tags are being built, innermost last: meeting one of them
/// again means the definition reaches itself through its instances.
std::vector<const iges_subfigdef_308*>& definitionsInBuild()
{
    static std::vector<const iges_subfigdef_308*> building;
    return building;
}

/// Marks a definition as being built for the lifetime of the guard.
class BuildMark {
public:
    // The mark is taken off by the destructor, so it goes away even when building the assembly
    // throws.
    explicit BuildMark(const iges_subfigdef_308* def) : m_def(def) { definitionsInBuild().push_back(def); }
    ~BuildMark()
    {
        auto& building = definitionsInBuild();
        // Searching from the back finds the innermost mark. The base of a reverse iterator lies
        // one past its element, so the iterator is advanced by one first: in [A, B] it refers to
        // B, its base is the end, and the base of the next one is B.
        auto it = std::find(building.rbegin(), building.rend(), m_def);
        if (it != building.rend())
            building.erase(std::next(it).base());
    }
    // A copy would take the mark off a second time.
    BuildMark(const BuildMark&) = delete;
    BuildMark& operator=(const BuildMark&) = delete;

private:
    const iges_subfigdef_308* m_def;
};

} // namespace

IGES_InstanceTag::IGES_InstanceTag(IGES_BodyTagHandle body, IGES_AssemblyTagHandle parent, ZEMOMorph3D morph)
    : m_body(std::move(body)), m_morph(morph), m_parent(std::move(parent))
{
}

IGES_InstanceTag::~IGES_InstanceTag() = default;

// The instance must not be null. Its own transform multiplies from the left, as later morphs do in
// apply, so it acts after the offset and scale of the subfigure.
ZEMOMorph3D IGES_InstanceTag::placementOf(const iges_subfiginst_408Handle& inst)
{
    ZEMOMorph3D morph(ZEMOAffine3D(), ZEMOPoint3D(inst->get_x(), inst->get_y(), inst->get_z()), inst->get_scale());
    ZEMOMorph3D own;
    if (getMorphFromEntity(inst.get(), own))
        morph = own * morph;
    return morph;
}

IGES_InstanceTagHandle IGES_InstanceTag::makeRead(iges_subfiginst_408Handle inst, IGES_AssemblyTagHandle parent)
{
    IGES_InstanceTagHandle tag(new IGES_InstanceTag());
    tag->m_subfigureInstance = inst;
    tag->m_parent = std::move(parent);
    if (inst.IsValid())
        tag->m_definition = get_new_IGES_AssemblyTag(inst->get_subfigdef(), tag);
    // A tag without a definition is still returned, but cut off from its parent; callers have to
    // check the definition.
    if (!tag->m_definition.IsValid()) {
        tag->m_parent = IGES_AssemblyTagHandle();
        return tag;
    }
    // The instance is known to be valid here, since a definition is only obtained from a valid
    // one.
    tag->m_morph = placementOf(inst);
    return tag;
}

IGES_InstanceTagHandle IGES_InstanceTag::makeWrite(IGES_AssemblyTagHandle definition, iges_subfiginst_408Handle inst,
                                                   IGES_AssemblyTagHandle parent)
{
    IGES_InstanceTagHandle tag(new IGES_InstanceTag());
    tag->m_definition = definition;
    tag->m_subfigureInstance = inst;
    tag->m_parent = std::move(parent);
    if (inst.IsValid())
        tag->m_morph = placementOf(inst);
    // Enters the tag in the definition's list of instances; on reading, get_new_IGES_AssemblyTag
    // does this.
    if (definition.IsValid())
        definition->addInstance(tag);
    return tag;
}

IGES_AssemblyTagHandle IGES_InstanceTag::get_new_IGES_AssemblyTag(iges_subfigdef_308Handle def,
                                                                  const IGES_InstanceTagHandle& self)
{
    if (!def.IsValid() || def->count() < 1)
        return IGES_AssemblyTagHandle();
    IGES_AssemblyTagHandle tag;
    // A second instance of a definition finds the tag made for the first. A definition still being
    // built is not in the map yet, which is why the stack is checked as well.
    if (!IGES_DocumentTag::assemMap.Find(def, tag)) {
        auto& building = definitionsInBuild();
        if (std::find(building.begin(), building.end(), def.get()) != building.end()) {
            IGES_System::getSink() << "Subfigure definition (DE: " << def->DE_line()
                                   << ") places itself through its instances; the instance is dropped"
                                   << ZEMOStreamFormatter::endl;
            return IGES_AssemblyTagHandle();
        }
        // Apart from an abort, a failure costs only this instance and not the whole read.
        try {
            BuildMark mark(def.get());
            tag = IGES_AssemblyTag::make(def, IGES_InstanceTagHandle());
        } catch (const ZEMOAbortException&) {
            throw;
        } catch (...) {
            return IGES_AssemblyTagHandle();
        }
        // A definition that fails is not entered in the map, so the next instance of it tries to
        // build it again.
        if (!tag->is_Valid()) {
            tag->release();
            return IGES_AssemblyTagHandle();
        }
        IGES_DocumentTag::assemMap.Insert(def, tag);
    }
    if (tag.IsValid())
        tag->addInstance(self);
    return tag;
}

bool IGES_InstanceTag::setParent(IGES_AssemblyTagHandle p)
{
    // An instance cannot change parents while its present parent still lists it; it has to be
    // taken out there first.
    if (m_parent.IsValid() && m_parent->find(this))
        return false;
    m_parent = std::move(p);
    return true;
}

ZEMIResult IGES_InstanceTag::GetName(ZEMOString& name)
{
    iges_entity_attribs attribs;
    if (!getAttribs(attribs))
        return ZEMIResult(0x1000001);
    name = ZEMOString::fromUtf8(attribs.getLabel());
    return ZEMIResult(0);
}

void IGES_InstanceTag::apply(const ZEMOMorph3D& m)
{
    // The new morph acts after the present placement. The IGES instance gets only m, not the
    // product, because it already holds its earlier placement.
    m_morph = m * m_morph;
    if (m_subfigureInstance.IsValid())
        m_subfigureInstance->applyUnit(getXformFromMorph(m));
}

void IGES_InstanceTag::applyUnit(const ZEMOMorph3D& unit)
{
    // Read before Scale changes it, and put back afterwards, so that the unit changes the offset
    // but not the instance's own scale. With offset 10, scale 2 and a unit factor of 25.4, the
    // offset becomes 254 and the scale stays 2.
    const double ownScale = m_morph.scaleFactor();
    m_morph.Scale(unit.scaleFactor());
    m_morph.SetScale(ownScale);
    if (m_subfigureInstance.IsValid())
        m_subfigureInstance->applyUnit(getXformFromMorph(unit));
}

// Copies the colour of the instance to its definition. The definition is shared, so its other
// instances are affected too, and the last colour passed on wins. An instance without a colour
// leaves the definition as it is.
void IGES_InstanceTag::transmitColortoDefnition()
{
    if (!m_subfigureInstance.IsValid() || !m_definition.IsValid())
        return;
    iges_subfigdef_308Handle def = m_definition->getSubFigDef();
    if (!def.IsValid())
        return;
    const auto colour = m_subfigureInstance->color();
    if (colour == iges_entity_attribs::IGES_NO_COLOR)
        return;
    // An RGB colour is held in an entity of its own, so that entity is handed over in place of a
    // colour number.
    if (colour == iges_entity_attribs::IGES_RGB_COLOR)
        def->setColorEnt(m_subfigureInstance->get_colorEnt());
    else
        def->set_color(colour);
    // Comes last, so that the colour just set is the one passed on.
    def->propogateColor();
}

void IGES_InstanceTag::unHook()
{
    m_body = IGES_BodyTagHandle();
    m_definition = IGES_AssemblyTagHandle();
    m_subfigureInstance = iges_subfiginst_408Handle();
    m_parent = IGES_AssemblyTagHandle();
}
