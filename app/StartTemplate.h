#pragma once
// The start page's document template: CStartDoc, CStartFrame and CStartPage (menu and toolbar
// resource 128). The page gets `host` and its initial update as the view is made.
//
// Use: CTrelvixApp makes it in place of a plain page template; the frame it creates from it is the
// start page frame, and its widget() is the CStartPage to register as a comms listener.

#include <memory>

#include "docview/DocTemplate.h"

class StartPageHost;

inline constexpr int kStartPageResource = 128;

// `host` is not owned and must outlive every page the template makes.
std::unique_ptr<CDocTemplate> MakeStartTemplate(StartPageHost* host);
