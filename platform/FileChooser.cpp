#include "platform/FileChooser.h"

namespace {

class CancellingChooser final : public FileChooser
{
public:
    bool SaveFileName(const SaveRequest&, QString&) override { return false; }
    bool ChooseFolder(const QString&, QWidget*, QString&) override { return false; }
};

CancellingChooser g_cancelling;
FileChooser* g_installed = nullptr;

} // namespace

FileChooser& FileChooser::current()
{
    return g_installed ? *g_installed : static_cast<FileChooser&>(g_cancelling);
}

FileChooser* FileChooser::install(FileChooser* chooser)
{
    FileChooser* previous = g_installed;
    g_installed = chooser;
    return previous;
}
