#pragma once
// The button rows of the graph window's small dialogs: push buttons with their control ids, the
// default one marked, in a row aligned to the right after any buttons that sit on the left.

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

// A push button of `parent` with control id `id`; only the default button is the dialog's default.
QPushButton* MakeDialogButton(QWidget* parent, int id, bool isDefault);
// `left` at the left edge, `right` at the right edge.
QHBoxLayout* DialogButtonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right);
