// The program: the application object's start-up, its event loop and its exit.
#include "AppMessages.h"
#include "GuiPrompt.h"
#include "TrelvixApp.h"

int main(int argc, char** argv)
{
    CTrelvixApp app(argc, argv);
    msg::RegisterAll();
    GuiPrompt prompt;
    Prompt::install(&prompt);
    // A second start ends here after its hand-over, without touching the running copy's temp files.
    if (!app.InitInstance()) {
        Prompt::install(nullptr);
        return 0;
    }
    const int rc = app.exec();
    const int exitRc = app.ExitInstance();
    Prompt::install(nullptr);
    return rc != 0 ? rc : exitRc;
}
