#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace host {

// Where one host keeps its files: the workspace folder (a given one, or a fresh temporary one
// removed with it), its temporary directory, the context's program information file and the
// registry store. It is the one place that changes the process environment: it points
// TRAMIQ_REGISTRY at the workspace's store and puts the store before back when asked to (or when
// it goes). Registry values the host needs and that are missing are written, values already there
// are kept. With keepRegistry the current store is used as it is and nothing is written into it.
class HostWorkspace
{
public:
    // The registry root of the host's settings, and the keys of its user and machine below it.
    static QString registryRoot();
    static QString userKey();
    static QString machineKey();

    HostWorkspace(const QString &folder, bool keepRegistry);
    ~HostWorkspace();
    HostWorkspace(const HostWorkspace &) = delete;
    HostWorkspace &operator=(const HostWorkspace &) = delete;

    // False when the folder or its registry store could not be prepared; errorString says why.
    bool isReady() const { return m_errorString.isEmpty(); }
    QString errorString() const { return m_errorString; }

    QString path() const { return m_path; }
    QString programInformationFile() const;
    QString tempDirectory() const;
    // The temporary directory the agents use: the registry's, which a kept store may set
    // elsewhere than tempDirectory().
    QString settingsTempDirectory() const;
    QString registryFile() const;

    // Points TRAMIQ_REGISTRY back at the store it named before (nothing with a kept store); the
    // folder stays until the workspace goes.
    void restoreRegistry();

private:
    void prepare(const QString &folder, bool keepRegistry);
    void seedRegistry();

    QString m_errorString;
    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_path;
    bool m_ownsRegistry = false;
    bool m_hadRegistryVariable = false;
    QByteArray m_previousRegistryVariable;
};

} // namespace host
