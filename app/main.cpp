// Until the application shell stands, the program loads its tables and shows a bare main window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "AppMessages.h"
#include "GuiPrompt.h"
#include "Paths.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Morvane Environmental"));
    QApplication::setApplicationName(QStringLiteral("Trelvix"));
    msg::RegisterAll();

    QMainWindow window;
    GuiPrompt prompt(&window);
    Prompt::install(&prompt);
    window.setWindowTitle(QStringLiteral("Trelvix"));
    window.setCentralWidget(new QLabel(QStringLiteral("Trelvix %1").arg(Paths::Version()), &window));
    window.resize(800, 600);
    window.show();
    const int rc = app.exec();
    Prompt::install(nullptr);
    return rc;
}
