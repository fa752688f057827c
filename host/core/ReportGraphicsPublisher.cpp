#include "ReportGraphicsPublisher.h"

#include "CoreData.h"
#include "FeatureResults.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Variant.h"

#include <QCoreApplication>
#include <QLibrary>

#include <array>

namespace host {

namespace {

using PublishResults = qint16 (*)(qint32 dataAddress, const double *values, int rows, int columns);
using PublishToleranceMode = void (*)(qint32 dataAddress, qint32 limitTolerancing);

struct Library
{
    PublishResults publishResults = nullptr;
    PublishToleranceMode publishToleranceMode = nullptr;
};

// Looked for once per process, in the order the report dialog looks for it, so that both load
// the same file and share its copy of the results.
const Library &library()
{
    static const Library found = [] {
        const QString candidates[] = {
            QCoreApplication::applicationDirPath() + QStringLiteral("/Valdrum"),
            QStringLiteral("Valdrum"),
        };
        for (const QString &name : candidates) {
            // Kept loaded for the rest of the process (the published results live in it), and
            // held here, not dropped, so that a leak check does not count it.
            [[maybe_unused]] static QLibrary *kept = nullptr;
            auto *loaded = new QLibrary(name);
            if (loaded->load()) {
                Library entries;
                entries.publishResults =
                    reinterpret_cast<PublishResults>(loaded->resolve("RPTPublishResults"));
                entries.publishToleranceMode =
                    reinterpret_cast<PublishToleranceMode>(loaded->resolve("RPTPublishToleranceMode"));
                if (entries.publishResults) {
                    kept = loaded;
                    return entries;
                }
                loaded->unload();
            }
            delete loaded;
        }
        return Library();
    }();
    return found;
}

} // namespace

bool ReportGraphicsPublisher::isAvailable()
{
    return library().publishResults != nullptr;
}

bool ReportGraphicsPublisher::publish(const CoreData &registers)
{
    const Library &entries = library();
    if (!entries.publishResults)
        return false;
    // The report dialog reads DataAddress as a 32-bit integer; the same conversion here makes
    // both name the same results.
    qint32 dataAddress = 0;
    try {
        dataAddress = automation::Variant(registers.dataAddress()).toLong();
    } catch (const automation::AutomationError &) {
        // An address the dialog cannot read either: there is nobody to draw these results for.
        return false;
    }

    constexpr int Rows = FeatureResults::RowCount;
    constexpr int Columns = FeatureResults::ColumnCount;
    std::array<double, Rows * Columns> values{};
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column)
            values[std::size_t(row * Columns + column)] = registers.s(qint16(row), qint16(column));
    }
    if (entries.publishToleranceMode)
        entries.publishToleranceMode(dataAddress, registers.limitTolerancing() ? 1 : 0);
    return entries.publishResults(dataAddress, values.data(), Rows, Columns) == 0;
}

} // namespace host
