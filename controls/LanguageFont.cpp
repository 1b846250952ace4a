#include "controls/LanguageFont.h"

namespace {
std::function<void(QWidget*)>& applier()
{
    static std::function<void(QWidget*)> apply;
    return apply;
}
} // namespace

void SetLanguageFontApplier(std::function<void(QWidget*)> apply)
{
    applier() = std::move(apply);
}

void ApplyLanguageFontTo(QWidget* window)
{
    if (window && applier())
        applier()(window);
}
