#include "app/AppServiceHost.h"

#include "platform/Profile.h"

QString AppServiceHost::ProductionShare()
{
    return Profile::GetString(QStringLiteral("Production"), QStringLiteral("Production Share")).trimmed();
}
