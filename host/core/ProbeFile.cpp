/*
 * Reads and seeds the host's probe-file tips in the registry. seeds() lists the values of PROBE1
 * as keys relative to the registry root. fileName() turns a PROBESKEY value into a file name.
 * readTip() opens the file's key below the given root, then the tip's subkey, and parses its
 * Diameter text with CommandNumber. It returns every failure as a reason text rather than
 * throwing, and writes the diameter only when it succeeds.
 */
#include "ProbeFile.h"

#include "support/CommandNumber.h"

#include "platform/registry/Registry.h"

#include <cmath>

namespace host {

namespace {

const QString kProbes = QStringLiteral("Probes\\");
const QString kFile = QStringLiteral("PROBE1");

} // namespace

QString ProbeFile::seededFile()
{
    return kFile;
}

QList<ProbeFile::Value> ProbeFile::seeds()
{
    struct Tip
    {
        const char *name;
        const char *description;
        const char *dateTime;
        const char *diameter;
    };
    // T2 was added first and T1, the reference stylus, calibrated last: by date STAR_A, T2, T1;
    // by the date's text T1, STAR_A, T2; by name STAR_A, T1, T2.
    static const Tip tips[] = {
        {"T2", "Stylus 2 mm ruby, 40 mm long", "3/5/2026 9:30:00 AM", "2"},
        {"STAR_A", "Star stylus, five 1.5 mm tips", "12/1/2025 2:15:00 PM", "1.5"},
        {"T1", "Reference stylus 3 mm ruby", "11/20/2026 8:00:00 AM", "3"},
    };
    QList<Value> values;
    for (const Tip &tip : tips) {
        // Relative to the registry root, as Value::key is, e.g. "Probes\PROBE1\T2".
        const QString key = kProbes + kFile + QLatin1Char('\\') + QLatin1String(tip.name);
        values.append({key, QStringLiteral("Description"), QString::fromUtf8(tip.description)});
        values.append({key, QStringLiteral("DateTime"), QString::fromUtf8(tip.dateTime)});
        values.append({key, QStringLiteral("Diameter"), QString::fromUtf8(tip.diameter)});
    }
    return values;
}

QString ProbeFile::fileName(const QString &probesKey)
{
    // Section -1 is the text after the last backslash. A value with no backslash comes back whole,
    // and one ending in a backslash gives an empty name, which readTip reports as no active file.
    return probesKey.section(QLatin1Char('\\'), -1);
}

QString ProbeFile::readTip(const QString &root, const QString &file, const QString &tip, double *diameterMm)
{
    if (file.isEmpty())
        return QStringLiteral("no probe file is active (the machine property PROBESKEY is not set)");
    // A name with a backslash would reach into another key than the tip's.
    if (tip.contains(QLatin1Char('\\')))
        return QStringLiteral("\"%1\" is no tip name").arg(tip);
    registry::Key key = 0;
    if (registry::openKey(registry::LocalMachine, root + kProbes + file, &key) != registry::Success)
        return QStringLiteral("the probe file %1 is not in the registry").arg(file);
    registry::Key tipKey = 0;
    const registry::Status opened = registry::openKey(key, tip, &tipKey);
    // The file's key is closed as soon as the tip's subkey has been tried, whether or not that
    // open succeeded, so no failure path below leaves it open.
    registry::closeKey(key);
    if (opened != registry::Success)
        return QStringLiteral("the probe file %1 has no tip %2").arg(file, tip);
    QByteArray data;
    const registry::Status read = registry::queryValue(tipKey, QStringLiteral("Diameter"), &data, 256);
    registry::closeKey(tipKey);
    const std::optional<double> diameter =
        read == registry::Success ? CommandNumber::read(QString::fromUtf8(data)) : std::nullopt;
    // The negated comparison rejects zero, negatives and NaN alike, since NaN compares false.
    if (!diameter || !(*diameter > 0))
        return QStringLiteral("the tip %1 of the probe file %2 has no diameter greater than 0")
            .arg(tip, file);
    *diameterMm = *diameter;
    // An empty text means success; on every failing path above, *diameterMm is left untouched.
    return QString();
}

} // namespace host
