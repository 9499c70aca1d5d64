/*
 * Measures how far points lie from the geometry Open CASCADE builds from one entity of an IGES
 * file. The constructor loads the file and prepares the converter. Both distance methods then call
 * transfer() to turn a directory entry number into a shape and keep the largest of the per-point
 * distances. A false answer means that the file, the entity or one of the points gave nothing to
 * measure.
 */
#include "occt_curve_reference.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESToBRep_CurveAndSurface.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <Transfer_TransientProcess.hxx>

#include <algorithm>
#include <cmath>

namespace kiges_test {

struct OcctCurveFile::Impl {
    IGESControl_Reader reader;
    Handle(IGESData_IGESModel) model;
    IGESToBRep_CurveAndSurface transfer;
    bool ok = false;
};

OcctCurveFile::OcctCurveFile(const std::string& path) : m_impl(new Impl)
{
    // The default messenger is shared by the whole process, so this silences Open CASCADE's output
    // for other users of it too.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    if (m_impl->reader.ReadFile(path.c_str()) != IFSelect_RetDone)
        return;
    m_impl->model = m_impl->reader.IGESModel();
    if (m_impl->model.IsNull())
        return;
    m_impl->transfer.SetModel(m_impl->model);
    m_impl->transfer.SetTransferProcess(new Transfer_TransientProcess(m_impl->model->NbEntities()));
    // Set last, because transfer() takes it to mean that the converter has both its model and its
    // transfer process.
    m_impl->ok = true;
}

OcctCurveFile::~OcctCurveFile() = default;

bool OcctCurveFile::ok() const
{
    return m_impl->ok;
}

double OcctCurveFile::unitFactor() const
{
    return m_impl->transfer.GetUnitFactor();
}

bool OcctCurveFile::transfer(int de, TopoDS_Shape& shape)
{
    // The model numbers entities from 1 and each takes two directory lines, so de 5 is entity (5 +
    // 1) / 2 = 3. ok is tested first because the model is null after a failed read.
    if (!m_impl->ok || de < 1 || (de + 1) / 2 > m_impl->model->NbEntities())
        return false;
    try {
        shape = m_impl->transfer.TransferGeometry(m_impl->model->Entity((de + 1) / 2));
    } catch (const Standard_Failure&) {
        return false;
    }
    return !shape.IsNull();
}

namespace {

/// The distance of p from `shape` by the exact minimum distance; false when none is found.
bool shapeDistance(const gp_Pnt& p, const TopoDS_Shape& shape, double& distance)
{
    const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(p);
    BRepExtrema_DistShapeShape d(v, shape);
    if (!d.IsDone())
        return false;
    distance = d.Value();
    return true;
}

} // namespace

bool OcctCurveFile::worstDistance(int de, const std::vector<std::array<double, 3>>& points, double& worst)
{
    TopoDS_Shape shape;
    if (!transfer(de, shape))
        return false;
    // An empty point list answers true with 0.
    worst = 0.0;
    for (const auto& p : points) {
        double distance = 0.0;
        if (!shapeDistance(gp_Pnt(p[0], p[1], p[2]), shape, distance))
            return false;
        worst = std::max(worst, distance);
    }
    return true;
}

bool OcctCurveFile::worstSurfaceDistance(int de, const std::vector<std::array<double, 3>>& points, double& worst)
{
    TopoDS_Shape shape;
    if (!transfer(de, shape))
        return false;
    std::vector<Handle(Geom_Surface)> surfaces;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next())
        surfaces.push_back(BRep_Tool::Surface(TopoDS::Face(faces.Current())));
    if (surfaces.empty())
        return false;
    worst = 0.0;
    for (const auto& p : points) {
        const gp_Pnt point(p[0], p[1], p[2]);
        // Each point counts with its nearest surface: distances 0.2 and 0.05 give 0.05.
        double best = HUGE_VAL;
        for (const Handle(Geom_Surface)& surface : surfaces) {
            try {
                GeomAPI_ProjectPointOnSurf projection(point, surface);
                if (projection.NbPoints() > 0)
                    best = std::min(best, projection.LowerDistance());
            } catch (const Standard_Failure&) {
            }
        }
        double distance = 0.0;
        // No surface gave a perpendicular foot, as can happen beyond the edge of a bounded one, so
        // the trimmed faces are measured instead.
        if (!(best < HUGE_VAL)) {
            if (!shapeDistance(point, shape, distance))
                return false;
            best = distance;
        }
        worst = std::max(worst, best);
    }
    return true;
}

}  // namespace kiges_test
