#include "Valdrum.h"

#include "PublishedResults.h"
#include "ResultGraphic.h"
#include "ResultStore.h"

#include <QPainter>
#include <QRect>

extern "C" {

qint16 RPTDrawGraphicQt(QPainter *painter, int x, int y, int width, int height, qint32 dataAddress)
{
    if (!painter || !painter->isActive() || width <= 0 || height <= 0)
        return 2;
    const QRect box(x, y, width, height);
    const std::optional<valdrum::PublishedResults> results =
        valdrum::ResultStore::instance().find(dataAddress);
    if (!results) {
        valdrum::ResultGraphic::paintNoResults(*painter, box);
        return 1;
    }
    valdrum::ResultGraphic(*results).paint(*painter, box);
    return 0;
}

qint16 RPTPublishResults(qint32 dataAddress, const double *values, int rows, int columns)
{
    if (rows < 0 || columns < 0)
        return -1;
    const qint64 cells = qint64(rows) * columns;
    if (cells > valdrum::ResultStore::MaximumCells || (cells > 0 && !values))
        return -1;
    valdrum::ResultStore::instance().publish(dataAddress, valdrum::PublishedResults(values, rows, columns));
    return 0;
}

void RPTPublishToleranceMode(qint32 dataAddress, qint32 limitTolerancing)
{
    valdrum::ResultStore::instance().setLimitTolerancing(dataAddress, limitTolerancing != 0);
}

} // extern "C"
