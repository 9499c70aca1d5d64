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

/// Puts nested records into a record's field groups: each record given is taken over.
struct iges_annotRecordAccess {
    static void note(ZEMOIGES_detail::NoteDimension& record, NoteRecord note)
    {
        record.m_note.reset(note.release());
    }
    static void leaders(ZEMOIGES_detail::LeaderPairDimension& record, LeaderRecord first,
                        LeaderRecord second)
    {
        record.m_firstLeader.reset(first.release());
        record.m_secondLeader.reset(second.release());
    }
    static void witnesses(ZEMOIGES_detail::WitnessedDimension& record, WitnessRecord first,
                          WitnessRecord second)
    {
        record.m_firstWitness.reset(first.release());
        record.m_secondWitness.reset(second.release());
    }
    static void leader(ZEMOIGES_detail::SingleLeaderDimension& record, LeaderRecord leader)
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

namespace {

/// The records of the dimension's note and of its two leaders `first` and `second`, put into
/// `record`.
void putNoteAndLeaders(const iges_dimension_base& dimension, const iges_entityHandle& first,
                       const iges_entityHandle& second,
                       ZEMOIGES_detail::LeaderPairDimension& record)
{
    Access::note(record, iges_newGeneralNoteRecord(dimension.getGenNote()));
    Access::leaders(record, iges_newLeaderRecord(asLeader(first)),
                    iges_newLeaderRecord(asLeader(second)));
}

/// The records of the witness lines `first` and `second`, put into `record`.
void putWitnesses(const iges_curveHandle& first, const iges_curveHandle& second,
                  ZEMOIGES_detail::WitnessedDimension& record)
{
    Access::witnesses(record, iges_newWitnessLineRecord(first), iges_newWitnessLineRecord(second));
}

/// The diameter and the radius dimension: the arc centre, the note and two leaders.
template <class Record, class Dimension>
void convertArcDim(const Dimension& dimension, const iges_entityHandle& firstLeader,
                   const iges_entityHandle& secondLeader, Record& record)
{
    record = makeRecord<Record>(dePart(dimension, Dimension::kType), dimension.X(), dimension.Y(),
                                nullptr, nullptr, nullptr);
    putNoteAndLeaders(dimension, firstLeader, secondLeader, record);
    attachColourAndTransform(dimension, record);
}

} // namespace

void iges_convertAngularDim(iges_angulardim_202Handle dimension,
                            ZEMOIGES_AngularDimensionEnt& record)
{
    if (!dimension.IsValid())
        return;
    record = makeRecord<ZEMOIGES_AngularDimensionEnt>(
        dePart(*dimension, iges_angulardim_202::kType), dimension->X(), dimension->Y(),
        dimension->Radius(), nullptr, nullptr, nullptr, nullptr, nullptr);
    putNoteAndLeaders(*dimension, dimension->firstLeader(), dimension->secondLeader(), record);
    putWitnesses(dimension->firstWitness(), dimension->secondWitness(), record);
    attachColourAndTransform(*dimension, record);
}

void iges_convertCurveDim(int, iges_scan& scan, iges_curvedim_204Handle dimension,
                          ZEMOIGES_CurveDimensionEnt& record)
{
    if (!dimension.IsValid())
        return;
    const CurveText firstCurve(scan, dimension->getFirstCurve());
    const CurveText secondCurve(scan, dimension->getSecondCurve());
    record = makeRecord<ZEMOIGES_CurveDimensionEnt>(
        dePart(*dimension, iges_curvedim_204::kType), firstCurve.get(), secondCurve.get(),
        nullptr, nullptr, nullptr, nullptr, nullptr);
    putNoteAndLeaders(*dimension, dimension->firstLeader(), dimension->secondLeader(), record);
    putWitnesses(dimension->firstWitness(), dimension->secondWitness(), record);
    attachColourAndTransform(*dimension, record);
}

void iges_convertDiameterDim(iges_diameterdim_206Handle dimension,
                             ZEMOIGES_DiameterDimensionEnt& record)
{
    if (dimension.IsValid())
        convertArcDim(*dimension, dimension->firstLeader(), dimension->secondLeader(), record);
}

void iges_convertLinearDim(iges_lineardim_216Handle dimension,
                           ZEMOIGES_LinearDimensionEnt& record)
{
    if (!dimension.IsValid())
        return;
    record = makeRecord<ZEMOIGES_LinearDimensionEnt>(
        dePart(*dimension, iges_lineardim_216::kType), nullptr, nullptr, nullptr, nullptr,
        nullptr);
    putNoteAndLeaders(*dimension, dimension->firstLeader(), dimension->secondLeader(), record);
    putWitnesses(dimension->firstWitness(), dimension->secondWitness(), record);
    attachColourAndTransform(*dimension, record);
}

void iges_convertOrdinateDim(iges_oordinatedim_218Handle dimension,
                             ZEMOIGES_OrdinateDimensionEnt& record)
{
    if (!dimension.IsValid())
        return;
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
    Access::note(record, iges_newGeneralNoteRecord(dimension->getGenNote()));
    Access::leader(record, std::move(leader));
    Access::witness(record, std::move(witness));
    attachColourAndTransform(*dimension, record);
}

void iges_convertPointDim(int, iges_scan& scan, iges_pointdim_220Handle dimension,
                          ZEMOIGES_PointDimensionEnt& record)
{
    if (!dimension.IsValid())
        return;
    const CurveText curve(scan, dimension->getCurve());
    record = makeRecord<ZEMOIGES_PointDimensionEnt>(dePart(*dimension, iges_pointdim_220::kType),
                                                    nullptr, nullptr, curve.get());
    Access::note(record, iges_newGeneralNoteRecord(dimension->getGenNote()));
    Access::leader(record, iges_newLeaderRecord(asLeader(dimension->getLeader())));
    attachColourAndTransform(*dimension, record);
}

void iges_convertRadiusDim(iges_radiusdim_222Handle dimension,
                           ZEMOIGES_RadiusDimensionEnt& record)
{
    if (dimension.IsValid())
        convertArcDim(*dimension, dimension->getFirstLeader(), dimension->getSecondLeader(),
                      record);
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

/// A converter that does not need the entry number and the scan.
template <class Handle, class Record, void (*Convert)(Handle, Record&)>
void withoutEntry(int, iges_scan&, Handle annotation, Record& record)
{
    Convert(annotation, record);
}

/// True while the host's callback `*Callback` is registered.
template <class Record, bool (**Callback)(Record&)>
bool callbackWanted()
{
    return *Callback != nullptr;
}

/// Fills a record with `Convert` from the annotation as the handle of class Entity and hands it
/// to the host's callback `*Callback`.
template <class Entity, class Handle, class Record, bool (**Callback)(Record&),
          void (*Convert)(int, iges_scan&, Handle, Record&)>
void sendAnnotation(iges_entity& entity, int DE, iges_scan& scan)
{
    sendRecord(*Callback, [&](Record& record) {
        Convert(DE, scan, handleOf<Handle, Entity>(entity), record);
    });
}

/// The registry row of annotation class Entity, sent to the host's callback `*Callback`.
template <class Entity, class Handle, class Record, bool (**Callback)(Record&),
          void (*Convert)(int, iges_scan&, Handle, Record&)>
iges_entityRegistration annotationRow(const char* className)
{
    return iges_entityRegistration(
        iges_entityType::of<Entity>(Entity::kType, className)
            .annotation(callbackWanted<Record, Callback>,
                        sendAnnotation<Entity, Handle, Record, Callback, Convert>));
}

/// The row of a class whose converter takes the handle and the record only.
template <class Entity, class Handle, class Record, bool (**Callback)(Record&),
          void (*Convert)(Handle, Record&)>
iges_entityRegistration annotationRow(const char* className)
{
    return annotationRow<Entity, Handle, Record, Callback, withoutEntry<Handle, Record, Convert>>(
        className);
}

const iges_entityRegistration kRows[] = {
    annotationRow<iges_angulardim_202, iges_angulardim_202Handle, ZEMOIGES_AngularDimensionEnt,
                  &Callbacks::igesAngularDimensionEnt, iges_convertAngularDim>(
        "iges_angulardim_202"),
    annotationRow<iges_curvedim_204, iges_curvedim_204Handle, ZEMOIGES_CurveDimensionEnt,
                  &Callbacks::igesCurveDimensionEnt, iges_convertCurveDim>("iges_curvedim_204"),
    annotationRow<iges_diameterdim_206, iges_diameterdim_206Handle, ZEMOIGES_DiameterDimensionEnt,
                  &Callbacks::igesDiameterDimensionEnt, iges_convertDiameterDim>(
        "iges_diameterdim_206"),
    annotationRow<iges_generalnote_212, iges_generalnote_212Handle, ZEMOIGES_GeneralNoteEnt,
                  &Callbacks::igesGeneralNoteEnt, iges_convertGeneralNote>(
        "iges_generalnote_212"),
    annotationRow<iges_leader_214, iges_leader_214Handle, ZEMOIGES_LeaderEnt,
                  &Callbacks::igesLeaderCallBack, iges_convertLeader>("iges_leader_214"),
    annotationRow<iges_lineardim_216, iges_lineardim_216Handle, ZEMOIGES_LinearDimensionEnt,
                  &Callbacks::igesLinearDimensionEnt, iges_convertLinearDim>(
        "iges_lineardim_216"),
    annotationRow<iges_oordinatedim_218, iges_oordinatedim_218Handle,
                  ZEMOIGES_OrdinateDimensionEnt, &Callbacks::igesOrdinateDimensionEnt,
                  iges_convertOrdinateDim>("iges_oordinatedim_218"),
    annotationRow<iges_pointdim_220, iges_pointdim_220Handle, ZEMOIGES_PointDimensionEnt,
                  &Callbacks::igesPointDimensionEnt, iges_convertPointDim>("iges_pointdim_220"),
    annotationRow<iges_radiusdim_222, iges_radiusdim_222Handle, ZEMOIGES_RadiusDimensionEnt,
                  &Callbacks::igesRadiusDimensionEnt, iges_convertRadiusDim>(
        "iges_radiusdim_222"),
};

} // namespace
