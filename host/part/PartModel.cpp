#include "host/part/PartModel.h"

#include "host/part/PartGeometry.h"
#include "host/part/PartReader.h"

namespace host::part {

PartModel::PartModel(std::unique_ptr<PartGeometry> geometry, const QString &path)
    : m_geometry(std::move(geometry))
    , m_path(path)
{}

PartModel::~PartModel() = default;

std::shared_ptr<const PartModel> PartModel::load(const QString &path, QString *error)
{
    std::unique_ptr<PartGeometry> geometry = PartReader::read(path, error);
    if (!geometry)
        return nullptr;
    return std::shared_ptr<const PartModel>(new PartModel(std::move(geometry), path));
}

std::shared_ptr<const PartModel> PartModel::fromShape(const TopoDS_Shape &shape)
{
    return std::shared_ptr<const PartModel>(new PartModel(PartGeometry::fromShape(shape), QString()));
}

QString PartModel::path() const
{
    return m_path;
}

Eigen::AlignedBox3d PartModel::bounds() const
{
    return m_geometry->bounds();
}

PartModel::Contact PartModel::firstContact(const Eigen::Vector3d &start, const Eigen::Vector3d &direction,
                                           double distance, double probeRadius) const
{
    return m_geometry->firstContact(start, direction, distance, probeRadius);
}

PartModel::Nearest PartModel::nearest(const Eigen::Vector3d &point) const
{
    return m_geometry->nearest(point);
}

int PartModel::faceCount() const
{
    return m_geometry->faceCount();
}

const PartModel::FaceFeature &PartModel::faceFeature(int face) const
{
    return m_geometry->faceFeature(face);
}

int PartModel::faceAt(const Eigen::Vector3d &point, double tolerance) const
{
    return m_geometry->faceAt(point, tolerance);
}

} // namespace host::part
