/*
 * Creates the page object for a device type and role, trying three sources in turn. First comes a
 * maker registered at run time, then the family page classes built in, then a plain base page with
 * the role's template and a translated title. The registry is a map keyed by (device type, role)
 * that Register fills or empties. Make looks it up on every call, so a registration takes effect
 * for the next build. BaseTemplateId gives the template of the last source.
 */
#include "params/sheet/ConfigPageFactory.h"

#include <map>
#include <utility>

#include "params/pages/ConfigMainTypeA.h"
#include "params/pages/ConfigManufactureTypeA.h"
#include "params/pages/ConfigMainTypeB.h"
#include "params/pages/ConfigManufactureTypeB.h"
#include "params/pages/ConfigGas5400.h"
#include "params/pages/ConfigGasTypeB.h"
#include "params/pages/ConfigLELSel5400.h"
#include "params/pages/ConfigMain5400.h"
#include "params/pages/ConfigManufacture5400.h"
#include "params/pages/ConfCalValues.h"
#include "params/pages/ConfigGas5300.h"
#include "params/pages/ConfigMain5300.h"
#include "params/pages/ConfigManufacture5300.h"
#include "params/pages/ConfigMainCorvelle.h"
#include "params/pages/ConfigManufactureCorvelle.h"
#include "tables/Translation.h"

namespace ConfigPageFactory {

namespace {

std::map<std::pair<int, ConfigPageRole>, Maker>& Makers()
{
    // This is a function-local static, built on first use, so Register and Make never depend on
    // static initialization order.
    static std::map<std::pair<int, ConfigPageRole>, Maker> makers;
    return makers;
}

// Builds the 5300's own pages; CalValues is built without the host. Any other role gives null, so
// Make falls back to its base page.
CConfigPage* Make5300(ConfigPageRole role, ConfigHost* host)
{
    switch (role) {
    case ConfigPageRole::Manufacture:
        return new CConfigManufacture5300(host);
    case ConfigPageRole::Main:
        return new CConfigMain5300(host);
    case ConfigPageRole::Gas:
        return new CConfigGas5300(host);
    case ConfigPageRole::CalValues:
        return new CConfCalValues;
    default:
        return nullptr;
    }
}

// The family pages built so far.
CConfigPage* MakeBuiltIn(int deviceType, ConfigPageRole role, ConfigHost* host)
{
    // The checks run in order and the first match wins. Types 2 and 3 share every Type B page, and
    // type 4 goes to Make5300 for any role. When nothing matches, the result is null.
    if ((deviceType == 2 || deviceType == 3) && role == ConfigPageRole::Gas)
        return new CConfigGasTypeB(host);
    if (deviceType == 6 && role == ConfigPageRole::Manufacture)
        return new CConfigManufacture5400(host);
    if (deviceType == 6 && role == ConfigPageRole::Main)
        return new CConfigMain5400(host);
    if (deviceType == 6 && role == ConfigPageRole::Gas)
        return new CConfigGas5400(host);
    if (deviceType == 6 && role == ConfigPageRole::Lel)
        return new CConfigLELSel5400;
    if (deviceType == 7 && role == ConfigPageRole::Manufacture)
        return new CConfigManufactureCorvelle;
    if (deviceType == 7 && role == ConfigPageRole::Main)
        return new CConfigMainCorvelle(host);
    if (deviceType == 1 && role == ConfigPageRole::Manufacture)
        return new CConfigManufactureTypeA(host);
    if (deviceType == 1 && role == ConfigPageRole::Main)
        return new CConfigMainTypeA(host);
    if ((deviceType == 2 || deviceType == 3) && role == ConfigPageRole::Manufacture)
        return new CConfigManufactureTypeB(host);
    if ((deviceType == 2 || deviceType == 3) && role == ConfigPageRole::Main)
        return new CConfigMainTypeB;
    if (deviceType == 4)
        return Make5300(role, host);
    return nullptr;
}

} // namespace

void Register(int deviceType, ConfigPageRole role, Maker maker)
{
    // An empty std::function erases the entry, so Make falls back to the built-in or base page. A
    // non-empty maker overwrites any earlier one for the same pair.
    if (maker)
        Makers()[{deviceType, role}] = std::move(maker);
    else
        Makers().erase({deviceType, role});
}

int BaseTemplateId(int deviceType, ConfigPageRole role)
{
    // Manufacturing uses 153 for every device type. The other roles depend on the family and give
    // 0 when the family lacks them; for example, BaseTemplateId(1, Gas) is 0.
    switch (role) {
    case ConfigPageRole::Manufacture:
        return 153;
    case ConfigPageRole::Main:
        switch (deviceType) {
        case 1:
            return 159;
        case 2:
        case 3:
            return 235;
        case 4:
            return 233;
        case 6:
            return 414;
        case 7:
            return 476;
        default:
            return 0;
        }
    case ConfigPageRole::Gas:
        switch (deviceType) {
        case 2:
        case 3:
            return 236;
        case 4:
            return 232;
        case 6:
            return 417;
        default:
            return 0;
        }
    case ConfigPageRole::CalValues:
        return deviceType == 4 ? 286 : 0;
    case ConfigPageRole::Lel:
        return deviceType == 6 ? 420 : 0;
    }
    // This is reached only by a role value outside the enum.
    return 0;
}

CConfigPage* Make(int deviceType, ConfigPageRole role, ConfigHost* host)
{
    // A registered maker that returns null does not end the search; Make goes on to the built-in
    // pages.
    if (const auto it = Makers().find({deviceType, role}); it != Makers().end()) {
        if (CConfigPage* page = it->second(host))
            return page;
    }
    if (CConfigPage* page = MakeBuiltIn(deviceType, role, host))
        return page;
    // Gas base pages get an empty title because the sheet sets it from the channel's gas name. A
    // page is made even when the template is 0: Make(4, Lel, host) gives a "LEL Gas Selection"
    // page of template 0.
    const int templateId = BaseTemplateId(deviceType, role);
    switch (role) {
    case ConfigPageRole::Manufacture:
        return new CConfigManufacture(templateId, TranslateText(QStringLiteral("Manufacturing")));
    case ConfigPageRole::Main:
        return new CConfigMain(templateId, TranslateText(QStringLiteral("Main")));
    case ConfigPageRole::Gas:
        return new CConfigGas(templateId, QString());
    case ConfigPageRole::CalValues:
        return new CConfigPage(templateId, TranslateText(QStringLiteral("Cal Values")));
    case ConfigPageRole::Lel:
        return new CConfigPage(templateId, TranslateText(QStringLiteral("LEL Gas Selection")));
    }
    return nullptr;
}

} // namespace ConfigPageFactory
