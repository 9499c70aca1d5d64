#include "ZEMOBRepExporterWrapper.h"

namespace {

/// The source's document; a document of no translator when the source has none left.
ZEMODocument& documentOf(ZEMOBRepExporter& source)
{
    static ZEMODocument none;
    ZEMODocument* document = source.GetDocument();
    return document ? *document : none;
}

} // namespace

ZEMOBRepExporterWrapper::ZEMOBRepExporterWrapper(ZEMOBRepExporter& source)
    : ZEMODefaultBRepExporter(documentOf(source)), m_source(source)
{
}

bool ZEMOBRepExporterWrapper::IsSupplyingCorrectOrientations()
{
    auto* source = dynamic_cast<ZEMODefaultBRepExporter*>(&m_source);
    return source ? source->IsSupplyingCorrectOrientations() : ZEMODefaultBRepExporter::IsSupplyingCorrectOrientations();
}
