/*
 * Turns a part file into a PartGeometry: read checks that the path names an existing, readable
 * regular file, then picks the STEP or STL reader by the lower-cased suffix. Each failure returns
 * null with a message naming the path, and Open CASCADE's Standard_Failure exceptions from either
 * reader are caught and turned into such a message too. The kernel's console printers are removed
 * before the first read.
 */
#include "cmm/part/PartReader.h"

#include "cmm/part/PartGeometry.h"

#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <RWStl.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>

#include <QFileInfo>

namespace cmm::part {

namespace {
// A null error pointer simply drops the message.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Open CASCADE prints its warnings to standard output by default; the host writes its transcript
// there, so the kernel's printers are removed once.
void silenceKernelMessages()
{
    // A function-local static is initialised once, so the printers are removed on the first call
    // only.
    static const bool silenced = [] {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        return true;
    }();
    (void)silenced;
}
} // namespace

std::unique_ptr<PartGeometry> PartReader::read(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        setError(error, QStringLiteral("The part file %1 does not exist.").arg(path));
        return nullptr;
    }
    if (!info.isFile() || !info.isReadable()) {
        setError(error, QStringLiteral("The part file %1 cannot be read.").arg(path));
        return nullptr;
    }
    // Lower-casing lets .STEP, .Stp and .STL match too; QFileInfo's suffix is the text after the
    // last dot.
    const QString suffix = info.suffix().toLower();
    silenceKernelMessages();
    // Only the readers run inside the try, so a kernel exception while reading becomes an error
    // message instead of escaping to the host.
    try {
        if (suffix == QLatin1String("step") || suffix == QLatin1String("stp"))
            return readStep(path, error);
        if (suffix == QLatin1String("stl"))
            return readStl(path, error);
    } catch (const Standard_Failure &failure) {
        setError(error, QStringLiteral("The part file %1 could not be read: %2")
                            .arg(path, QString::fromUtf8(failure.GetMessageString())));
        return nullptr;
    }
    // Reached only when the suffix is none of step, stp or stl.
    setError(error,
             QStringLiteral("The part file %1 is of an unknown kind: use a STEP file (.step, .stp) or an "
                            "STL file (.stl).")
                 .arg(path));
    return nullptr;
}

std::unique_ptr<PartGeometry> PartReader::readStep(const QString &path, QString *error)
{
    STEPControl_Reader reader;
    // The kernel scales what it reads to this unit, whatever unit the file is written in.
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    // encodeName gives the path in the local file-system encoding that the kernel's char*
    // interface takes.
    if (reader.ReadFile(QFile::encodeName(path).constData()) != IFSelect_RetDone) {
        setError(error, QStringLiteral("The part file %1 is not a readable STEP file.").arg(path));
        return nullptr;
    }
    // All root entities are transferred and OneShape gathers them into one shape; nothing
    // transferable leaves it null.
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    std::unique_ptr<PartGeometry> geometry = shape.IsNull() ? nullptr : PartGeometry::fromShape(shape);
    // A null shape and a shape without faces get the same message.
    if (!geometry || geometry->isEmpty()) {
        setError(error, QStringLiteral("The part file %1 holds no solid or faces.").arg(path));
        return nullptr;
    }
    return geometry;
}

std::unique_ptr<PartGeometry> PartReader::readStl(const QString &path, QString *error)
{
    const Handle(Poly_Triangulation) mesh = RWStl::ReadFile(QFile::encodeName(path).constData());
    // A file the reader rejects (null handle) and one with no triangles both end here.
    if (mesh.IsNull() || mesh->NbTriangles() == 0) {
        setError(error,
                 QStringLiteral("The part file %1 is not a readable STL file with triangles.").arg(path));
        return nullptr;
    }
    std::unique_ptr<PartGeometry> geometry = PartGeometry::fromMesh(*mesh);
    // The file had triangles, yet the geometry built from them can still be empty; that case gets
    // its own message.
    if (geometry->isEmpty()) {
        setError(error, QStringLiteral("The part file %1 holds no triangles with an area.").arg(path));
        return nullptr;
    }
    return geometry;
}

} // namespace cmm::part
