#include "app/AppServiceHost.h"

#include "app/TrelvixApp.h"
#include "tables/ProductionFolders.h"

bool AppServiceHost::DownloadLog(int flag)
{
    return m_app.DownloadLog(flag);
}

// The share as stored; the production sequence files locally while it is unset, without asking.
QString AppServiceHost::ProductionShare()
{
    return ProductionFolders::Stored(ProductionFolders::Kind::Share).trimmed();
}
