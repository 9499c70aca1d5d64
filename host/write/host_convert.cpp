/*
 * Converts a file by hooking the write into the read: the driver's AfterWalks override runs the
 * write driver on the document just read. The report is filled from two sides, the write answer
 * and counters inside the hook, the read results after Read returns.
 */
#include "host_convert.h"

#include "ZEMOConverter.h"
#include "ZEMODocument.h"
#include "ZEMOHostWriteDriver.h"
#include "ZEMOReadDriver.h"
#include "iges_options.h"

#include <algorithm>

namespace {

/// The read driver, writing the document it read before it lets it go.
class ConvertDriver : public ZEMOReadDriver {
public:
    ConvertDriver(const std::string& out, const ZEMOOptions& user, kiges_ConvertReport& report)
        : m_out(out), m_user(user), m_report(report)
    {
    }

protected:
    void AfterWalks(ZEMODocument& document, ZEMOReadReport&) override
    {
        ZEMOConverter* converter = document.GetTranslationContext();
        ZEMODocumentFactory* factory = converter ? converter->GetDocumentFactory() : nullptr;
        // Without a factory the report keeps its defaults: written stays 0x1000001 and the
        // counters stay 0.
        if (!factory)
            return;
        // The read driver registers the translator's documents under this type.
        m_report.written = ZEMOHostWrite(*factory, "Iges", document, m_out.c_str(), m_user);
        // Copied by value whatever the write answered, so later changes to these globals do not
        // reach the report.
        const int counters[8] = {iges_options::iw_nmsbo, iges_options::iw_cmsbo, iges_options::iw_nface,
                                 iges_options::iw_cface, iges_options::iw_ncurve, iges_options::iw_ccurve,
                                 iges_options::iw_npt, iges_options::iw_cpt};
        std::copy(counters, counters + 8, m_report.counters);
    }

private:
    std::string m_out;
    // Both references must outlive the driver; kiges_hostConvert declares its report before the
    // driver for this.
    const ZEMOOptions& m_user;
    kiges_ConvertReport& m_report;
};

} // namespace

kiges_ConvertReport kiges_hostConvert(const std::string& in, const std::string& out, const ZEMOOptions& user,
                                      const std::function<std::string()>& translatorSettings)
{
    kiges_ConvertReport report;
    ConvertDriver driver(out, user, report);
    ZEMOReadSettings settings;
    settings.afterOptions = translatorSettings;
    const ZEMOReadReport read = driver.Read(in, settings);
    // This covers the read alone; whether the output was saved is told by written.
    report.read = read.status != ZEMOReadReport::Failed;
    report.error = read.error;
    report.bodies = static_cast<int>(read.bodies.size());
    return report;
}
