#pragma once
// Helpers of the graph settings dialog tests: a clean profile for the graph sections, traces to hand
// to the dialogs, finding and clicking controls by id, and pictures for review (TRELVIX_SCREENSHOTS).

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "controls/ControlId.h"
#include "graph/records/GraphProfileKeys.h"
#include "graph/records/GraphTrace.h"
#include "platform/Profile.h"

namespace settingskit {

inline void ClearGraphProfile()
{
    for (const char* section : {graphkeys::kMainPrefs, graphkeys::kStyle, graphkeys::kGraph, "Range Type"})
        Profile::DeleteSection(QString::fromLatin1(section));
}

// A profile with no graph entries for the test's lifetime.
struct CleanProfile
{
    CleanProfile() { ClearGraphProfile(); }
    ~CleanProfile() { ClearGraphProfile(); }
};

inline std::vector<std::unique_ptr<GraphTrace>> Traces(int count)
{
    std::vector<std::unique_ptr<GraphTrace>> out;
    for (int i = 0; i < count; ++i) {
        auto t = std::make_unique<GraphTrace>();
        t->gasIndex = i;
        t->name = QStringLiteral("Gas %1 (ppm)").arg(i);
        t->shortName = QStringLiteral("Gas %1").arg(i);
        t->userRangeType = 1;
        t->userMaximum = 100.0 + i;
        t->userMinimum = double(i);
        t->colourCode = i;
        out.push_back(std::move(t));
    }
    return out;
}

template <typename T = QWidget> T* Ctl(const QWidget* parent, int id)
{
    T* w = FindControlAs<T>(parent, id);
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

inline void Click(const QWidget* parent, int id)
{
    if (auto* b = Ctl<QAbstractButton>(parent, id))
        b->click();
}

inline void Shot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TRELVIX_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QApplication::processEvents();
    w.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Runs `act` on the modal window in front once it shows (a dialog opened by the code under test).
inline void OnModal(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        act(w);
    });
}

// Selects exactly `rows` of a list view, as a click and Ctrl-clicks would.
inline void SelectRows(QTreeWidget* list, std::initializer_list<int> rows)
{
    bool first = true;
    for (int r : rows) {
        QTreeWidgetItem* item = list->topLevelItem(r);
        if (first) {
            list->setCurrentItem(item);
        } else {
            list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            item->setSelected(true);
        }
        first = false;
    }
}

} // namespace settingskit
