// Task events that tell the host when reading the header, scanning the entities and a
// conversion start and end. Each Fire builds the event, sends it on the host's event bus and
// destroys it.
#pragma once

#include "ZEMOEvent.h"
#include "iges_scan_info.h"

struct IGES_FILE_INFO;
class IGES_DocumentTag;

/// Start of a conversion; nothing in the library sends it (exported for the host).
class ZEMOStartIgesConversionTaskEvt : public ZEMOStartConversionTaskEvent {
public:
    static void Fire();
};

/// End of a conversion, with the numbers of assemblies of the document and of the solids,
/// faces, curves and points written (the option store's write counters).
class ZEMOEndIgesConversionTaskEvt : public ZEMOEndConversionTaskEvent {
public:
    ZEMOEndIgesConversionTaskEvt(const ZEMOConvertedEntitiesInfo& info, ZEMIResult result);
    /// `document` may be null, which counts no assembly.
    static void Fire(IGES_DocumentTag* document, ZEMIResult result);
    /// The base's description.
    void GetFormattedDescription(ZEMOOutputStream* stream) const override;
};

class ZEMOStartIgesReadFileTaskEvt : public ZEMOStartReadFileTaskEvent {
public:
    static void Fire();
};

/// End of reading the header; refers to the caller's header record without copying it.
class ZEMOEndIgesReadFileTaskEvt : public ZEMOEndReadFileTaskEvent {
public:
    ZEMOEndIgesReadFileTaskEvt(IGES_FILE_INFO* header, ZEMIResult result);
    ~ZEMOEndIgesReadFileTaskEvt() override;
    static void Fire(IGES_FILE_INFO* header, ZEMIResult result);

    const IGES_FILE_INFO* header() const { return m_header; }
    /// The file header report, one labelled line per header field.
    void GetFormattedDescription(ZEMOOutputStream* stream) const override;

private:
    IGES_FILE_INFO* m_header;
};

class ZEMOStartIgesReadEntitiesTaskEvt : public ZEMOStartReadEntitiesTaskEvent {
public:
    static void Fire();
};

/// End of the entity scan; keeps its own handle on the scan's list of entity types.
class ZEMOEndIgesReadEntitiesTaskEvt : public ZEMOEndReadEntitiesTaskEvent {
public:
    ZEMOEndIgesReadEntitiesTaskEvt(const iges_scan_infoHandle& info, ZEMIResult result);
    static void Fire(const iges_scan_infoHandle& info, ZEMIResult result);

    const iges_scan_infoHandle& info() const { return m_info; }
    /// The scan summary table; nothing for an empty list. Every unsupported type listed adds 1
    /// to the option store's unsupported-entity count, each time the description is made.
    void GetFormattedDescription(ZEMOOutputStream* stream) const override;

private:
    iges_scan_infoHandle m_info;
};
