/*
 * Copies the translator's global settings, hooks and counters into a Saved record and later writes
 * them back. capture() overwrites the previous snapshot; restore() first withdraws aborts and
 * empties caches, then brings the option document back into shape, then the pointers into it, and
 * then writes the plain values and hooks. Saved lists are matched to the globals by position,
 * through the address tables near the top, so both directions have to walk the same table.
 * restore() relies on an earlier capture(), as it indexes the saved paths and observers without
 * checking their size. The listener keeps two snapshots, one nested in the other.
 */
#include "process_state.h"

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "IGES_Def.h"
#include "IGES_DocumentTag.h"
#include "IGES_LoopTag.h"
#include "IGES_ObserverUtil.h"
#include "IGES_OptionDoc.h"
#include "IGES_ShellTag.h"
#include "IGES_System.h"
#include "MessageHandler.h"
#include "ZEMODocument.h"
#include "ZEMOIgesAttribImporter.h"
#include "ZEMOOption.h"
#include "ZEMOUtlControlPanel.h"
#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "iges_options.h"
#include "iges_pcurvetag.h"
#include "iges_statistics.h"

#include <cstring>
#include <string>
#include <vector>

namespace kiges_test {

namespace {

// Plain values, saved and written back member by member.
template <class T>
struct Members {
    // Addresses of globals, not owned. values[i] belongs to places[i], so the list must stay
    // unchanged between capture() and restore().
    std::vector<T*> places;
    std::vector<T> values;

    void capture()
    {
        // One snapshot object serves many tests. Without the clear, values would grow with each
        // capture and restore() would keep writing back the values of the first one.
        values.clear();
        for (T* place : places)
            values.push_back(*place);
    }
    void restore() const
    {
        // The second bound matters before the first capture: values is still empty then, and
        // nothing is written.
        for (std::size_t i = 0; i < places.size() && i < values.size(); ++i)
            *places[i] = values[i];
    }
};

// A text the option store allocates with new[] (null when unset).
struct HeapText {
    // Holds the address of the option's pointer, not the text itself, so it follows the option
    // when a test replaces the buffer.
    explicit HeapText(char** where) : place(where) {}
    char** place;
    bool present = false;
    std::string text;

    void capture()
    {
        // A null pointer and an empty text both give an empty string here; the flag is what tells
        // them apart on restore.
        present = *place != nullptr;
        text = present ? *place : "";
    }
    void restore() const
    {
        // Nothing to do when both are null, or both are set to equal texts; the present buffer
        // then stays where it is. With null saved and "abc" set now, the test fails, the buffer is
        // freed and the option ends null.
        if (present == (*place != nullptr) && (!present || text == *place))
            return;
        // Deleting null has no effect, so this also serves an option that was set at capture and
        // is null now. The pointer is nulled before the allocation, so a throwing new leaves no
        // dangling address behind.
        delete[] *place;
        *place = nullptr;
        if (present) {
            *place = new char[text.size() + 1];
            // The extra byte is the terminating zero, which size() does not count.
            std::memcpy(*place, text.c_str(), text.size() + 1);
        }
    }
};

// Builds the address list for Saved::ints. The second, empty initialiser is the value list, which
// capture() fills; an int option takes part in save and restore by having its address here.
Members<int> optionStoreInts()
{
    return {{
        &iges_options::ir_read_TrimSurf, &iges_options::ir_read_MSBO, &iges_options::ir_read_FreeSurf,
        &iges_options::ir_read_FreeCrv, &iges_options::ir_read_Wires, &iges_options::ir_read_HiddenEnt,
        &iges_options::ir_read_GroupEnt, &iges_options::ir_read_Subfig, &iges_options::ir_read_FreePoint,
        &iges_options::ir_read_Dimension, &iges_options::ir_read_FreeText, &iges_options::ir_treat_GroupEntAsSubfig,
        &iges_options::ir_copious_to_many, &iges_options::ir_copious_to_str, &iges_options::ir_TrimCrv_Pref,
        &iges_options::ir_mask_inclusive, &iges_options::ir_scale_to_mm, &iges_options::ir_attrib_transfer,
        &iges_options::ir_read_for_AutoCAD, &iges_options::ir_heal, &iges_options::ir_unit_id,
        &iges_options::iw_EndLineChar_Len, &iges_options::iw_TrimCrv_Pref, &iges_options::iw_TrimSurf_as_NURBs,
        &iges_options::iw_wire_as_copious, &iges_options::iw_write_for_AutoCAD, &iges_options::iw_write_for_JAMA,
        &iges_options::iw_write_for_SolidWorks, &iges_options::iw_write_MSBOs, &iges_options::iw_write_GlobalSection,
        &iges_options::iw_write_FreePoint, &iges_options::iw_Solid_as_Faces, &iges_options::iw_Solid_as_Solid,
        &iges_options::iw_Solid_as_Wires, &iges_options::iw_Sheet_as_144, &iges_options::iw_Sheet_as_143,
        &iges_options::iw_Surf_as_NURBs, &iges_options::iw_Curve_as_NURBs, &iges_options::iw_MSBO_param,
        &iges_options::iw_attrib_transfer, &iges_options::iw_write_unit, &iges_options::ir_total_entcount,
        &iges_options::ir_unsupported_entcount, &iges_options::ir_eol_char_length, &iges_options::iw_nface,
        &iges_options::iw_cface, &iges_options::iw_nmsbo, &iges_options::iw_cmsbo, &iges_options::iw_ncurve,
        &iges_options::iw_ccurve, &iges_options::iw_npt, &iges_options::iw_cpt,
    }, {}};
}

// Where IGES_OptionDoc keeps the host options it registered. They are saved by path, so that
// they point into the option document as it is after a restore, even one that rebuilt it.
Hb_Option** const kOptionDocPointers[] = {
    &IGES_OptionDoc::AutoCADFlavor, &IGES_OptionDoc::SolidWorksFlavor, &IGES_OptionDoc::JAMAFlavor,
    &IGES_OptionDoc::WriteSetNewUnit, &IGES_OptionDoc::OverrideFaceColorWithBodyColor,
    &IGES_OptionDoc::IgnoreInvalidfaces, &IGES_OptionDoc::LoopCorrection, &IGES_OptionDoc::WriteProcessor,
    &IGES_OptionDoc::ReadProcessor, &IGES_OptionDoc::WriteTolInMm, &IGES_OptionDoc::DefaultWriteScaleFactor,
    &IGES_OptionDoc::FixCurveDegeneracy, &IGES_OptionDoc::TransferLayer,
};

// The observer objects are copied whole, in this order, and assigned back by the same index.
Hb_ObsWraper* const kObservers[] = {
    &IGES_OptionDoc::ImportCurvePhase, &IGES_OptionDoc::ImportPhase, &IGES_OptionDoc::ImportPCurvePhase,
    &IGES_OptionDoc::ImportSurfacePhase, &IGES_OptionDoc::ReadPhase, &IGES_OptionDoc::ImportAttribPhase,
    &IGES_OptionDoc::WritePhase, &IGES_ObserverUtil::IgesReadPhase, &IGES_ObserverUtil::IgesFacesTranslationPhase,
    &IGES_ObserverUtil::IgesEdgesTranslationPhase, &IGES_ObserverUtil::IgesVerticesTranslationPhase,
    &IGES_ObserverUtil::IgesFaceEdgeVerticesTranslationPhase, &IGES_ObserverUtil::IgesEdgeVerticesTranslationPhase,
    &IGES_ObserverUtil::IgesWritePhase,
};

// Whether the client abort was seen, asked without consulting the client's callback.
bool clientAbortSeen()
{
    // The client's callback is taken out for the length of the query and put back before
    // returning, so the caller finds the registration unchanged.
    int (*const callback)() = iges_get_callback_function();
    iges_set_callback_function(nullptr);
    const bool seen = iges_isAborted();
    iges_set_callback_function(callback);
    return seen;
}

} // namespace

// Handlers, hooks and callbacks are held as plain pointers that the snapshot does not own: what
// they point to has to live until the last restore. The option document, observers, engine and
// statistics are held as objects.
struct ProcessState::Saved {
    // Host option document: every option, in registration order, with its value.
    std::vector<ZEMOOption> options;
    // Entry i belongs to kOptionDocPointers[i].
    std::vector<std::string> optionDocPaths; // "" for a null pointer
    std::vector<Hb_ObsWraper> observers;
    IGES_OptionDoc::Date igesDate = 0;
    IGES_OptionDoc::ExportSheetType igesSheet = IGES_OptionDoc::TrimmedSurface;
    Members<bool> flags{{&IGES_OptionDoc::TransferAttributeFromIges, &IGES_OptionDoc::TransferAttributeToIges,
                         &IGES_OptionDoc::WritePlanarSheetAsBoundedPlane, &IGES_OptionDoc::CheckReadTrmCrvData,
                         &IGES_OptionDoc::OptimiseAssembly, &iges_options::ir_strings_are_locale,
                         &iges_options::iw_strings_are_locale, &IGES_LoopTag::reject2D_or_3D_curves,
                         &IGES_PCurveTag::pcurveFlipDownNormal},
                        {}};

    // Option store.
    Members<int> ints = optionStoreInts();
    Members<long> longs{{&iges_options::n_entities_processed, &iges_options::n_root_entities_hidden,
                         &iges_options::n_root_entities_nongeom, &iges_options::ir_no_lines,
                         &iges_options::ir_no_lines_scanned},
                        {}};
    Members<double> doubles{{&iges_options::ir_user_scale, &iges_options::ir_read_UnboundPlnBnd,
                             &iges_options::iw_tol_in_mm, &IGES_Def::tolerance, &IGES_Def::geomtolerance,
                             &IGES_Def::surftolerance, &IGES_Def::sending_system_version, &Hb_Def::FuzzReal,
                             &Hb_Def::FuzzPos, &Hb_Def::FuzzKnot, &Hb_Def::FuzzSnap},
                            {}};
    std::string irProcessor, iwProcessor;
    HeapText startSection{&iges_options::ir_start_section_str};
    HeapText tempPath{&iges_options::temp_path_name};

    // Values of a translation.
    IGES_Def::IGES_UNIT unit = IGES_Def::UNIT_MILLIMETRE;
    IGES_Def::STATUS status = IGES_Def::STATUS_IDLE;
    IGES_Def::SENDING_SYSTEM sending = IGES_Def::SENDING_UNKNOWN;
    IGES_Def::RECEIVING_SYSTEM receiving = IGES_Def::RECEIVING_NONE;
    int readPhaseCount = 0, writePhaseCount = 0;

    // The engine (start count, log sink), the host's hooks and the abort controls.
    IGES_System engine;
    MessageHandler* messageHandler = nullptr;
    ZEMOUtlControlPanel::UnitCallback unitCallback = nullptr;
    ZEMOArchitectureFunction architecture = nullptr, architectureBackup = nullptr;
    iges_statistics statistics;
    bool (*sharedAbort)() = nullptr;
    kiges_ProgressEnm progress = kiges_ProgressIdle;
    kiges_Mesg_Mngr* sharedMessages = nullptr;
    int (*clientAbort)() = nullptr;
    // Decides whether restore() may reset the abort: one already seen at capture is left alone.
    bool clientAborted = false;
    // Records just whether there were reports, not the reports themselves.
    bool assertionsReported = false;
};

ProcessState::ProcessState() : m_saved(new Saved) {}
// Defaulted here, where Saved is complete; the header merely declares Saved, and unique_ptr needs
// the full type to delete it.
ProcessState::~ProcessState() = default;

// Refills the same Saved object, which is why the lists filled with push_back are cleared first.
void ProcessState::capture()
{
    Saved& s = *m_saved;
    // The order of fetchOptions() is part of what is saved: restore() compares and assigns options
    // by position.
    s.options.clear();
    for (const Hb_Option* option : Hb_OptionDoc::fetchOptions(nullptr))
        s.options.push_back(*option);
    // GetName() gives the path that restore() hands to fetchOption(). The address itself would be
    // of no use once the document has been rebuilt.
    s.optionDocPaths.clear();
    for (Hb_Option* const* place : kOptionDocPointers)
        s.optionDocPaths.push_back(*place != nullptr ? (*place)->GetName() : std::string());
    s.observers.clear();
    for (const Hb_ObsWraper* observer : kObservers)
        s.observers.push_back(*observer);
    s.igesDate = IGES_OptionDoc::IgesDate;
    s.igesSheet = IGES_OptionDoc::IgesSheet;
    s.flags.capture();

    s.ints.capture();
    s.longs.capture();
    s.doubles.capture();
    s.irProcessor = iges_options::ir_processor;
    s.iwProcessor = iges_options::iw_processor;
    s.startSection.capture();
    s.tempPath.capture();

    s.unit = IGES_Def::unit_id;
    s.status = IGES_Def::current_status;
    s.sending = IGES_Def::sending_system_id;
    s.receiving = IGES_Def::receiving_sysytem_id;
    s.readPhaseCount = IGES_ObserverUtil::readPhaseCount;
    s.writePhaseCount = IGES_ObserverUtil::writePhaseCount;

    s.engine = IGES_System::Instance;
    s.messageHandler = KrTransMessageHandler::GetInstance();
    s.unitCallback = ZEMOUtlControlPanel::readUnitCallback;
    s.architecture = ZEMOArchitecture_fct;
    s.architectureBackup = ZEMOArchitecture_fctBackup;
    s.statistics = iges_process_statistics;
    s.sharedAbort = kiges_Shared::m_AbortCallback;
    s.progress = kiges_Shared::m_ProgressStatus;
    s.sharedMessages = kiges_Shared::m_pMesgMngr;
    s.clientAbort = iges_get_callback_function();
    s.clientAborted = clientAbortSeen();
    s.assertionsReported = !Hb_ErrMgr::assertionReports().empty();
}

void ProcessState::restore() const
{
    const Saved& s = *m_saved;

    // No abort asked; then the caches a fresh process starts without are emptied, before the
    // settings come back, as they hold tags whose release may still look at them.
    Hb_ErrMgr::setAbortRequested(false);
    Hb_ErrMgr::requestAbortAfterPolls(-1);
    // Resets an abort that arrived after the capture: saved false and seen now gives a reset,
    // saved true gives none. A callback the test left registered is not asked, as
    // clientAbortSeen() takes it out first.
    if (!s.clientAborted && clientAbortSeen())
        iges_testing_resetAbort();
    iges_set_callback_function(s.clientAbort);
    IGES_DocumentTag::cleanAssemblyMaps();
    IGES_ShellTag::clearSharingMaps();
    ZEMOIgesAttribImporter::clearColorCache();
    if (!s.assertionsReported)
        Hb_ErrMgr::clearAssertionReports();

    // Host option document: values written back in place while the same options are
    // registered; rebuilt in the saved order when a test added or cleared options.
    const ZEMODynamicArray<Hb_Option*> current = Hb_OptionDoc::fetchOptions(nullptr);
    // The count is compared first, which keeps the index into s.options in range. Saved A, B
    // against A, B, C differs by count; against B, A it differs at i = 0. Either case leads to a
    // rebuild.
    bool same = current.Count() == static_cast<int>(s.options.size());
    for (int i = 0; same && i < current.Count(); ++i)
        same = current[i]->GetName() == s.options[static_cast<std::size_t>(i)].GetName();
    if (!same) {
        // The rebuild registers names alone, in saved order; the values follow in the loop below,
        // which runs in both cases.
        Hb_OptionDoc::clear();
        for (const ZEMOOption& option : s.options)
            Hb_OptionDoc::addOption(option.GetName().c_str());
    }
    // Fetched again because the pointers in current may belong to options the rebuild has cleared.
    // From here on position i means the same option in both lists.
    const ZEMODynamicArray<Hb_Option*> options = Hb_OptionDoc::fetchOptions(nullptr);
    // Assigning through the reference changes the option in place, so its address stays the same
    // for whoever holds a pointer to it.
    for (int i = 0; i < options.Count(); ++i)
        static_cast<ZEMOOption&>(*options[i]) = s.options[static_cast<std::size_t>(i)];
    // Has to come after the rebuild, so that each path is looked up among the options now
    // registered; an empty path gives null again.
    for (std::size_t i = 0; i < std::size(kOptionDocPointers); ++i) {
        const std::string& path = s.optionDocPaths[i];
        *kOptionDocPointers[i] = path.empty() ? nullptr : Hb_OptionDoc::fetchOption(path.c_str());
    }
    for (std::size_t i = 0; i < std::size(kObservers); ++i)
        *kObservers[i] = s.observers[i];
    IGES_OptionDoc::IgesDate = s.igesDate;
    IGES_OptionDoc::IgesSheet = s.igesSheet;
    s.flags.restore();

    s.ints.restore();
    s.longs.restore();
    s.doubles.restore();
    iges_options::set_ir_processor(s.irProcessor.c_str());
    iges_options::set_iw_processor(s.iwProcessor.c_str());
    // These two free and reallocate their buffer just when the text differs from the saved one.
    s.startSection.restore();
    s.tempPath.restore();

    IGES_Def::unit_id = s.unit;
    IGES_Def::current_status = s.status;
    IGES_Def::sending_system_id = s.sending;
    IGES_Def::receiving_sysytem_id = s.receiving;
    IGES_ObserverUtil::readPhaseCount = s.readPhaseCount;
    IGES_ObserverUtil::writePhaseCount = s.writePhaseCount;

    // Assigned as a whole object, so the start count and the log sink go back together.
    IGES_System::Instance = s.engine;
    KrTransMessageHandler::SetInstance(s.messageHandler);
    ZEMOUtlControlPanel::readUnitCallback = s.unitCallback;
    ZEMOArchitecture_fct = s.architecture;
    ZEMOArchitecture_fctBackup = s.architectureBackup;
    iges_process_statistics = s.statistics;
    kiges_Shared::m_AbortCallback = s.sharedAbort;
    kiges_Shared::m_ProgressStatus = s.progress;
    kiges_Shared::m_pMesgMngr = s.sharedMessages;
}

// GoogleTest reports the suite's start before SetUpTestSuite runs, and a test's start after it.
// Settings made in SetUpTestSuite are therefore part of the m_test snapshot and survive from test
// to test, until m_suite undoes them at the suite's end.
void ProcessStateGuard::OnTestSuiteStart(const ::testing::TestSuite&) { m_suite.capture(); }
void ProcessStateGuard::OnTestSuiteEnd(const ::testing::TestSuite&) { m_suite.restore(); }
// m_test is overwritten at each test's start, which works because tests run one after the other
// and each ends before the next begins.
void ProcessStateGuard::OnTestStart(const ::testing::TestInfo&) { m_test.capture(); }
void ProcessStateGuard::OnTestEnd(const ::testing::TestInfo&) { m_test.restore(); }

} // namespace kiges_test
