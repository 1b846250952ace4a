#pragma once
// The service page's document template: CServicePageDoc, CServiceFrame and CServicePage (resource
// 128, document string 123 "\nServicePage\nServic\nServic Files (*.ser)\n.ser\nServicePage.Document\n
// Servic Document"). The page gets `host` and its initial update as the view is made.

#include <memory>

#include "docview/DocTemplate.h"

class ServiceHost;

inline constexpr int kServicePageResource = 128;

// `host` is not owned and must outlive every page the template makes.
std::unique_ptr<CDocTemplate> MakeServiceTemplate(ServiceHost* host);
