#pragma once
// What the application's commands need of the windows of later subsystems: the hooks of the session
// document and graph view (docview/DocumentHooks.h), and the parameter editor's view, which takes the
// commands the shell forwards to it. A view that does not implement an interface is passed over.

#include <boost/shared_ptr.hpp>

#include "docview/DocumentHooks.h"
