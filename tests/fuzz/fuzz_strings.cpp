// String tables: any file reads without harm, and every text read escapes back to a line that
// reads as the same text.
#include "FuzzInput.h"

#include "platform/strings/StringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto table = strings::StringTable::parse(fuzz::bytesOf(data, size), QStringLiteral("fuzz.str"));
    fuzz::require(table != nullptr, "a parsed table is null");
    int checked = 0;
    for (const qint32 id : table->ids()) {
        if (++checked > 8)
            break;
        const QString text = table->text(id);
        const QByteArray line =
            QByteArray::number(id) + '\t' + strings::StringTable::escape(text).toUtf8() + '\n';
        const auto again = strings::StringTable::parse(line, QStringLiteral("again.str"));
        fuzz::require(again->problems().isEmpty() && again->text(id) == text,
                      "an escaped text reads back otherwise:", QString::fromUtf8(line));
    }
    return 0;
}
