// Interim: the host program's window and scripted operator are being built; this entry point
// only lets the build be configured until they land.
#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return 0;
}
