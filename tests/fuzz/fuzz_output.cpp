// The argument lists of the output calls "AG Fennick.OutputTo ..." and "AG Quiller.Write ...":
// any text is split or refused with a reason; what is split names a source and a file.
#include "FuzzInput.h"

#include "host/results/OutputCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString arguments = QString::fromUtf8(fuzz::bytesOf(data, size));
    QString error;
    if (const auto fennick = host::parseFennickArguments(arguments, &error)) {
        fuzz::require(!fennick->source.isEmpty() && !fennick->fileName.isEmpty(),
                      "Fennick: a call without source or file");
        fuzz::require(fennick->source == fennick->source.trimmed() &&
                          fennick->fileName == fennick->fileName.trimmed(),
                      "Fennick: blanks kept around a field");
    } else {
        fuzz::require(!error.isEmpty(), "Fennick: refused without a reason");
    }

    error.clear();
    if (const auto quiller = host::parseQuillerArguments(arguments, &error)) {
        fuzz::require(quiller->targets >= 0 && !quiller->fileName.isEmpty(),
                      "Quiller: no file or negative targets");
        fuzz::require(host::quillerOutputFormat(quiller->type).has_value(),
                      "Quiller: a type without a format");
    } else {
        fuzz::require(!error.isEmpty(), "Quiller: refused without a reason");
    }
    return 0;
}
