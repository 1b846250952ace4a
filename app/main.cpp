// The program: the application object's start-up, its event loop and its exit.
#include "app/GuiPrompt.h"
#include "app/TrelvixApp.h"
#include "tables/AppMessages.h"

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
