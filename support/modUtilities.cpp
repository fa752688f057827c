#include "modUtilities.h"

#include "platform/profile/PrivateProfile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <array>
#include <utility>

namespace modUtilities {

namespace {

// The platform's profile call fills a buffer of 4,096 characters including its terminator.
constexpr int IniValueLength = 4095;

// Numbers in the system's formats carry no group separators ("1250.000", not "1,250.000").
QLocale numberLocale()
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

// Part-program commands are read by the machine, not by a person: a locale that writes its own
// digits or another minus sign must not leak them into a command.
QString toMachineDigits(QString text)
{
    const QLocale locale;
    const QString minus = locale.negativeSign();
    if (minus != QLatin1String("-"))
        text.replace(minus, QStringLiteral("-"));
    for (int digit = 0; digit <= 9; ++digit) {
        const QString own = locale.toString(digit);
        const QString ascii = QString::number(digit);
        if (own != ascii)
            text.replace(own, ascii);
    }
    return text;
}

bool hasWildcard(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

} // namespace

QString ReadIniString(const QString &file, const QString &section, const QString &key)
{
    return profile::readString(file, section, key, QString(), IniValueLength);
}

qint16 WriteIniString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    return profile::writeString(file, section, key, value) ? 1 : 0;
}

QString JoinPath(const QString &path, const QString &part)
{
    QString base = path.trimmed();
    QString rest = part.trimmed();
    if (rest.startsWith(QLatin1Char('/')))
        return rest;
    while (rest.startsWith(QLatin1Char('.'))) {
        if (rest.startsWith(QLatin1String("./"))) {
            rest.remove(0, 2);
        } else if (rest.startsWith(QLatin1String("../"))) {
            rest.remove(0, 3);
            base = ParentPath(base);
        } else {
            rest.remove(0, 1);
        }
    }
    AddBackslash(base);
    return base + rest;
}

void AddBackslash(QString &path)
{
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == QLatin1Char(' '))
        --end;
    if (end == 0 || path.at(end - 1) != QLatin1Char('/'))
        path = path.left(end) + QLatin1Char('/');
}

QString ParentPath(const QString &path)
{
    qsizetype last = path.size() - 1;
    while (last >= 0 && path.at(last) == QLatin1Char('/'))
        --last;
    // Nothing but separators: the root, which is its own parent (as ".." of "/" is "/").
    if (last < 0)
        return path.isEmpty() ? QString() : QStringLiteral("/");
    const qsizetype separator = path.lastIndexOf(QLatin1Char('/'), last);
    return separator < 0 ? QString() : path.left(separator + 1);
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (name.isEmpty())
        return false;
    if (!hasWildcard(name))
        return QFileInfo(path).isFile();

    const QDir directory(slash < 0 ? QDir::currentPath() : path.left(slash + 1));
    if (!directory.exists())
        return false;
    // Only "*" and "?" are wildcards here; a "[" in a file name is meant literally.
    QString filter = name;
    filter.replace(QLatin1String("["), QLatin1String("[[]"));
    return !directory.entryList({filter}, QDir::Files | QDir::Hidden).isEmpty();
}

QString DisplayFormat(int resolution)
{
    if (resolution <= 0)
        return QStringLiteral("0");
    return QStringLiteral("0.") + QString(resolution, QLatin1Char('0'));
}

QString FormatNumber(double value, const QString &format)
{
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    return numberLocale().toString(value, 'f', decimals);
}

QChar LocaleDecimalSeparator()
{
    // The character right after the first digit of "-1.1": that is where the separator sits
    // whatever the locale's minus sign looks like.
    const QString text = QLocale().toString(-1.1);
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isDigit())
            return text.at(i + 1);
    }
    return QLatin1Char('.');
}

QString ToPointDecimal(const QString &text)
{
    QString result = text;
    const qsizetype at = result.indexOf(LocaleDecimalSeparator());
    if (at >= 0)
        result[at] = QLatin1Char('.');
    return result;
}

QString FormatNumberText(double value, const QString &format)
{
    QString text = toMachineDigits(ToPointDecimal(FormatNumber(value, format)));
    // Without a decimal point there are no fraction zeros to drop: "1250" must stay 1250.
    if (!text.contains(QLatin1Char('.')))
        return text;
    qsizetype last = text.size() - 1;
    while (last > 0 && text.at(last).unicode() <= u'0') {
        const QChar dropped = text.at(last);
        text.truncate(last);
        --last;
        if (dropped == QLatin1Char('.'))
            break;
    }
    return text;
}

QString LanguageCode(qint32 languageId)
{
    static constexpr std::array<std::pair<qint32, const char *>, 30> codes{{
        {1028, "CHT"}, {1030, "DAN"}, {1031, "DEU"}, {1034, "ESP"}, {1036, "FRA"}, {1040, "ITA"},
        {1041, "JPN"}, {1042, "KOR"}, {1043, "NLD"}, {1044, "NOR"}, {1046, "PTB"}, {1053, "SVE"},
        {2052, "CHS"}, {2055, "DES"}, {2057, "ENG"}, {2058, "ESM"}, {2060, "FRB"}, {2064, "ITS"},
        {2067, "NLB"}, {2068, "NON"}, {2070, "PTG"}, {3079, "DEA"}, {3081, "ENA"}, {3082, "ESN"},
        {3084, "FRC"}, {4105, "ENC"}, {4108, "FRS"}, {5129, "ENZ"}, {6153, "ENI"}, {-1, "PIG"},
    }};
    // 1033 itself and every id not listed read as English.
    for (const auto &[id, code] : codes) {
        if (id == languageId)
            return QString::fromLatin1(code);
    }
    return QStringLiteral("ENU");
}

} // namespace modUtilities
