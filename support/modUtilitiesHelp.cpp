#include "modUtilities.h"

#include "RegEntry.h"
#include "platform/automation/AutomationError.h"
#include "platform/io/ApplicationDirectory.h"
#include "platform/ui/HelpWindow.h"

#include <QStringList>

namespace modUtilities {

namespace {

// One help file for the whole process, shared by every agent and dialog.
QString g_helpFile;

QString hostSetting(const QString &name)
{
    try {
        RegEntry registry;
        registry.OpenKey(QStringLiteral("Quelmet\\Settings"));
        return registry.GetString(name).trimmed();
    } catch (const automation::AutomationError &) {
        // A host that has not recorded the setting simply has none.
        return QString();
    }
}

} // namespace

QString HostInstallDirectory()
{
    return hostSetting(QStringLiteral("InstallDirectory"));
}

QString HostBinDirectory()
{
    return HostInstallDirectory() + QStringLiteral("/Bin");
}

QString TempDirectory()
{
    return hostSetting(QStringLiteral("TempDirectory"));
}

bool FindHelpFile(qint32 languageId, const QString &baseName)
{
    const QString code = LanguageCode(languageId);
    QStringList directories{io::applicationDirectory()};
    // Without a known installation the Bin directory would be "/Bin", a folder that belongs to
    // nobody: it is left out rather than searched.
    if (!HostInstallDirectory().isEmpty())
        directories.append(HostBinDirectory());

    // HTML help in the operator's language, then in English, before any plain-text help.
    for (const QLatin1String extension : {QLatin1String(".html"), QLatin1String(".txt")}) {
        for (const QString &language : {code, QStringLiteral("ENU")}) {
            for (const QString &directory : std::as_const(directories)) {
                const QString candidate = JoinPath(directory, language + baseName + extension);
                if (FileExists(candidate)) {
                    g_helpFile = candidate;
                    return true;
                }
            }
        }
    }
    return false;
}

bool IsHtmlHelpFile()
{
    return g_helpFile.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

qint32 ShowHelpTopic(QWidget *window, qint32 helpContextId)
{
    if (g_helpFile.isEmpty())
        return 0;
    const auto format = IsHtmlHelpFile() ? ui::HelpWindow::Format::Html : ui::HelpWindow::Format::PlainText;
    return ui::HelpWindow::showTopic(window, g_helpFile, format, helpContextId) ? 1 : 0;
}

QString HelpFile()
{
    return g_helpFile;
}

void ResetHelpFile()
{
    g_helpFile.clear();
}

} // namespace modUtilities
