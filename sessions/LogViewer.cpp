#include "sessions/LogViewer.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/LanguageFont.h"
#include "platform/Prompt.h"
#include "platform/ReadableFile.h"
#include "tables/Translation.h"

CLogViewer::CLogViewer(QWidget* parent, const QString& filePath) : QDialog(parent), m_path(filePath)
{
    SetControlId(this, kDialogId);
    setWindowTitle(TranslateText(QStringLiteral("Log File Viewer")));
    m_edit = new QPlainTextEdit(this);
    SetControlId(m_edit, kTextEdit);
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setFont(QFont(QStringLiteral("Monospace")));
    auto* close = new QPushButton(TranslateText(QStringLiteral("Close")), this);
    SetControlId(close, kClose);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    resize(640, 480);
}

QString CLogViewer::ViewerText(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() + bytes.size() / 32);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 0)
            text += QLatin1Char('?');
        else if (b == '\n')
            text += QLatin1String("\r\n");
        else
            text += QChar(b);
    }
    return text;
}

bool CLogViewer::OnInitDialog()
{
    ApplyLanguageFontTo(this);
    QFile file(m_path);
    if (!OpenReadableFile(file)) {
        Prompt::current().warning(TranslateText(QStringLiteral("The log file could not be read:")) +
                                  QLatin1Char(' ') + m_path + QStringLiteral("\n") + file.errorString());
        return false;
    }
    QString text = ViewerText(file.readAll());
    // The edit breaks lines itself: the carriage return of each pair is not shown as a character.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_edit->setPlainText(text);
    m_edit->moveCursor(QTextCursor::End);
    m_edit->ensureCursorVisible();
    m_edit->verticalScrollBar()->setValue(m_edit->verticalScrollBar()->maximum());
    return true;
}

int CLogViewer::DoModal()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    return exec();
}

QString CLogViewer::Text() const
{
    return m_edit->toPlainText();
}
