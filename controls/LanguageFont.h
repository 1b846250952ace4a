#pragma once
// The program's font for the chosen language, for windows of the layers below the application
// object: the application installs the function that gives a window that font (and so its
// children), and a dialog or page applies it as it is set up. Without one installed (tests) a
// window keeps its font.

#include <functional>

class QWidget;

void SetLanguageFontApplier(std::function<void(QWidget*)> apply);
void ApplyLanguageFontTo(QWidget* window);
