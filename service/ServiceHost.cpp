#include "service/ServiceHost.h"

#include <QFileDialog>

#include "controls/SCDlg.h"
#include "platform/Paths.h"
#include "service/production/SerialNumberSel.h"

QString ServiceHost::DataFolder()
{
    return Paths::DataFolder();
}

QString ServiceHost::ChooseFile(QWidget* parent, const QString& startFolder)
{
    return QFileDialog::getOpenFileName(parent, QString(), startFolder);
}

std::optional<int> ServiceHost::AskSerialNumber(QWidget* parent)
{
    SerialNumberSel dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Number();
}

void ServiceHost::ShowSelfClosingMessage(QWidget* parent, const QString& text)
{
    SCDlg(text, QStringLiteral("Trelvix"), 0, 0, parent);
}

void ServiceHost::Pause(int ms)
{
    if (ms > 0)
        SCDlg(QString(), QString(), unsigned(ms), 0, nullptr);
}
