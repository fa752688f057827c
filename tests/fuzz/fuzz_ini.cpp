// INI files: any file reads without harm, and a write adds its key while every other key keeps
// the value it had.
#include "FuzzInput.h"

#include "platform/profile/PrivateProfile.h"

// Writes each input to one INI file and reads some keys from it. It then writes key z of section A
// and checks that z reads back as 3, while key x of A and a key of another section keep the values
// read before the write.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = fuzz::inputFile(QStringLiteral("fuzz.ini"), fuzz::bytesOf(data, size));
    const QString dflt = QStringLiteral("<none>");
    const QString kept = profile::readString(file, QStringLiteral("A"), QStringLiteral("x"), dflt, 255);
    const QString other =
        profile::readString(file, QStringLiteral("MeasureWizard"), QStringLiteral("SoftProbe"), dflt, 255);
    // A buffer size of 3 exercises a shortened read; its result is not checked.
    profile::readString(file, QStringLiteral("S"), QStringLiteral("K"), dflt, 3);
    profile::lastProblems();

    // A refused write ends the input without any check.
    if (!profile::writeString(file, QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3")))
        return 0;
    fuzz::require(profile::readString(file, QStringLiteral("A"), QStringLiteral("z"), dflt, 255) ==
                      QLatin1String("3"),
                  "a written key does not read back");
    fuzz::require(profile::readString(file, QStringLiteral("A"), QStringLiteral("x"), dflt, 255) == kept,
                  "a write changed another key of its section:", kept);
    fuzz::require(profile::readString(file, QStringLiteral("MeasureWizard"), QStringLiteral("SoftProbe"),
                                      dflt, 255) == other,
                  "a write changed a key of another section:", other);
    return 0;
}
