#include "tests/app/look/TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>

#include "controls/ControlId.h"

namespace {

QString name(const QWidget* w)
{
    QString id = w->objectName();
    if (id.isEmpty()) {
        const int control = ControlId(w);
        if (control != 0)
            id = QString::number(control);
    }
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + id;
}

bool shown(const QWidget* w, const QWidget* window)
{
    return w == window || w->isVisibleTo(window);
}

int widestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

QString plain(QString text)
{
    // A mnemonic's ampersand takes no room ("&&" shows one).
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

} // namespace

std::vector<CutText> CutTexts(QWidget* window,
                              const std::map<const QAbstractItemView*, std::set<int>>& dateColumns)
{
    std::vector<CutText> cuts;
    const auto add = [&cuts](const QWidget* w, const QString& text, int need, int have) {
        if (need > have)
            cuts.push_back({name(w), text, need, have});
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!shown(w, window) || w->width() <= 0)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString text = label->text();
            if (text.trimmed().isEmpty() || label->wordWrap() || Qt::mightBeRichText(text) ||
                !label->pixmap().isNull())
                continue;
            const int margins = 2 * label->margin() + std::max(0, label->indent());
            add(label, text, widestLine(label->fontMetrics(), plain(text)) + margins,
                label->contentsRect().width());
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(box);
            const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, box) +
                                  box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, box);
            if (!box->text().isEmpty())
                add(box, box->text(), indicator + widestLine(box->fontMetrics(), plain(box->text())),
                    box->width());
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(radio);
            const int indicator =
                radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, radio) +
                radio->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, radio);
            if (!radio->text().isEmpty())
                add(radio, radio->text(), indicator + widestLine(radio->fontMetrics(), plain(radio->text())),
                    radio->width());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            add(button, button->text(), widestLine(button->fontMetrics(), plain(button->text())) + icon + 6,
                button->width());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (!group->title().isEmpty())
                add(group, group->title(), group->fontMetrics().horizontalAdvance(plain(group->title())) + 12,
                    group->width());
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            if (!header->model() || header->orientation() != Qt::Horizontal)
                continue;
            for (int s = 0; s < header->count(); ++s) {
                if (header->isSectionHidden(s) || header->sectionSize(s) <= 0)
                    continue;
                const QString text = header->model()->headerData(s, Qt::Horizontal).toString();
                if (text.trimmed().isEmpty())
                    continue;
                add(header, QStringLiteral("[%1] %2").arg(s).arg(text),
                    header->fontMetrics().horizontalAdvance(text) + 8, header->sectionSize(s));
            }
        }
    }
    for (const auto& [view, columns] : dateColumns) {
        if (!view || !view->model())
            continue;
        const QFontMetrics fm(view->font());
        const int rows = view->model()->rowCount();
        for (int c : columns) {
            const QHeaderView* header = nullptr;
            if (auto* table = qobject_cast<const QTableView*>(view))
                header = table->horizontalHeader();
            else if (auto* tree = qobject_cast<const QTreeView*>(view))
                header = tree->header();
            const int have = header ? header->sectionSize(c) : 0;
            for (int r = 0; r < rows; ++r) {
                const QString text = view->model()->index(r, c).data().toString();
                if (!text.isEmpty() && fm.horizontalAdvance(text) + 6 > have)
                    cuts.push_back({name(view) + QStringLiteral(" column %1").arg(c), text,
                                    fm.horizontalAdvance(text) + 6, have});
            }
        }
    }
    return cuts;
}

QString Describe(const std::vector<CutText>& cuts)
{
    QString out;
    for (const CutText& c : cuts)
        out +=
            QStringLiteral("%1: \"%2\" needs %3 px, has %4\n").arg(c.where, c.text).arg(c.need).arg(c.have);
    return out;
}
