// A second reference for StartupBench: the bare main window with what any start page draws first, a
// menu bar of six menus and one line of text, and nothing of the program. Measured in place of the
// program (TRELVIX_BENCH_PROGRAM=build/bench/StartupTextWindow), it shows what text alone costs
// beside the bare window: the fonts and their configuration, the text shaper and the menu bar.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Text window"));
    for (const char* menu : {"&File", "&Edit", "&View", "&Quorel", "&Window", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(menu));
    window.setCentralWidget(
        new QLabel(QStringLiteral("Portable gas detection: logs, graphs and instrument settings")));
    window.showMaximized();
    return app.exec();
}
