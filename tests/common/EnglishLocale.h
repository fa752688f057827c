#pragma once

#include "support/modStringRes.h"

#include <QLocale>

namespace testsupport {

// The English string tables, loaded afresh, and the United States locale for as long as it lives,
// whatever the machine's own: expected texts are English and numbers use "." as decimal point.
// The locale the test found is put back at the end.
class EnglishLocale
{
public:
    EnglishLocale()
        : m_saved(QLocale())
    {
        modStringRes::ReleaseStrings();
        modStringRes::MarkStringsReady();
        qint32 language = 1033;
        modStringRes::SetLanguage(language);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~EnglishLocale() { QLocale::setDefault(m_saved); }
    EnglishLocale(const EnglishLocale &) = delete;
    EnglishLocale &operator=(const EnglishLocale &) = delete;

private:
    QLocale m_saved;
};

} // namespace testsupport
