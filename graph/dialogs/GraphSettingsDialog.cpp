/*
 * Builds the shared frame of the graph settings dialogs. The constructor lays out the default
 * buttons, "Use" and "Cancel" under a stretch, and PlaceSheet later swaps that stretch for the
 * subclass's property sheet. DoModal sets the translated texts before exec. showEvent moves the
 * keyboard focus into the sheet's front page once, on the first show that is not spontaneous.
 */
#include "graph/dialogs/GraphSettingsDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/PropertyPage.h"
#include "controls/PropertySheet.h"
#include "graph/dialogs/DialogButtons.h"
#include "graph/dialogs/PageControls.h"
#include "tables/Translation.h"

namespace {

// The small push button beside a default label.
QPushButton* SmallButton(QWidget* parent, int id)
{
    QPushButton* b = MakeDialogButton(parent, id, false);
    b->setFixedSize(22, 18);
    return b;
}

} // namespace

GraphSettingsDialog::GraphSettingsDialog(const QString& caption, QWidget* parent)
    : QDialog(parent), m_caption(caption)
{
    m_restoreLabel = new QLabel(this);
    SetControlId(m_restoreLabel, IDC_RESTORE_LABEL);
    m_setLabel = new QLabel(this);
    SetControlId(m_setLabel, IDC_SET_DEFAULT_LABEL);
    m_restore = SmallButton(this, IDC_RESTORE_DEFAULTS);
    m_setDefault = SmallButton(this, IDC_SET_AS_DEFAULT);
    m_use = MakeDialogButton(this, IDC_USE, true);
    m_cancel = MakeDialogButton(this, IDC_CANCEL, false);

    auto* layout = new QVBoxLayout(this);
    auto* defaults = new QVBoxLayout;
    auto* restoreRow = new QHBoxLayout;
    restoreRow->addWidget(m_restore);
    restoreRow->addWidget(m_restoreLabel, 1);
    auto* setRow = new QHBoxLayout;
    setRow->addWidget(m_setDefault);
    setRow->addWidget(m_setLabel, 1);
    // The set row is added before the restore row, so "Set as default" sits above "Restore Default
    // Settings" even though the restore widgets were made first.
    defaults->addLayout(setRow);
    defaults->addLayout(restoreRow);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(defaults);
    bottom->addStretch(1);
    // AlignBottom keeps "Use" and "Cancel" level with the lower of the two default rows rather
    // than centred between them.
    bottom->addWidget(m_use, 0, Qt::AlignBottom);
    bottom->addWidget(m_cancel, 0, Qt::AlignBottom);
    layout->addStretch(1); // the sheet goes above (PlaceSheet)
    layout->addLayout(bottom);

    connect(m_use, &QPushButton::clicked, this, [this] { OnUse(); });
    connect(m_setDefault, &QPushButton::clicked, this, [this] { OnSetAsDefault(); });
    connect(m_restore, &QPushButton::clicked, this, [this] { OnRestoreDefaults(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void GraphSettingsDialog::PlaceSheet(CPropertySheet* sheet)
{
    m_sheet = sheet;
    sheet->setParent(this);
    sheet->SetEmbedded();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // PlaceSheet relies on index 0 still being the constructor's stretch, so one call replaces
    // that stretch with the sheet. The sheet then takes stretch factor 1 and grows with the
    // dialog.
    delete layout->takeAt(0); // the placeholder stretch
    layout->insertWidget(0, sheet, 1);
}

int GraphSettingsDialog::DoModal()
{
    OnInitDialog();
    return exec();
}

void GraphSettingsDialog::OnInitDialog()
{
    pagecontrols::ApplyLanguageFont(this);
    setWindowTitle(TranslateText(m_caption));
    m_restoreLabel->setText(TranslateText(QStringLiteral("Restore Default Settings")));
    m_setLabel->setText(TranslateText(QStringLiteral("Set as default")));
    m_use->setText(TranslateText(QStringLiteral("Use")));
    m_cancel->setText(TranslateText(QStringLiteral("Cancel")));
}

void GraphSettingsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimised window is
    // restored, and they leave the focus where it was.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    // The focus starts on the settings, not on the dialog's buttons: the first Tab stop of the page in
    // front, in the order Tab takes.
    QWidget* page = m_sheet ? m_sheet->GetActivePage() : nullptr;
    if (!page)
        return;
    // The walk follows the focus chain from the page and stops when it wraps back to the page. A
    // page with no visible, enabled, Tab-focusable child therefore leaves the focus unchanged.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}
