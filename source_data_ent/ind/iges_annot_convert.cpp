// Annotation converters, and the registry rows through which the annotation dispatcher builds
// the annotation classes and hands their records to the host's callbacks.
#include "iges_annot_convert.h"

#include "iges_ParamReader.h"
#include "iges_color_314.h"
#include "iges_copsdata_106.h"
#include "iges_entity_registry.h"
#include "iges_numparse.h"
#include "iges_scan.h"
#include "iges_xform_124.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using LeaderRecord = std::unique_ptr<ZEMOIGES_LeaderEnt>;
using NoteRecord = std::unique_ptr<ZEMOIGES_GeneralNoteEnt>;
using WitnessRecord = std::unique_ptr<ZEMOIGES_WitnessLineEnt>;

/// Puts nested records into a record: each record given is taken over.
struct iges_annotRecordAccess {
    template <class R>
    static void note(R& record, NoteRecord note)
    {
        record.m_note.reset(note.release());
    }
    template <class R>
    static void leaders(R& record, LeaderRecord first, LeaderRecord second)
    {
        record.m_firstLeader.reset(first.release());
        record.m_secondLeader.reset(second.release());
    }
    template <class R>
    static void witnesses(R& record, WitnessRecord first, WitnessRecord second)
    {
        record.m_firstWitness.reset(first.release());
        record.m_secondWitness.reset(second.release());
    }
    template <class R>
    static void leader(R& record, LeaderRecord leader)
    {
        record.m_leader.reset(leader.release());
    }
    static void witness(ZEMOIGES_OrdinateDimensionEnt& record, WitnessRecord witness)
    {
        record.m_witness.reset(witness.release());
    }
};

namespace {

using Access = iges_annotRecordAccess;

constexpr int kTypeWitness = 106;
constexpr int kFormWitness = 40;
constexpr int kPdPointerField = 2;
constexpr int kPdLineCountField = 14;

// ---- Directory-entry part, colour and transformation -----------------------------------------

/// The directory-entry part of a record.
struct DEPart {
    int type;
    short form;
    int de;
    int level;
    int blank;
    short subordinate;
    short use;
    const char* label;
    int colour;
    int lineFont;
    int lineWeight;
};

DEPart dePart(const iges_entity& entity, int type, short form)
{
    const int colour = entity.color();
    return DEPart{type,
                  form,
                  entity.DE_line(),
                  entity.level(),
                  entity.hidden(),
                  entity.getIgesStatus(),
                  static_cast<short>(entity.entity_use()),
                  entity.GetLabel(),
                  colour >= 0 && colour <= 8 ? colour : 0,
                  entity.line_font(),
                  entity.line_weight()};
}

DEPart dePart(const iges_entity& entity, int type)
{
    return dePart(entity, type, entity.form());
}

/// The record of class R made by its parameterised constructor: the directory-entry part, then
/// the record's own fields.
template <class R, class... Own>
R makeRecord(const DEPart& d, Own&&... own)
{
    return R(d.type, d.form, d.de, d.level, d.blank, d.subordinate, d.use, d.label, d.colour,
             d.lineFont, d.lineWeight, std::forward<Own>(own)...);
}

template <class R, class... Own>
std::unique_ptr<R> newRecord(const DEPart& d, Own&&... own)
{
    return std::make_unique<R>(d.type, d.form, d.de, d.level, d.blank, d.subordinate, d.use,
                               d.label, d.colour, d.lineFont, d.lineWeight,
                               std::forward<Own>(own)...);
}

/// The RGB colour record of a colour given by a colour definition the entity holds, and the
/// transformation record of the entity's matrix.
void attachColourAndTransform(const iges_entity& entity, ZEMOIGES_EntInfo& record)
{
    const iges_color_314Handle colour = entity.get_colorEnt();
    if (entity.color() == iges_entity_attribs::IGES_RGB_COLOR && colour.IsValid()) {
        const double rgb[3] = {colour->get_color_component(0), colour->get_color_component(1),
                               colour->get_color_component(2)};
        record.setOtherColor(new ZEMOIGES_ColorInfo(rgb, colour->get_color_name()));
    }
    const iges_xform_124Handle matrix = entity.get_xform();
    if (matrix.IsValid()) {
        auto transform = std::make_unique<ZEMOIGES_TransformEnt>();
        transform->setFormId(matrix->form());
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                transform->setElement(row, col, matrix->getElement(row, col));
        record.setTransform(transform.release());
    }
}

iges_leader_214Handle asLeader(const iges_entityHandle& entity)
{
    return iges_leader_214Handle(dynamic_cast<iges_leader_214*>(entity.get()));
}

// ---- Curve texts -----------------------------------------------------------------------------

/// Position of the record delimiter that ends the record text: the first one that is not a
/// character of a Hollerith string, or the first one at all when the strings' counts run past
/// every delimiter; npos when there is none.
std::size_t recordEnd(const std::string& text, char paramDelim, char recordDelim)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    std::size_t i = 0;
    bool atParameter = true;
    while (i < text.size()) {
        if (atParameter) {
            std::size_t first = i;
            while (first < text.size() && text[first] == ' ')
                ++first;
            int count = 0;
            const char* body = nullptr;
            atParameter = false;
            if (first < text.size() &&
                iges_parseHollerithCount(begin + first, end, count, &body) && count > 0) {
                const std::size_t after = static_cast<std::size_t>(body - begin) +
                                          static_cast<std::size_t>(count);
                if (after >= text.size())
                    break;
                i = after;
                continue;
            }
        }
        if (text[i] == recordDelim)
            return i;
        if (text[i] == paramDelim)
            atParameter = true;
        ++i;
    }
    return text.find(recordDelim);
}

/// Where the parameter data of `curve` lie: its own PD pointer and line count, or, for a curve
/// not read from its record (the result of a conversion), those of the entry it stands for.
bool recordPlace(iges_scan& scan, const iges_curve& curve, int& pd, int& lines)
{
    pd = curve.getStartpardata();
    lines = curve.getNumparlines();
    if (pd >= 1)
        return true;
    char deLines[iges_base_entity::kDELinesSize];
    if (!iges_base_entity::ir_read_DE_lines(curve.DE_line(), scan, deLines))
        return false;
    char field[16];
    iges_base_entity::ir_get_DE_parameter(kPdPointerField, deLines, field, scan);
    iges_parseInt(field, nullptr, pd);
    iges_base_entity::ir_get_DE_parameter(kPdLineCountField, deLines, field, scan);
    iges_parseInt(field, nullptr, lines);
    return pd >= 1;
}

/// The parameter-data record of `curve` as the parameter reader holds it (type number to the
/// end of the record, the record delimiter turned into the parameter delimiter); false when the
/// curve is not held or its record cannot be opened.
bool curveRecordText(iges_scan& scan, const iges_curveHandle& curve, std::string& text)
{
    text.clear();
    if (!curve.IsValid())
        return false;
    int pd = 0;
    int lines = 0;
    if (!recordPlace(scan, *curve, pd, lines))
        return false;
    const int de = curve->DE_line();
    int ok = 0;
    {
        iges_ParamReader reader(scan, pd, lines, de, ok);
    }
    if (!ok)
        return false;
    const char paramDelim = scan.param_delimitor();
    const char recordDelim = scan.record_delimitor();
    std::string raw;
    iges_loadPDLines(pd, lines, raw, scan);
    std::size_t end = recordEnd(raw, paramDelim, recordDelim);
    if (end == std::string::npos) {
        // The declared line count was short: the reader counted the record's own lines.
        iges_loadPDLines(pd, iges_ParamReader::countRecordLines(scan, pd, lines, de), raw, scan);
        end = recordEnd(raw, paramDelim, recordDelim);
    }
    if (end == std::string::npos)
        return false;
    raw[end] = paramDelim;
    raw.resize(end + 1);
    text = std::move(raw);
    return true;
}

/// The curve text of `curve` for a record's constructor: null when there is none.
struct CurveText {
    CurveText(iges_scan& scan, const iges_curveHandle& curve)
        : m_held(curveRecordText(scan, curve, m_text))
    {
    }
    const char* get() const { return m_held ? m_text.c_str() : nullptr; }

    std::string m_text;
    bool m_held;
};

// ---- Nested records --------------------------------------------------------------------------

/// The leader record without its colour and transformation records.
LeaderRecord leaderRecord(const iges_leader_214& leader)
{
    const int count = leader.getNumSeg();
    std::vector<double> coords;
    coords.reserve(2 * static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const iges_genpoint2 tail = leader.getTailCoord(i);
        coords.push_back(tail.x());
        coords.push_back(tail.y());
    }
    const iges_genpoint2 head = leader.getArrowHeadpt();
    return newRecord<ZEMOIGES_LeaderEnt>(dePart(leader, iges_leader_214::kType), count,
                                         leader.getArrowHeight(), leader.getArrowWidth(),
                                         leader.getZ(), head.x(), head.y(),
                                         static_cast<int>(coords.size()), coords.data());
}

/// The general-note record without its colour and transformation records.
NoteRecord noteRecord(const iges_generalnote_212& note)
{
    const int count = note.getNumTextStr();
    std::vector<ZEMOIGES_GeneralText> texts;
    texts.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const iges_generaltext text = note.getTextString(i);
        const iges_genpoint3 start = text.getStartPoint();
        texts.emplace_back(text.getNumChar(), text.getBoxWidth(), text.getBoxHeight(),
                           text.getFontCode(), text.getSlantAngle(), text.getRotAngle(),
                           text.getMirrorFlag(), text.getIntTextFlag(), start.x(), start.y(),
                           start.z(), text.getText());
    }
    return newRecord<ZEMOIGES_GeneralNoteEnt>(dePart(note, iges_generalnote_212::kType), count,
                                              count, texts.empty() ? nullptr : texts.data());
}

} // namespace

LeaderRecord iges_newLeaderRecord(iges_leader_214Handle leader)
{
    if (!leader.IsValid())
        return nullptr;
    LeaderRecord record = leaderRecord(*leader);
    attachColourAndTransform(*leader, *record);
    return record;
}

NoteRecord iges_newGeneralNoteRecord(iges_generalnote_212Handle note)
{
    if (!note.IsValid())
        return nullptr;
    NoteRecord record = noteRecord(*note);
    attachColourAndTransform(*note, *record);
    return record;
}

WitnessRecord iges_newWitnessLineRecord(iges_curveHandle witness)
{
    const auto* copious = dynamic_cast<const iges_copsdata_106_form40*>(witness.get());
    if (!copious)
        return nullptr;
    const int count = std::min(std::max(copious->getNumPoints(), 0), copious->heldPoints());
    std::vector<double> coords;
    coords.reserve(2 * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const iges_genpoint2Handle point = copious->getPoint(i);
        coords.push_back(point.IsValid() ? point->x() : 0.0);
        coords.push_back(point.IsValid() ? point->y() : 0.0);
    }
    WitnessRecord record = newRecord<ZEMOIGES_WitnessLineEnt>(
        dePart(*copious, kTypeWitness, kFormWitness), 1, copious->getZvalue(),
        static_cast<int>(coords.size()), coords.data());
    attachColourAndTransform(*copious, *record);
    return record;
}

// ---- Top-level records -----------------------------------------------------------------------

void iges_convertGeneralNote(iges_generalnote_212Handle note, ZEMOIGES_GeneralNoteEnt& record)
{
    if (!note.IsValid())
        return;
    record = *noteRecord(*note);
    attachColourAndTransform(*note, record);
}

void iges_convertLeader(iges_leader_214Handle leader, ZEMOIGES_LeaderEnt& record)
{
    if (!leader.IsValid())
        return;
    record = *leaderRecord(*leader);
    attachColourAndTransform(*leader, record);
}

void iges_convertAngularDim(iges_angulardim_202Handle dimension,
                            ZEMOIGES_AngularDimensionEnt& record)
{
    if (!dimension.IsValid())
        return;
    NoteRecord note = iges_newGeneralNoteRecord(dimension->getGenNote());
    WitnessRecord firstWitness = iges_newWitnessLineRecord(dimension->firstWitness());
    WitnessRecord secondWitness = iges_newWitnessLineRecord(dimension->secondWitness());
    LeaderRecord firstLeader = iges_newLeaderRecord(asLeader(dimension->firstLeader()));
    LeaderRecord secondLeader = iges_newLeaderRecord(asLeader(dimension->secondLeader()));
    record = makeRecord<ZEMOIGES_AngularDimensionEnt>(
        dePart(*dimension, iges_angulardim_202::kType), dimension->X(), dimension->Y(),
        dimension->Radius(), nullptr, nullptr, nullptr, nullptr, nullptr);
    Access::note(record, std::move(note));
    Access::witnesses(record, std::move(firstWitness), std::move(secondWitness));
    Access::leaders(record, std::move(firstLeader), std::move(secondLeader));
    attachColourAndTransform(*dimension, record);
}

void iges_convertCurveDim(int, iges_scan& scan, iges_curvedim_204Handle dimension,
                          ZEMOIGES_CurveDimensionEnt& record)
{
    if (!dimension.IsValid())
        return;
    NoteRecord note = iges_newGeneralNoteRecord(dimension->getGenNote());
    LeaderRecord firstLeader = iges_newLeaderRecord(asLeader(dimension->firstLeader()));
    LeaderRecord secondLeader = iges_newLeaderRecord(asLeader(dimension->secondLeader()));
    WitnessRecord firstWitness = iges_newWitnessLineRecord(dimension->firstWitness());
    WitnessRecord secondWitness = iges_newWitnessLineRecord(dimension->secondWitness());
    const CurveText firstCurve(scan, dimension->getFirstCurve());
    const CurveText secondCurve(scan, dimension->getSecondCurve());
    record = makeRecord<ZEMOIGES_CurveDimensionEnt>(
        dePart(*dimension, iges_curvedim_204::kType), firstCurve.get(), secondCurve.get(),
        nullptr, nullptr, nullptr, nullptr, nullptr);
    Access::note(record, std::move(note));
    Access::leaders(record, std::move(firstLeader), std::move(secondLeader));
    Access::witnesses(record, std::move(firstWitness), std::move(secondWitness));
    attachColourAndTransform(*dimension, record);
}

void iges_convertDiameterDim(iges_diameterdim_206Handle dimension,
                             ZEMOIGES_DiameterDimensionEnt& record)
{
    if (!dimension.IsValid())
        return;
    NoteRecord note = iges_newGeneralNoteRecord(dimension->getGenNote());
    LeaderRecord firstLeader = iges_newLeaderRecord(asLeader(dimension->firstLeader()));
    LeaderRecord secondLeader = iges_newLeaderRecord(asLeader(dimension->secondLeader()));
    record = makeRecord<ZEMOIGES_DiameterDimensionEnt>(
        dePart(*dimension, iges_diameterdim_206::kType), dimension->X(), dimension->Y(), nullptr,
        nullptr, nullptr);
    Access::note(record, std::move(note));
    Access::leaders(record, std::move(firstLeader), std::move(secondLeader));
    attachColourAndTransform(*dimension, record);
}

void iges_convertLinearDim(iges_lineardim_216Handle dimension,
                           ZEMOIGES_LinearDimensionEnt& record)
{
    if (!dimension.IsValid())
        return;
    NoteRecord note = iges_newGeneralNoteRecord(dimension->getGenNote());
    LeaderRecord firstLeader = iges_newLeaderRecord(asLeader(dimension->firstLeader()));
    LeaderRecord secondLeader = iges_newLeaderRecord(asLeader(dimension->secondLeader()));
    WitnessRecord firstWitness = iges_newWitnessLineRecord(dimension->firstWitness());
    WitnessRecord secondWitness = iges_newWitnessLineRecord(dimension->secondWitness());
    record = makeRecord<ZEMOIGES_LinearDimensionEnt>(
        dePart(*dimension, iges_lineardim_216::kType), nullptr, nullptr, nullptr, nullptr,
        nullptr);
    Access::note(record, std::move(note));
    Access::leaders(record, std::move(firstLeader), std::move(secondLeader));
    Access::witnesses(record, std::move(firstWitness), std::move(secondWitness));
    attachColourAndTransform(*dimension, record);
}

void iges_convertOrdinateDim(iges_oordinatedim_218Handle dimension,
                             ZEMOIGES_OrdinateDimensionEnt& record)
{
    if (!dimension.IsValid())
        return;
    NoteRecord note = iges_newGeneralNoteRecord(dimension->getGenNote());
    const iges_entityHandle reference = dimension->getLeaderOrWitness();
    LeaderRecord leader;
    WitnessRecord witness;
    if (reference.IsValid() && reference->entity_id() == iges_leader_214::kType)
        leader = iges_newLeaderRecord(asLeader(reference));
    else if (reference.IsValid())
        witness = iges_newWitnessLineRecord(
            iges_curveHandle(dynamic_cast<iges_curve*>(reference.get())));
    record = makeRecord<ZEMOIGES_OrdinateDimensionEnt>(
        dePart(*dimension, iges_oordinatedim_218::kType), nullptr, nullptr, nullptr);
    Access::note(record, std::move(note));
    Access::leader(record, std::move(leader));
    Access::witness(record, std::move(witness));
    attachColourAndTransform(*dimension, record);
}

void iges_convertPointDim(int, iges_scan& scan, iges_pointdim_220Handle dimension,
                          ZEMOIGES_PointDimensionEnt& record)
{
    if (!dimension.IsValid())
        return;
    NoteRecord note = iges_newGeneralNoteRecord(dimension->getGenNote());
    LeaderRecord leader = iges_newLeaderRecord(asLeader(dimension->getLeader()));
    const CurveText curve(scan, dimension->getCurve());
    record = makeRecord<ZEMOIGES_PointDimensionEnt>(dePart(*dimension, iges_pointdim_220::kType),
                                                    nullptr, nullptr, curve.get());
    Access::note(record, std::move(note));
    Access::leader(record, std::move(leader));
    attachColourAndTransform(*dimension, record);
}

void iges_convertRadiusDim(iges_radiusdim_222Handle dimension,
                           ZEMOIGES_RadiusDimensionEnt& record)
{
    if (!dimension.IsValid())
        return;
    NoteRecord note = iges_newGeneralNoteRecord(dimension->getGenNote());
    LeaderRecord firstLeader = iges_newLeaderRecord(asLeader(dimension->getFirstLeader()));
    LeaderRecord secondLeader = iges_newLeaderRecord(asLeader(dimension->getSecondLeader()));
    record = makeRecord<ZEMOIGES_RadiusDimensionEnt>(
        dePart(*dimension, iges_radiusdim_222::kType), dimension->X(), dimension->Y(), nullptr,
        nullptr, nullptr);
    Access::note(record, std::move(note));
    Access::leaders(record, std::move(firstLeader), std::move(secondLeader));
    attachColourAndTransform(*dimension, record);
}

// ---- Registry rows ---------------------------------------------------------------------------

namespace {

/// Fills a record of its kind with `fill`, hands it to `callback` and destroys it when the
/// callback returns or throws. The callback's answer is not used.
template <class Record, class Fill>
void sendRecord(bool (*callback)(Record&), Fill&& fill)
{
    if (!callback)
        return;
    Record record;
    fill(record);
    callback(record);
}

/// The annotation entity as the handle of its class (empty when it is not of the class).
template <class Handle, class Entity>
Handle handleOf(iges_entity& entity)
{
    return Handle(dynamic_cast<Entity*>(&entity));
}

using Callbacks = ZEMOIGESFuncCallBacks;

const iges_entityRegistration kRows[] = {
    iges_entityRegistration(
        iges_entityType::of<iges_angulardim_202>(202, "iges_angulardim_202")
            .annotation([] { return Callbacks::igesAngularDimensionEnt != nullptr; },
                        [](iges_entity& entity, int, iges_scan&) {
                            sendRecord(Callbacks::igesAngularDimensionEnt, [&](auto& record) {
                                iges_convertAngularDim(
                                    handleOf<iges_angulardim_202Handle, iges_angulardim_202>(
                                        entity),
                                    record);
                            });
                        })),
    iges_entityRegistration(
        iges_entityType::of<iges_curvedim_204>(204, "iges_curvedim_204")
            .annotation([] { return Callbacks::igesCurveDimensionEnt != nullptr; },
                        [](iges_entity& entity, int DE, iges_scan& scan) {
                            sendRecord(Callbacks::igesCurveDimensionEnt, [&](auto& record) {
                                iges_convertCurveDim(
                                    DE, scan,
                                    handleOf<iges_curvedim_204Handle, iges_curvedim_204>(entity),
                                    record);
                            });
                        })),
    iges_entityRegistration(
        iges_entityType::of<iges_diameterdim_206>(206, "iges_diameterdim_206")
            .annotation([] { return Callbacks::igesDiameterDimensionEnt != nullptr; },
                        [](iges_entity& entity, int, iges_scan&) {
                            sendRecord(Callbacks::igesDiameterDimensionEnt, [&](auto& record) {
                                iges_convertDiameterDim(
                                    handleOf<iges_diameterdim_206Handle, iges_diameterdim_206>(
                                        entity),
                                    record);
                            });
                        })),
    iges_entityRegistration(
        iges_entityType::of<iges_generalnote_212>(212, "iges_generalnote_212")
            .annotation([] { return Callbacks::igesGeneralNoteEnt != nullptr; },
                        [](iges_entity& entity, int, iges_scan&) {
                            sendRecord(Callbacks::igesGeneralNoteEnt, [&](auto& record) {
                                iges_convertGeneralNote(
                                    handleOf<iges_generalnote_212Handle, iges_generalnote_212>(
                                        entity),
                                    record);
                            });
                        })),
    iges_entityRegistration(
        iges_entityType::of<iges_leader_214>(214, "iges_leader_214")
            .annotation([] { return Callbacks::igesLeaderCallBack != nullptr; },
                        [](iges_entity& entity, int, iges_scan&) {
                            sendRecord(Callbacks::igesLeaderCallBack, [&](auto& record) {
                                iges_convertLeader(
                                    handleOf<iges_leader_214Handle, iges_leader_214>(entity),
                                    record);
                            });
                        })),
    iges_entityRegistration(
        iges_entityType::of<iges_lineardim_216>(216, "iges_lineardim_216")
            .annotation([] { return Callbacks::igesLinearDimensionEnt != nullptr; },
                        [](iges_entity& entity, int, iges_scan&) {
                            sendRecord(Callbacks::igesLinearDimensionEnt, [&](auto& record) {
                                iges_convertLinearDim(
                                    handleOf<iges_lineardim_216Handle, iges_lineardim_216>(
                                        entity),
                                    record);
                            });
                        })),
    iges_entityRegistration(
        iges_entityType::of<iges_oordinatedim_218>(218, "iges_oordinatedim_218")
            .annotation([] { return Callbacks::igesOrdinateDimensionEnt != nullptr; },
                        [](iges_entity& entity, int, iges_scan&) {
                            sendRecord(Callbacks::igesOrdinateDimensionEnt, [&](auto& record) {
                                iges_convertOrdinateDim(
                                    handleOf<iges_oordinatedim_218Handle, iges_oordinatedim_218>(
                                        entity),
                                    record);
                            });
                        })),
    iges_entityRegistration(
        iges_entityType::of<iges_pointdim_220>(220, "iges_pointdim_220")
            .annotation([] { return Callbacks::igesPointDimensionEnt != nullptr; },
                        [](iges_entity& entity, int DE, iges_scan& scan) {
                            sendRecord(Callbacks::igesPointDimensionEnt, [&](auto& record) {
                                iges_convertPointDim(
                                    DE, scan,
                                    handleOf<iges_pointdim_220Handle, iges_pointdim_220>(entity),
                                    record);
                            });
                        })),
    iges_entityRegistration(
        iges_entityType::of<iges_radiusdim_222>(222, "iges_radiusdim_222")
            .annotation([] { return Callbacks::igesRadiusDimensionEnt != nullptr; },
                        [](iges_entity& entity, int, iges_scan&) {
                            sendRecord(Callbacks::igesRadiusDimensionEnt, [&](auto& record) {
                                iges_convertRadiusDim(
                                    handleOf<iges_radiusdim_222Handle, iges_radiusdim_222>(
                                        entity),
                                    record);
                            });
                        })),
};

} // namespace
