// The report format a part program gives with "RP <format>": any text is read or refused, a
// format read writes back to a text that reads as the same format, and its report is drawn.
#include "FuzzInput.h"

#include "host/results/ReportSheet.h"

using host::ReportSheet;

namespace {

bool same(const ReportSheet::Format &a, const ReportSheet::Format &b)
{
    return a.featureName == b.featureName && a.featureType == b.featureType &&
           a.sequenceNumber == b.sequenceNumber && a.noColumnHeadings == b.noColumnHeadings &&
           a.graph == b.graph && a.characteristicClass == b.characteristicClass && a.columns == b.columns &&
           a.rows == b.rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    QString error;
    const auto format = ReportSheet::parse(text, &error);
    if (!format) {
        fuzz::require(!error.isEmpty(), "a refused format gives no reason");
        return 0;
    }
    const QString written = ReportSheet::text(*format);
    const auto again = ReportSheet::parse(written, &error);
    fuzz::require(again && same(*again, *format), "a format text reads back otherwise:", written);

    ReportSheet::Content content;
    content.featureName = QStringLiteral("CIR<1>&");
    content.featureType = 5;
    content.identification = text;
    content.characteristicClass = 2;
    content.values[0][0] = 1e300;
    content.values[0][5] = 1;
    content.values[1][2] = -1e-300;
    fuzz::require(!ReportSheet::svg(*format, content).isEmpty(), "a report without a picture");
    return 0;
}
