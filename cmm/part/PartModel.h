#pragma once

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class TopoDS_Shape;

namespace cmm::part {

class PartGeometry;

// The simulated machine's part: a CAD model (STEP, or an STL mesh) read with Open CASCADE, and the
// exact contacts of a spherical probe with it. Millimetres throughout. A model is immutable once
// made; its queries are meant for the host's one thread (they reuse prepared projection objects).
class PartModel
{
public:
    // Reads a STEP (.step/.stp) or STL (.stl, ASCII or binary) file; null with a clear reason in *error
    // (missing file, unreadable, no solid/faces, unknown extension). Units: STEP converted to millimetres.
    static std::shared_ptr<const PartModel> load(const QString &path, QString *error);
    // A model from a shape built in code (tests, the demo tool).
    static std::shared_ptr<const PartModel> fromShape(const TopoDS_Shape &shape);

    ~PartModel();
    PartModel(const PartModel &) = delete;
    PartModel &operator=(const PartModel &) = delete;

    QString path() const;
    Eigen::AlignedBox3d bounds() const;

    struct Contact
    {
        bool hit = false;
        Eigen::Vector3d centre = Eigen::Vector3d::Zero(); // the probe centre at first contact
        Eigen::Vector3d normal = Eigen::Vector3d::Zero(); // unit normal from the part to the probe centre
        Eigen::Vector3d surfacePoint = Eigen::Vector3d::Zero(); // where the sphere touches the part
        double travel = 0.0;                                    // distance moved from start to contact
        int face = -1; // index of the touched face, -1 for a mesh or an edge/vertex contact
    };
    // The first contact of a sphere of probeRadius (>= 0) whose centre moves from start along the unit
    // direction for at most distance, exact against the B-rep surfaces, their edges and vertices (not a
    // tessellation). A start where the sphere already overlaps the part is a contact at travel 0.
    Contact firstContact(const Eigen::Vector3d &start, const Eigen::Vector3d &direction, double distance,
                         double probeRadius) const;

    struct Nearest
    {
        double distance = 0.0;
        Eigen::Vector3d point = Eigen::Vector3d::Zero();
        Eigen::Vector3d normal = Eigen::Vector3d::Zero();
        int face = -1;
    };
    // The closest point of the part's surface to the point (normal: outward surface normal there).
    Nearest nearest(const Eigen::Vector3d &point) const;

    // What each face is, so the host can offer the CAD nominal of a scanned feature.
    struct FaceFeature
    {
        enum class Kind { Plane, Cylinder, Sphere, Cone, Torus, Other };
        Kind kind = Kind::Other;
        Eigen::Vector3d origin = Eigen::Vector3d::Zero(); // plane: a point; cylinder/torus: a point on the
                                                          // axis; cone: its apex; sphere: centre
        Eigen::Vector3d axis = Eigen::Vector3d::Zero();   // plane: outward normal; cylinder/cone/torus: unit
                                                          // axis (cone: towards its opening)
        double radius = 0.0;                              // cylinder, sphere; torus major radius
        double halfAngle = 0.0;                           // cone, radians
        bool internal = false; // cylinder/sphere/cone: material outside the surface (a bore, a countersink)
    };
    int faceCount() const;
    const FaceFeature &faceFeature(int face) const;
    // The face the point (on or within tolerance of the surface) lies on, -1 for none.
    int faceAt(const Eigen::Vector3d &point, double tolerance) const;

    // The part's edges as polylines in millimetres, for drawing it: each B-rep edge followed within
    // a small share of the part's size, or every edge of a mesh's triangles. Worked out on the first
    // call and kept.
    using Polyline = std::vector<Eigen::Vector3d>;
    const std::vector<Polyline> &edgePolylines() const;

private:
    PartModel(std::unique_ptr<PartGeometry> geometry, const QString &path);

    std::unique_ptr<PartGeometry> m_geometry;
    QString m_path;
    mutable std::once_flag m_edgesOnce;
    mutable std::vector<Polyline> m_edges;
};

} // namespace cmm::part
