#include "ControlName.h"

QString ControlName(QLatin1String name, int index)
{
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}
