#pragma once

#include <QString>

#include <exception>

namespace automation {

// The automation error numbers the platform itself raises.
enum ErrorNumber : qint32 {
    ErrOverflow = 6,
    ErrTypeMismatch = 13,
    ErrInvalidUseOfNull = 94,
    ErrCannotCreateObject = 429,
    ErrMemberNotFound = 438,
    ErrWrongArgumentCount = 450,
    ErrSubscriptOutOfRange = 9,
};

// A numbered error with the source that raised it and a description, as automation callers expect.
class AutomationError : public std::exception
{
public:
    AutomationError(qint32 number, QString source, QString description);

    // An error of the platform with its standard description.
    static AutomationError standard(qint32 number, const QString &source = QString());

    qint32 number() const { return m_number; }
    const QString &source() const { return m_source; }
    const QString &description() const { return m_description; }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
    QByteArray m_what;
};

} // namespace automation
