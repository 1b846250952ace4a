#include "sessions/FilePropertiesDlg.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>

#include "tables/Translation.h"

namespace {

QString KindText(const QFileInfo& info)
{
    if (info.isDir())
        return TranslateText(QStringLiteral("Folder"));
    const QString ending = QLatin1Char('.') + info.suffix();
    if (ending == TranslateText(QStringLiteral(".qel")))
        return TranslateText(QStringLiteral("Raw Log File"));
    if (ending == TranslateText(QStringLiteral(".qrg")))
        return TranslateText(QStringLiteral("Extracted Session File"));
    if (ending == TranslateText(QStringLiteral(".mlg")))
        return TranslateText(QStringLiteral("Modified Session File"));
    if (ending == TranslateText(QStringLiteral(".log")))
        return TranslateText(QStringLiteral("Quorel3 Session File"));
    return TranslateText(QStringLiteral("File"));
}

} // namespace

CFilePropertiesDlg::CFilePropertiesDlg(const QString& path, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(TranslateText(QStringLiteral("Properties")));
    const QFileInfo info(path);
    const QLocale locale;
    m_values << (info.isDir() ? info.absoluteFilePath() : info.fileName()) << info.absolutePath()
             << (info.isDir() ? QString()
                              : locale.formattedDataSize(info.size()) + QStringLiteral(" (") +
                                    locale.toString(info.size()) + QLatin1Char(' ') +
                                    TranslateText(QStringLiteral("bytes")) + QLatin1Char(')'))
             << locale.toString(info.lastModified(), QLocale::LongFormat) << KindText(info);
    auto* form = new QFormLayout(this);
    const char* labels[] = {"Name:", "Folder:", "Size:", "Last changed:", "Kind:"};
    for (int i = 0; i < 5; ++i) {
        auto* value = new QLabel(m_values[i], this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(TranslateText(QString::fromLatin1(labels[i])), value);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    form->addRow(buttons);
    setMinimumWidth(420);
}
