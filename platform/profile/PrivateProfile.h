#pragma once

#include <QString>
#include <QStringList>

// INI files with private-profile semantics: sections and keys are not case-sensitive, a missing
// file, section or key reads as the default, and a write creates what is missing while keeping
// every other line and comment. Files are written atomically.
namespace profile {

// At most maxLength characters of the value are returned.
QString readString(const QString &file, const QString &section, const QString &key,
                   const QString &defaultValue, int maxLength);
// Returns false when the file cannot be written; the file on disk is then unchanged.
bool writeString(const QString &file, const QString &section, const QString &key, const QString &value);

// Lines of the last file read that are neither a section, a key, a comment nor blank, each as
// "file:line: what". They are kept unchanged when the file is written.
QStringList lastProblems();

} // namespace profile
