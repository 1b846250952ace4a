// Entry point of the main-frame tests: the application object itself in place of a plain
// QApplication, kept running when its last window closes.
#include "tests/app/AppTestMain.h"

int main(int argc, char** argv)
{
    return RunTestsInApplication(argc, argv, true);
}
