// The program: the application object's start-up, its event loop and its exit.
#include "app/GuiPrompt.h"
#include "app/StartupWarmUp.h"
#include "app/TrelvixApp.h"
#include "sessions/GuiFileChooser.h"
#include "tables/AppMessages.h"

int main(int argc, char** argv)
{
    StartupWarmUp warmUp; // begins before the toolkit loads; finished before the application object goes
    CTrelvixApp app(argc, argv);
    warmUp.ApplicationReady();
    msg::RegisterAll();
    GuiPrompt prompt;
    Prompt::install(&prompt);
    // The selector's file questions (save as, folder, File Open's browser) on the program's dialogs.
    GuiFileChooser chooser;
    FileChooser::install(&chooser);
    // A second start ends here after its hand-over, without touching the running copy's temp files.
    if (!app.InitInstance()) {
        warmUp.Finish();
        FileChooser::install(nullptr);
        Prompt::install(nullptr);
        return 0;
    }
    const int rc = app.exec();
    warmUp.Finish();
    const int exitRc = app.ExitInstance();
    FileChooser::install(nullptr);
    Prompt::install(nullptr);
    return rc != 0 ? rc : exitRc;
}
