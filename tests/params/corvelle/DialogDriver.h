#pragma once
// Driving the modal dialogs a page opens, as a user would: the next dialog of a type is handed to a
// test function once it shows; a dialog the function leaves open is cancelled so no test hangs.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include "controls/ControlId.h"

namespace dialogdriver {

template <typename D> void OnDialog(std::function<void(D&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dlg = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        act(*dlg);
        if (dlg->isVisible())
            dlg->done(2);
    });
}

inline QLineEdit* Edit(QWidget* w, int id)
{
    return FindControlAs<QLineEdit>(w, id);
}

inline void Press(QWidget* w, int id)
{
    FindControlAs<QAbstractButton>(w, id)->click();
}

} // namespace dialogdriver
