#pragma once
// Which page classes the parameter sheet makes for each device type (1 Type A, 2 and 3 Type B/C/D,
// 4 the 5300, 6 the 5400, 7 the Corvelle set): a maker registered here first, then the family pages
// built so far, and for any other role a titled base page of its
// template, so the sheet's page sets and tab order hold before every family's pages exist.
//
// Templates and titles of the base pages: manufacturing 153 "Manufacturing"; main 159 (Type A),
// 235 (Type B/C/D), 233 (5300), 414 (5400), 476 (Corvelle), "Main"; gas 236 (Type B/C/D), 232 (5300),
// 417 (5400), titled by the sheet; calibration values 286 "Cal Values"; LEL 420 "LEL Gas Selection".
//
// Thread rule: user-interface thread only; registration happens before the first sheet is built.

#include <functional>

#include "params/sheet/ConfigPage.h"

class ConfigHost;

enum class ConfigPageRole
{
    Manufacture,
    Main,
    Gas,
    CalValues, // the 5300 only
    Lel        // the 5400 only
};

namespace ConfigPageFactory {

using Maker = std::function<CConfigPage*(ConfigHost* host)>;

// Registers `maker` for `deviceType` and `role` (replacing an earlier one); an empty maker restores
// the base page.
void Register(int deviceType, ConfigPageRole role, Maker maker);

// A new page of `role` for `deviceType`; the caller owns it. Never null for the roles above.
CConfigPage* Make(int deviceType, ConfigPageRole role, ConfigHost* host);

// The template id of the base page of `role` for `deviceType` (0 when the family has no such page).
int BaseTemplateId(int deviceType, ConfigPageRole role);

} // namespace ConfigPageFactory
