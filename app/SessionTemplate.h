#pragma once
// The session window's document template: CSessionDoc, CSessionFrame and CGraphView (menu and toolbar
// resource 215). The view builds its charts in its initial update, once its frame is shown.

#include <memory>

#include <QString>

#include "docview/DocTemplate.h"

std::unique_ptr<CDocTemplate> MakeSessionTemplate(int resourceId, const QString& documentString);
