#pragma once
// The parameter editor's document template: CConfigDoc, CConfigFrame and CConfig (menu and toolbar
// resource 128). The view gets `host` and its initial update as it is made.
//
// Use: the application makes one hidden editor frame from it at start-up; the frame's widget() is the
// CConfig to register as a comms listener.

#include <memory>

#include "docview/DocTemplate.h"

class ConfigHost;

inline constexpr int kConfigResource = 128;

// `host` is not owned and must outlive every view the template makes.
std::unique_ptr<CDocTemplate> MakeConfigTemplate(ConfigHost* host);
