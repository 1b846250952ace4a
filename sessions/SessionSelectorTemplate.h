#pragma once
// The session selector's document template (menu and toolbar resource 214): CSessionSelectorDoc,
// CSessionSelectorFrame and CSessionSelector. The view gets the document and `host` and its initial
// update as it is made; the document reports its parses to that view.
//
// Use: the application makes it in place of a plain page template and creates the one hidden selector
// frame from it at start-up.

#include <memory>

#include "docview/DocTemplate.h"

class SelectorHost;

inline constexpr int kSessionSelectorResource = 214;

// `host` is not owned and must outlive every document and view the template makes.
std::unique_ptr<CDocTemplate> MakeSessionSelectorTemplate(SelectorHost* host);
