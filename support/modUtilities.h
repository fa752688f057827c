#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Small services shared by the agents, the wizard forms and the dialogs. Paths use "/" as
// separator; a path starting with "/" is a full path (it stands where a drive letter would).
namespace modUtilities {

// Program information file (INI). Values are cut to 4,095 characters.
QString ReadIniString(const QString &file, const QString &section, const QString &key);
// Nonzero on success.
qint16 WriteIniString(const QString &file, const QString &section, const QString &key, const QString &value);

QString JoinPath(const QString &path, const QString &part);
void AddBackslash(QString &path);
QString ParentPath(const QString &path);
bool FileExists(const QString &path);

QString HostInstallDirectory();
QString HostBinDirectory();
QString TempDirectory();

bool FindHelpFile(qint32 languageId, const QString &baseName);
bool IsHtmlHelpFile();
qint32 ShowHelpTopic(QWidget *window, qint32 helpContextId);
// The help file chosen by FindHelpFile, empty until one was found.
QString HelpFile();
// Forgets the chosen help file (a new process starts without one; tests need the same).
void ResetHelpFile();

void CenterForm(QWidget *form);
void SelectText(QLineEdit *textBox, bool selectAll);
void EnableTextBox(QWidget *control, bool enabled);
void FilterNumericKey(int &keyAscii, QLineEdit *textBox, bool allowNegative, bool allowDecimal);

QString DisplayFormat(int resolution);
// Formats a number with a format of the form "0" or "0.000" in the current locale.
QString FormatNumber(double value, const QString &format);
QChar LocaleDecimalSeparator();
QString ToPointDecimal(const QString &text);
QString FormatNumberText(double value, const QString &format);

QString LanguageCode(qint32 languageId);
void ApplyFormFont(QWidget *form);

} // namespace modUtilities
