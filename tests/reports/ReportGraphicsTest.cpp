#include "reports/ReportGraphics.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using PublishResults = qint16 (*)(qint32, const double *, int, int);

bool isRed(QRgb c)
{
    return qRed(c) > 170 && qGreen(c) < 90 && qBlue(c) < 90;
}

int count(const QImage &image, const QRect &area, bool (*matches)(QRgb))
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            n += matches(image.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

// The preview draws what the host published under its data address, inside the box it is given.
TEST(ReportGraphics, ThePreviewDrawsTheHostsResultsIntoItsBox)
{
    // The host's side: it loads the library the dialog loads and hands it the results.
    QLibrary library(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                     QLatin1String(ReportGraphics::LibraryName));
    ASSERT_TRUE(library.load()) << qPrintable(library.errorString());
    const auto publish = reinterpret_cast<PublishResults>(library.resolve("RPTPublishResults"));
    ASSERT_TRUE(publish);
    // Diameter 20.2 against 20 +-0.05: out of tolerance by 0.15.
    std::vector<double> values(18 * 6, 0.0);
    const double diameter[] = {20.2, 20, .05, .05, .2, .15};
    std::copy(std::begin(diameter), std::end(diameter), values.begin() + 5 * 6);
    ASSERT_EQ(publish(8001, values.data(), 18, 6), 0);

    QImage image(300, 160, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    const QRect box(40, 30, 192, 60);
    {
        QPainter painter(&image);
        EXPECT_TRUE(ReportGraphics::draw(painter, box, 8001));
    }
    EXPECT_GT(count(image, box, isRed), 50);
    // Nothing outside the box is touched.
    const auto untouched = [](QRgb c) { return c == qRgb(255, 0, 255); };
    EXPECT_EQ(count(image, image.rect(), untouched),
              image.width() * image.height() - box.width() * box.height());
}

// With the dialog in the agents' server and the host in its own process, the preview still draws
// what the host published; an address nobody published draws nothing of anybody else's.
TEST(ReportGraphics, ThePreviewDrawsWhatTheHostPublishedInAnotherProcess)
{
    // The library keeps what crosses processes in the user's runtime directory; a private one
    // for this test, seen by both processes.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString libraryPath = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                QLatin1String(ReportGraphics::LibraryName);

    QProcess host;
    host.start(QCoreApplication::applicationDirPath() + QStringLiteral("/valdrum_test_publisher"),
               {libraryPath, QStringLiteral("8002")});
    ASSERT_TRUE(host.waitForFinished(20000));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().constData();

    QImage image(300, 160, QImage::Format_RGB32);
    const QRect box(40, 30, 192, 60);
    for (const auto &[address, published] : {std::pair{8002, true}, std::pair{8003, false}}) {
        SCOPED_TRACE(address);
        image.fill(Qt::white);
        QPainter painter(&image);
        EXPECT_TRUE(ReportGraphics::draw(painter, box, address));
        painter.end();
        EXPECT_EQ(count(image, box, isRed) > 50, published);
    }
    qputenv("XDG_RUNTIME_DIR", previous);
}

} // namespace
