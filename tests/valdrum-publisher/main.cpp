// A host's half of the report-graphics library in a process of its own: loads the library named
// on the command line and publishes a result array under the given address, with the diameter
// (DA 5) out of tolerance, so that a test in another process can draw it.
//   valdrum_test_publisher <library> <data address>
#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>
#include <iterator>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: valdrum_test_publisher <library> <data address>\n");
        return 2;
    }
    QLibrary library(QString::fromLocal8Bit(argv[1]));
    if (!library.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(library.errorString()));
        return 1;
    }
    using PublishResults = qint16 (*)(qint32, const double *, int, int);
    const auto publish = reinterpret_cast<PublishResults>(library.resolve("RPTPublishResults"));
    if (!publish)
        return 1;
    std::vector<double> values(18 * 6, 0.0);
    const double diameter[] = {20.2, 20, .05, .05, .2, .15};
    std::copy(std::begin(diameter), std::end(diameter), values.begin() + 5 * 6);
    return publish(qint32(std::atol(argv[2])), values.data(), 18, 6) == 0 ? 0 : 1;
}
