// Entry point of the tests of a comms object rebuilt under open questions and dialogs: the
// application object itself in place of a plain QApplication.
#include "tests/app/AppTestMain.h"

int main(int argc, char** argv)
{
    return RunTestsInApplication(argc, argv, true);
}
