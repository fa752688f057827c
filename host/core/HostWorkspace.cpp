/*
 * Sets up a host's workspace folder when the workspace is constructed. Unless the registry is
 * kept, it also points the registry variable at a store file inside the folder and writes any
 * missing settings there. prepare runs once; its first failure stops it and sets errorString, so
 * isReady turns false and the later steps never run. restoreRegistry puts the variable's earlier
 * value, or its absence, back and reloads the registry. The destructor calls it too, and
 * m_ownsRegistry makes every call after the first do nothing. registryFile and
 * settingsTempDirectory answer from whichever store is current.
 */
#include "HostWorkspace.h"

#include "ProbeFile.h"

#include "platform/io/ApplicationDirectory.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace host {

namespace {

const QString kRoot = QStringLiteral("SOFTWARE\\Orbanite\\");
const QString kUserKey = QStringLiteral("Users\\Operator");
const QString kMachineKey = QStringLiteral("Machines\\CMM1");
// Only prepare and restoreRegistry change this variable, and each reloads the registry right
// after.
constexpr char kRegistryVariable[] = "TRAMIQ_REGISTRY";

} // namespace

QString HostWorkspace::registryRoot()
{
    return kRoot;
}

QString HostWorkspace::userKey()
{
    return kUserKey;
}

QString HostWorkspace::machineKey()
{
    return kMachineKey;
}

HostWorkspace::HostWorkspace(const QString &folder, bool keepRegistry)
{
    prepare(folder, keepRegistry);
}

HostWorkspace::~HostWorkspace()
{
    restoreRegistry();
}

void HostWorkspace::restoreRegistry()
{
    // Cleared before restoring, so an explicit call followed by the destructor's call restores
    // only once.
    if (!m_ownsRegistry)
        return;
    m_ownsRegistry = false;
    // Keeps a variable that was set to an empty value apart from one that was not set at all, so
    // the environment comes back as it was.
    if (m_hadRegistryVariable)
        qputenv(kRegistryVariable, m_previousRegistryVariable);
    else
        qunsetenv(kRegistryVariable);
    // Without the reload the registry layer would keep using the workspace's store.
    registry::reload();
}

QString HostWorkspace::programInformationFile() const
{
    return QDir(m_path).filePath(QStringLiteral("program.ini"));
}

QString HostWorkspace::tempDirectory() const
{
    return QDir(m_path).filePath(QStringLiteral("tmp"));
}

QString HostWorkspace::registryFile() const
{
    // A kept store has no file in the workspace, so the registry's current store path is reported
    // instead.
    return m_ownsRegistry ? QDir(m_path).filePath(QStringLiteral("registry.reg")) : registry::storePath();
}

void HostWorkspace::prepare(const QString &folder, bool keepRegistry)
{
    // An empty folder gives a fresh temporary directory; the XXXXXX is replaced by unique
    // characters, and the directory is removed when the workspace goes.
    if (folder.isEmpty()) {
        m_temporary =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tramiq-host-XXXXXX"));
        if (!m_temporary->isValid()) {
            m_errorString =
                QStringLiteral("Cannot create a temporary workspace: %1").arg(m_temporary->errorString());
            return;
        }
        m_path = m_temporary->path();
    } else {
        // A given folder is made absolute and created with its parents; a folder that already
        // exists is accepted as it is.
        m_path = QDir(folder).absolutePath();
        if (!QDir().mkpath(m_path)) {
            m_errorString = QStringLiteral("Cannot create the workspace %1").arg(m_path);
            return;
        }
    }
    if (!QDir().mkpath(tempDirectory())) {
        m_errorString = QStringLiteral("Cannot create the temporary directory %1").arg(tempDirectory());
        return;
    }
    QFile ini(programInformationFile());
    // An existing program.ini is never opened, so its contents survive; a missing one is created
    // empty.
    if (!ini.exists() && !ini.open(QIODevice::WriteOnly)) {
        m_errorString = QStringLiteral("Cannot create %1: %2").arg(ini.fileName(), ini.errorString());
        return;
    }
    ini.close();

    // Returning here leaves m_ownsRegistry false, so restoreRegistry and registryFile treat the
    // store as not the workspace's.
    if (keepRegistry)
        return;
    m_ownsRegistry = true;
    // The earlier state is captured before qputenv overwrites it; both the set flag and the value
    // are needed to restore it.
    m_hadRegistryVariable = qEnvironmentVariableIsSet(kRegistryVariable);
    m_previousRegistryVariable = qgetenv(kRegistryVariable);
    // The store path is converted to the local file-name encoding, because the environment holds
    // bytes.
    qputenv(kRegistryVariable, QFile::encodeName(QDir(m_path).filePath(QStringLiteral("registry.reg"))));
    registry::reload();
    // Seeding runs after the reload so the values go into the workspace's store, not the earlier
    // one.
    seedRegistry();
}

void HostWorkspace::seedRegistry()
{
    // The install directory is the parent of the application directory; for example, an
    // application in /opt/app/bin gives /opt/app.
    QDir programDirectory(io::applicationDirectory());
    programDirectory.cdUp();
    const QString installDirectory = programDirectory.absolutePath();
    using Seed = ProbeFile::Value;
    const QString defaults = kUserKey + QStringLiteral("\\InspectionDefaults");
    QList<Seed> seeds{
        {QStringLiteral("Common"), "DefaultLanguage", QStringLiteral("1033")},
        {QStringLiteral("Common"), "InstallDirectory", installDirectory},
        {QStringLiteral("Quelmet\\Settings"), "TempDirectory", tempDirectory()},
        {QStringLiteral("Quelmet\\Settings"), "InstallDirectory", installDirectory},
        {kMachineKey, "Name", QStringLiteral("CMM1")},
        {kUserKey, "Name", QStringLiteral("Operator")},
        // The inspection report's defaults, as an operator who reports the usual values keeps
        // them: every heading but the identification text, all value columns, and the rows that
        // describe each feature type (types without a key of their own read the base key).
        {defaults + QStringLiteral("\\Headings"), "FeatureName", QStringLiteral("true")},
        {defaults + QStringLiteral("\\Headings"), "FeatureType", QStringLiteral("true")},
        {defaults + QStringLiteral("\\Headings"), "SeqNum", QStringLiteral("true")},
        {defaults + QStringLiteral("\\Headings"), "IDData", QStringLiteral("false")},
        {defaults + QStringLiteral("\\Headings"), "DisplayValues", QStringLiteral("true")},
        {defaults + QStringLiteral("\\Headings"), "ColumnTitles", QStringLiteral("true")},
        {defaults + QStringLiteral("\\Headings"), "FeatureGraph", QStringLiteral("true")},
        {defaults + QStringLiteral("\\Columns"), "Bilateral", QStringLiteral("A,N,P,M,D,O")},
        {defaults + QStringLiteral("\\Columns"), "Limit", QStringLiteral("A,P,M,O")},
        {defaults, "Rows", QStringLiteral("X,Y,Z")},
        {defaults + QStringLiteral("\\Point"), "Rows", QStringLiteral("X,Y,Z")},
        {defaults + QStringLiteral("\\Plane"), "Rows", QStringLiteral("Z,I,J,K,FM")},
        {defaults + QStringLiteral("\\Line"), "Rows", QStringLiteral("X,Y,AN,FM")},
        {defaults + QStringLiteral("\\Circle"), "Rows", QStringLiteral("X,Y,DI,FM")},
        {defaults + QStringLiteral("\\Sphere"), "Rows", QStringLiteral("X,Y,Z,DI,FM")},
        {defaults + QStringLiteral("\\Cylinder"), "Rows", QStringLiteral("X,Y,DI,I,J,K,FM")},
        {defaults + QStringLiteral("\\Cone"), "Rows", QStringLiteral("X,Y,Z,AN,I,J,K")},
        {defaults + QStringLiteral("\\Ellipse"), "Rows", QStringLiteral("X,Y,DI,AN,MR,FM")},
        {defaults + QStringLiteral("\\Distance"), "Rows", QStringLiteral("DS")},
        {defaults + QStringLiteral("\\Width"), "Rows", QStringLiteral("X,Y,DI")},
        {defaults + QStringLiteral("\\Cparlnf"), "Rows", QStringLiteral("X,Y,DI")},
        {defaults + QStringLiteral("\\Cparlnr"), "Rows", QStringLiteral("X,Y,DI")},
        {defaults + QStringLiteral("\\Angle"), "Rows", QStringLiteral("AN")},
        {defaults + QStringLiteral("\\Parallelism"), "Rows", QStringLiteral("PA")},
        {defaults + QStringLiteral("\\Perpendicularity"), "Rows", QStringLiteral("PE")},
    };
    // The probe file the machine property PROBESKEY names, with its tips.
    seeds.append(ProbeFile::seeds());
    // For each seed, the key under the root is created or opened and the value is queried. Only a
    // value that is absent (FileNotFound) is written; Success and MoreData both mean a value is
    // there, and it is kept.
    for (const Seed &seed : std::as_const(seeds)) {
        registry::Key key = 0;
        registry::Status status = registry::createKey(registry::LocalMachine, kRoot + seed.key, &key);
        if (status == registry::Success) {
            QByteArray existing;
            const QString &name = seed.name;
            status = registry::queryValue(key, name, &existing, 4096);
            if (status == registry::FileNotFound)
                status = registry::setValue(key, name, seed.data.toUtf8());
            else if (status == registry::MoreData)
                status = registry::Success; // a value is there: it is kept
            // The key is closed whether the query or the write succeeded.
            registry::closeKey(key);
        }
        // The first failing seed ends the loop and makes isReady false; the seeds written before
        // it stay in the store.
        if (status != registry::Success) {
            m_errorString = QStringLiteral("Cannot write the registry store %1 (status %2)")
                                .arg(registry::storePath())
                                .arg(status);
            return;
        }
    }
}

// Opens the settings key with openKey rather than createKey, so reading never adds a key to the
// store.
QString HostWorkspace::settingsTempDirectory() const
{
    registry::Key key = 0;
    QByteArray data;
    if (registry::openKey(registry::LocalMachine, kRoot + QStringLiteral("Quelmet\\Settings"), &key) ==
        registry::Success) {
        const registry::Status status =
            registry::queryValue(key, QStringLiteral("TempDirectory"), &data, 4096);
        registry::closeKey(key);
        // Falls back to tempDirectory when the key cannot be opened, the query fails or the value
        // is empty.
        if (status == registry::Success && !data.isEmpty())
            return QString::fromUtf8(data);
    }
    return tempDirectory();
}

} // namespace host
