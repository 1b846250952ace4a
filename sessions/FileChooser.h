#pragma once
// The file and folder chooser moved to the platform layer, so the export and production code below
// the session selector asks through the same interface.
#include "platform/FileChooser.h"
