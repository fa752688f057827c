#pragma once

#include <QString>

namespace io {

// The directory of the running program, without trailing separator. String tables and help files
// are looked up here first.
QString applicationDirectory();

// Test hook: pretends the program runs from another directory (an empty text restores it).
void setApplicationDirectoryForTesting(const QString &directory);

} // namespace io
