// A B-rep exporter that offers the solids of another exporter as sheets of their faces.
//
// The host wraps a source exporter in it when a solid is to be written as trimmed faces. Every
// row is answered by the source, except for the bodies the source calls solids: here such a
// body is a sheet (not a solid, wire or point body) without lumps, solid faces or solid edges,
// whose trimmed faces are the solid's faces in the source's order. Faces, loops, coedges,
// edges and vertices are the source's own pointers, so the envelope of a wrapped solid holds
// one region per face of the solid with the face as its progenitor, each contour with the
// source's outer flag. Bodies that are not solids pass through unchanged.
//
// The envelope operations are the default exporter's, built from these rows. The attribute
// exporter and the pre-process are the source's.
//
// The wrapper does not own the source, which must outlive it; it stands on the source's
// document.
#pragma once

#include "ZEMOBRepExporterWrapper.h"

class ZEMOTopologyAsTrim : public ZEMOBRepExporterWrapper {
public:
    using ZEMOBRepExporterWrapper::ZEMOBRepExporterWrapper;
    const char* GetName() const override { return "ZEMOTopologyAsTrim"; }

    ZEMOBRepExporter& getSource() const { return source(); }

    ZEMIResult PreProcess() override { return source().PreProcess(); }

    // Bodies: a solid of the source is a sheet of its faces.
    bool IsSolidBody(void*) override { return false; }
    bool IsSheetBody(void* body) override { return solid(body) || source().IsSheetBody(body); }
    bool IsWireBody(void* body) override { return !solid(body) && source().IsWireBody(body); }
    bool IsPointBody(void* body) override { return !solid(body) && source().IsPointBody(body); }
    int NumberOfLumps(void* body) override { return solid(body) ? 0 : source().NumberOfLumps(body); }
    void* LumpAt(void* body, int i) override { return solid(body) ? nullptr : source().LumpAt(body, i); }
    int NumberOfFacesOfBody(void* body) override { return solid(body) ? 0 : source().NumberOfFacesOfBody(body); }
    void* FaceOfBodyAt(void* body, int i) override { return solid(body) ? nullptr : source().FaceOfBodyAt(body, i); }
    void* EdgeOfBodyAt(void* body, int i) override { return solid(body) ? nullptr : source().EdgeOfBodyAt(body, i); }
    int NumberOfEdgesOfBody(void* body) override { return solid(body) ? 0 : source().NumberOfEdgesOfBody(body); }
    int NumberOfTrimFaces(void* body) override
    {
        return solid(body) ? source().NumberOfFacesOfBody(body) : source().NumberOfTrimFaces(body);
    }
    void* TrimFaceAt(void* body, int i) override
    {
        return solid(body) ? source().FaceOfBodyAt(body, i) : source().TrimFaceAt(body, i);
    }
    // Every other row, below the body included, is the source's.

private:
    /// A body the source calls a solid.
    bool solid(void* body) { return body && source().IsSolidBody(body); }
};
