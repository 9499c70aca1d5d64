#include "occt_curve_reference.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESToBRep_CurveAndSurface.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <Transfer_TransientProcess.hxx>

#include <algorithm>

namespace kiges_test {

struct OcctCurveFile::Impl {
    IGESControl_Reader reader;
    Handle(IGESData_IGESModel) model;
    IGESToBRep_CurveAndSurface transfer;
    bool ok = false;
};

OcctCurveFile::OcctCurveFile(const std::string& path) : m_impl(new Impl)
{
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    if (m_impl->reader.ReadFile(path.c_str()) != IFSelect_RetDone)
        return;
    m_impl->model = m_impl->reader.IGESModel();
    if (m_impl->model.IsNull())
        return;
    m_impl->transfer.SetModel(m_impl->model);
    m_impl->transfer.SetTransferProcess(new Transfer_TransientProcess(m_impl->model->NbEntities()));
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

bool OcctCurveFile::worstDistance(int de, const std::vector<std::array<double, 3>>& points, double& worst)
{
    if (!m_impl->ok || de < 1 || (de + 1) / 2 > m_impl->model->NbEntities())
        return false;
    TopoDS_Shape shape;
    try {
        shape = m_impl->transfer.TransferGeometry(m_impl->model->Entity((de + 1) / 2));
    } catch (const Standard_Failure&) {
        return false;
    }
    if (shape.IsNull())
        return false;
    worst = 0.0;
    for (const auto& p : points) {
        const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2]));
        BRepExtrema_DistShapeShape distance(v, shape);
        if (!distance.IsDone())
            return false;
        worst = std::max(worst, distance.Value());
    }
    return true;
}

}  // namespace kiges_test
