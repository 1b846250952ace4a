// The limit of StartupBench: a bare Qt main window, shown maximised as the program shows its own, with
// nothing in it. It is started and measured the same way as the program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.showMaximized();
    return app.exec();
}
