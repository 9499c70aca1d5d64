// The IGES document the host holds for one translation: a reader or a writer.
//
// The host gets a document from the factories of IGES_Loader.h and owns it through its
// reference count. A document owns the Global-section record of its file once a load has
// read one.
#pragma once

#include "ZEMODocument.h"
#include "iges_entityHandle.h"

struct IGES_FILE_INFO;

class IGES_DocumentTag : public ZEMODocument {
public:
    /// A document with both the reader and the writer flag left false (a temporary part
    /// document of an assembly write).
    IGES_DocumentTag();
    /// A reader document (reader true, writer false) or a writer document (false, true).
    IGES_DocumentTag(bool reader, bool writer);
    /// Frees the header record.
    ~IGES_DocumentTag() override;
    IGES_DocumentTag(const IGES_DocumentTag&) = delete;
    IGES_DocumentTag& operator=(const IGES_DocumentTag&) = delete;

    /// Number of root assemblies the document holds: those of a read, or those added for a
    /// write. The document reads and collects no assemblies yet, so this is 0.
    int getAssemblyCount() const { return 0; }
    /// Number of root entities the last read reported; 0 before a read.
    int getIGEntNum() const { return m_rootCount; }
    /// The Global-section record of the document's file; null before a load.
    IGES_FILE_INFO* getFileHeader() const { return m_fileHeader; }

private:
    int m_rootCount = 0;
    IGES_FILE_INFO* m_fileHeader = nullptr;
};

/// Whether the copious data 106 `entity` can give a curve: of forms 1, 11, 63 (planar) or 2,
/// 12, 13 (spatial), with at least two points once every point closer than the positional
/// tolerance to the one before it is left out. Any other entity or form answers false.
bool copiousHasTwoPoints(iges_entityHandle entity);
