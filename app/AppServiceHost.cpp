#include "app/AppServiceHost.h"

#include "tables/ProductionFolders.h"

// The share as stored; the production sequence files locally while it is unset, without asking.
QString AppServiceHost::ProductionShare()
{
    return ProductionFolders::Stored(ProductionFolders::Kind::Share).trimmed();
}
