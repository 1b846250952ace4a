#pragma once
// Helpers of the chart mouse tests: real mouse events on a chart's plot, pixel positions of data
// points and legend entries, and answers to the label dialog and the popup menu while they are open.

#include <cmath>
#include <functional>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "controls/ControlId.h"
#include "graph/GraphView.h"
#include "graph/dialogs/LabelText.h"

namespace mousekit {

// With TRELVIX_SCREENSHOTS set to a folder, `w` is grabbed there as `name`.png.
inline void Shot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TRELVIX_SCREENSHOTS");
    if (!dir.isEmpty() && w)
        w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

inline void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

inline void Press(CChart* chart, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseMove(chart->Plot(), at);
    QTest::mousePress(chart->Plot(), button, {}, at);
}

inline void Release(CChart* chart, const QPoint& at)
{
    QTest::mouseRelease(chart->Plot(), Qt::LeftButton, {}, at);
    Settle();
}

inline void Click(CChart* chart, const QPoint& at)
{
    Press(chart, at);
    Release(chart, at);
}

// A move with the left button held (the chart sees the button in the event).
inline void DragTo(CChart* chart, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), chart->Plot()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart->Plot(), &move);
}

// The pixel of point `point` of `subset` on `chart`.
inline QPoint PointPixel(CChart* chart, int subset, int point)
{
    double px = 0, py = 0;
    double vx = chart->GetCellDouble(chartprop::CellX, subset, point);
    double vy = chart->GetCellDouble(chartprop::CellY, subset, point);
    chart->ConvertCoords(subset, px, py, vx, vy, 1);
    return QPoint(int(std::lround(px)), int(std::lround(py)));
}

inline QPoint LegendEntry(CChart* chart, int item)
{
    chart->Reinitialize();
    chart->Plot()->replot();
    return chart->Plot()->legend->item(item)->outerRect().center();
}

// The next label dialog gets `text` typed (when not null) and then OK, Cancel or "Delete Label"
// (button id). `seen` receives the text the dialog opened with. With TRELVIX_SCREENSHOTS set the
// dialog is grabbed as `shot`.
inline void AnswerLabelDialog(const QString* text, int button, QString* seen = nullptr,
                              const QString& shot = QString())
{
    // Polls until the dialog is open (the mouse events before it run the event loop too).
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* dlg = qobject_cast<CLabelText*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        poll->stop();
        poll->deleteLater();
        auto* edit = FindControlAs<QPlainTextEdit>(dlg, CLabelText::IDC_TEXT);
        if (seen)
            *seen = edit->toPlainText();
        if (text)
            edit->setPlainText(*text);
        const QString dir = qEnvironmentVariable("TRELVIX_SCREENSHOTS");
        if (!dir.isEmpty() && !shot.isEmpty())
            dlg->grab().save(QDir(dir).filePath(shot + QStringLiteral(".png")));
        FindControlAs<QPushButton>(dlg, button)->click();
    });
    poll->start();
}

// Closes any popup menu the right button opens, for as long as the guard lives.
class PopupCloser
{
public:
    PopupCloser()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

inline void RightClick(CChart* chart, const QPoint& at)
{
    PopupCloser closer;
    Press(chart, at, Qt::RightButton);
    QTest::mouseRelease(chart->Plot(), Qt::RightButton, {}, at);
    Settle();
}

} // namespace mousekit
