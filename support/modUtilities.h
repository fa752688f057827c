#pragma once

#include <QLatin1String>
#include <QString>

class QLineEdit;
class QWidget;

// Small services shared by the agents, the wizard forms and the dialogs. Paths use "/" as
// separator; a path starting with "/" is a full path (it stands where a drive letter would).
namespace modUtilities {

// Base name of the host's help files. A help file's name is the language code, this name and the
// help format's extension: "ENUTQ.html" is the English HTML help, "DEUTQ.txt" German plain text.
inline constexpr QLatin1String HelpBaseName("TQ");

// Program information file (INI). Values are cut to 4,095 characters.
QString ReadIniString(const QString &file, const QString &section, const QString &key);
// Nonzero on success.
qint16 WriteIniString(const QString &file, const QString &section, const QString &key, const QString &value);

// A part starting with "/" is a full path and comes back unchanged; leading "./" and "../"
// are resolved against path.
QString JoinPath(const QString &path, const QString &part);
// Appends the separator unless the path (without trailing blanks) already ends with one.
void AddBackslash(QString &path);
// The parent directory with a trailing separator; the root is its own parent ("/" gives "/"),
// a name without any separator gives the empty text.
QString ParentPath(const QString &path);
// True when at least one file (not a directory) matches; "*" and "?" are allowed in the
// file-name part and then match without regard to case.
bool FileExists(const QString &path);

QString HostInstallDirectory();
QString HostBinDirectory();
QString TempDirectory();

// Looks for the help file in the application directory and the host's Bin directory: the
// language's HTML help, then the English HTML help, then the same two as plain text.
bool FindHelpFile(qint32 languageId, const QString &baseName);
// The chosen help file is HTML help (".html"); otherwise it is plain text (".txt").
bool IsHtmlHelpFile();
// Opens the help window at the topic; nonzero on success, 0 without a help file.
qint32 ShowHelpTopic(QWidget *window, qint32 helpContextId);
// The help file chosen by FindHelpFile, empty until one was found.
QString HelpFile();
// Forgets the chosen help file (a new process starts without one; tests need the same).
void ResetHelpFile();

void CenterForm(QWidget *form);
void SelectText(QLineEdit *textBox, bool selectAll);
void EnableTextBox(QWidget *control, bool enabled);
void FilterNumericKey(int &keyAscii, QLineEdit *textBox, bool allowNegative, bool allowDecimal);

// The longest text a number box takes. Every key typed re-reads the whole text, so a box without a
// limit grows slower with every key (20,000 characters took minutes); this one still holds the
// largest double written out in fixed notation (309 digits) with a sign, a point and 20 decimals,
// so no value a box shows is ever cut.
inline constexpr int NumberTextMaxLength = 340;

// "0.000" for 3 decimals, "0" for none (a negative resolution counts as none).
QString DisplayFormat(int resolution);
// Formats a number with a format of the form "0" or "0.000" in the current locale.
QString FormatNumber(double value, const QString &format);
QChar LocaleDecimalSeparator();
QString ToPointDecimal(const QString &text);
// The number as part-program text: "." as decimal point, no trailing zeros, never empty.
QString FormatNumberText(double value, const QString &format);

QString LanguageCode(qint32 languageId);
void ApplyFormFont(QWidget *form);

} // namespace modUtilities
