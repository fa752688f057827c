#include "ReportGraphics.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QRect>

namespace ReportGraphics {

namespace {

// Looked for once per process: the library is part of the host's installation and does not come
// or go while the program runs. Next to the program first, then wherever the system finds
// libraries.
DrawFunction resolve()
{
    static const DrawFunction function = []() -> DrawFunction {
        const QString candidates[] = {
            QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(LibraryName),
            QLatin1String(LibraryName),
        };
        for (const QString &name : candidates) {
            // Kept loaded for the rest of the process (the function lives in it), and held here,
            // not dropped, so that a leak check does not count it.
            static QLibrary *kept = nullptr;
            auto *library = new QLibrary(name);
            if (library->load()) {
                if (auto fn = reinterpret_cast<DrawFunction>(library->resolve(FunctionName))) {
                    kept = library;
                    return fn;
                }
                library->unload();
            }
            delete library;
        }
        return nullptr;
    }();
    return function;
}

} // namespace

bool draw(QPainter &painter, const QRect &box, qint32 dataAddress)
{
    const DrawFunction fn = resolve();
    if (!fn)
        return false;
    fn(&painter, box.x(), box.y(), box.width(), box.height(), dataAddress);
    return true;
}

} // namespace ReportGraphics
