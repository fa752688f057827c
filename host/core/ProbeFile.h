#pragma once

#include <QList>
#include <QString>

namespace host {

// The host's probe files in its registry. A probe file is the key "Probes\<file>" below the
// registry root; each tip is a subkey named by the tip, with the text values "Description",
// "DateTime" (a date and time as the host writes it, "M/D/YYYY h:mm:ss AM") and "Diameter"
// (millimetres). The machine property PROBESKEY names the active file: its part after the last
// backslash is the file's name.
class ProbeFile
{
public:
    struct Value
    {
        QString key; // below the registry root
        QString name;
        QString data;
    };

    // The file the host seeds, PROBE1, and its tips in the order the registry enumerates them:
    // not the order of their names, and with dates whose texts sort otherwise than the dates do,
    // as a probe file that grew over the years has them.
    static QString seededFile();
    static QList<Value> seeds();

    // The file's name in a PROBESKEY value ("SOFTWARE\Orbanite\Probes\PROBE1" gives "PROBE1").
    static QString fileName(const QString &probesKey);

    // Reads the tip of the file below the registry root (a key path ending in a backslash): its
    // diameter in millimetres, or why it cannot be selected (empty when it can).
    static QString readTip(const QString &root, const QString &file, const QString &tip, double *diameterMm);
};

} // namespace host
