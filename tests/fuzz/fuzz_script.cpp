// The scripted operator's language: any script is either read or refused with its line named.
#include "FuzzInput.h"

#include "host/operator/ScriptParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString source = QString::fromUtf8(fuzz::bytesOf(data, size));
    host::ScriptParser parser;
    if (!parser.parse(source)) {
        fuzz::require(parser.errorLineNumber() > 0 && !parser.errorString().isEmpty(),
                      "a refused script names no line or reason");
        fuzz::require(parser.lines().size() < parser.errorLineNumber(),
                      "more lines read than come before the fault");
    }
    return 0;
}
