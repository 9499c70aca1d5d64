/*
 * Announces the start and end of IGES conversion, file reading and entity reading on the shared
 * event bus, and renders the end events as text. Each static Fire gathers its data and passes it
 * to one template that builds the event and sends it. The descriptions read the header or scan
 * list held by the event, plus global IGES options, so those must still hold the right values when
 * the text is produced.
 */
#include "IGES_TaskEvents.h"

#include <cstdio>
#include <string>
#include <utility>

#include "IGES_DocumentTag.h"
#include "iges_file_info.h"
#include "iges_options.h"

namespace {

// Perfect forwarding lets one helper serve events with different constructor arguments. The event
// is a local object, so it is destroyed when this function returns.
template <class Event, class... Args>
void send(Args&&... args)
{
    Event event(std::forward<Args>(args)...);
    ZEMOEventBus::GetEventBus().Send(event);
}

std::string maxCoordinateText(double value)
{
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, "%.6f", value);
    // Fixed notation is kept up to 20 characters: 1e12 gives 20 and stays "1000000000000.000000",
    // while 1e13 gives 21 and becomes "1e+13". A negative n means formatting failed, which also
    // falls back to %g.
    if (n > 20 || n < 0)
        std::snprintf(buffer, 128, "%g", value);
    return buffer;
}

} // namespace

void ZEMOStartIgesConversionTaskEvt::Fire()
{
    send<ZEMOStartIgesConversionTaskEvt>();
}

ZEMOEndIgesConversionTaskEvt::ZEMOEndIgesConversionTaskEvt(const ZEMOConvertedEntitiesInfo& info, ZEMIResult result)
    : ZEMOEndConversionTaskEvent(info, result)
{
}

void ZEMOEndIgesConversionTaskEvt::Fire(IGES_DocumentTag* document, ZEMIResult result)
{
    ZEMOConvertedEntitiesInfo info;
    // A null document is accepted and reports zero assemblies. The other totals come from global
    // counters, so they must be final before this call.
    info.assemblies = document != nullptr ? document->getAssemblyCount() : 0;
    info.solids = iges_options::iw_cmsbo;
    info.faces = iges_options::iw_cface;
    info.curves = iges_options::iw_ccurve;
    info.points = iges_options::iw_cpt;
    send<ZEMOEndIgesConversionTaskEvt>(info, result);
}

void ZEMOEndIgesConversionTaskEvt::GetFormattedDescription(ZEMOOutputStream* stream) const
{
    ZEMOEndConversionTaskEvent::GetFormattedDescription(stream);
}

void ZEMOStartIgesReadFileTaskEvt::Fire()
{
    send<ZEMOStartIgesReadFileTaskEvt>();
}

ZEMOEndIgesReadFileTaskEvt::ZEMOEndIgesReadFileTaskEvt(IGES_FILE_INFO* header, ZEMIResult result)
    : ZEMOEndReadFileTaskEvent(result), m_header(header)
{
}

ZEMOEndIgesReadFileTaskEvt::~ZEMOEndIgesReadFileTaskEvt()
{
    // The header is not owned: only the pointer is cleared, and whoever supplied it must keep it
    // alive while the event is in use.
    m_header = nullptr;
}

void ZEMOEndIgesReadFileTaskEvt::Fire(IGES_FILE_INFO* header, ZEMIResult result)
{
    send<ZEMOEndIgesReadFileTaskEvt>(header, result);
}

void ZEMOEndIgesReadFileTaskEvt::GetFormattedDescription(ZEMOOutputStream* stream) const
{
    // Without a header nothing is written, not even the banner.
    if (!m_header)
        return;
    const IGES_FILE_INFO& h = *m_header;
    ZEMOStreamFormatter out(stream);
    const auto& endl = ZEMOStreamFormatter::endl;
    out << "----------------------------File Header Information-----------------------------" << endl;
    out << "Sending Product ID     :  " << h.sender_product_id << endl;
    out << "File Name              :  " << h.file_name << endl;
    out << "Sending System ID      :  " << h.native_system_id << endl;
    out << "Preprocessor Version   :  " << h.preprocessor_version << endl;
    out << "Model Scale            :  " << h.model_scale << endl;
    out << "Units ID               :  " << h.unit_flag << endl;
    out << "Units                  :  " << h.unit_name << endl;
    out << "Date+Time of Creation  :  " << h.file_date << endl;
    out << "Minimum Resolution\t    :  " << h.min_resolution << endl;
    out << "Maximum Coordinate     :  " << maxCoordinateText(h.max_coordinate) << endl;
    out << "Author                 :  " << h.author << endl;
    out << "Author's Organization  :  " << h.organization << endl;
    out << "Specifications Version :  " << h.version_flag << endl;
    out << "Receiving System ID    :  " << h.receiver_product_id << endl;
    out << "Line Weight            :  " << h.line_weight_grades << endl;
    out << "Line Width             :  " << h.max_line_width << endl;
}

void ZEMOStartIgesReadEntitiesTaskEvt::Fire()
{
    send<ZEMOStartIgesReadEntitiesTaskEvt>();
}

ZEMOEndIgesReadEntitiesTaskEvt::ZEMOEndIgesReadEntitiesTaskEvt(const iges_scan_infoHandle& info, ZEMIResult result)
    : ZEMOEndReadEntitiesTaskEvent(result), m_info(info)
{
}

void ZEMOEndIgesReadEntitiesTaskEvt::Fire(const iges_scan_infoHandle& info, ZEMIResult result)
{
    send<ZEMOEndIgesReadEntitiesTaskEvt>(info, result);
}

void ZEMOEndIgesReadEntitiesTaskEvt::GetFormattedDescription(ZEMOOutputStream* stream) const
{
    if (!m_info.IsValid())
        return;
    ZEMOStreamFormatter out(stream);
    out << "-------------------------------File Scan Summary--------------------------------"
        << ZEMOStreamFormatter::endl;

    const char* gap = "    ";
    // Names the last column after the mask mode in force when the text is formatted, not when the
    // scan ran.
    const char* mask = iges_options::get_ir_mask_inclusive() != 0 ? "Mask-In" : "Mask-Ex";
    char line[1024];
    std::snprintf(line, sizeof line, "\nEntity %sNo.Entity Type%s%sCount%sSupport%sRoots%sHidden%s%s\n", gap, gap,
                  gap, gap, gap, gap, gap, mask);
    out << line << ZEMOStreamFormatter::endl;

    // The held handle is itself the first entry; the walk ends at the first invalid handle.
    for (iges_scan_infoHandle entry = m_info; entry.IsValid(); entry = entry->next_info()) {
        bool supported = entry->supported();
        // Both support texts are 13 characters long, which keeps the later columns aligned
        // although %-s sets no width. Names over 30 characters are not cut and push their row to
        // the right.
        std::snprintf(line, sizeof line, "%-5d%-30s%-5d%-s%5d%10d%8d", entry->iges_id(), entry->name(),
                      entry->count(), supported ? "    Supported" : "Not Supported", entry->roots(),
                      entry->hidden(), entry->masked());
        out << line << ZEMOStreamFormatter::endl;
        // Formatting also updates this global total, by one for each unsupported list entry
        // whatever its count(): an entry with count 12 adds 1.
        if (!supported)
            iges_options::set_ir_unsupported_entcount(iges_options::get_ir_unsupported_entcount() + 1);
    }
}
