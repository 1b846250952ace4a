#include "platform/Prompt.h"

#include <atomic>

namespace {

class SilentPrompt final : public Prompt
{
public:
    void information(const QString&, const QString&) override {}
    void warning(const QString&, const QString&) override {}
    void stop(const QString&, const QString&) override {}
    Answer yesNo(const QString&, const QString&, Icon) override { return Answer::No; }
    Answer yesNoCancel(const QString&, const QString&, Icon) override { return Answer::Cancel; }
    Answer okCancel(const QString&, const QString&, Icon) override { return Answer::Cancel; }
    bool textEntry(const QString&, QString&, const QString&, bool) override { return false; }
};

SilentPrompt g_silent;
std::atomic<Prompt*> g_current{nullptr};

} // namespace

Prompt& Prompt::current()
{
    Prompt* p = g_current.load();
    return p ? *p : g_silent;
}

Prompt* Prompt::install(Prompt* prompt)
{
    return g_current.exchange(prompt);
}
