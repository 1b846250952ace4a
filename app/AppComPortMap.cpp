#include "app/AppComPortMap.h"

#include "app/ComPortTable.h"
#include "app/TrelvixApp.h"

QString AppComPortMap::DevicePath(int number) const
{
    return ComPortDevicePath(number);
}

bool AppComPortMap::IsPresent(int number) const
{
    CTrelvixApp* app = CTrelvixApp::theApp();
    // Without the application object (tools, tests) a stored path counts as present.
    return app ? app->IsComPortPresent(number) : !DevicePath(number).isEmpty();
}

const AppComPortMap& AppComPortMap::Instance()
{
    static const AppComPortMap map;
    return map;
}
