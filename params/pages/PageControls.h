#pragma once
// Small makers for the controls of a parameter page: each control gets its control id at birth, and
// every text goes through TranslateText.
// Thread rule: user-interface thread only.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QString>

#include <type_traits>

#include "controls/ControlId.h"
#include "tables/Translation.h"

namespace PageControls {

inline QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

// A list is filled after its page is laid out (when the unit's values arrive): it keeps measuring its
// items, and its layout never makes it narrower than the longest one in the program font in use.
template <typename W> void FitToItems(W* w)
{
    if constexpr (std::is_base_of_v<QComboBox, W>) {
        w->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        w->setSizePolicy(QSizePolicy::Minimum, w->sizePolicy().verticalPolicy());
    }
}

inline QLabel* Label(QWidget* parent, int id, const char* text)
{
    auto* label = new QLabel(T(text), parent);
    SetControlId(label, id);
    return label;
}

template <typename W> W* Control(QWidget* parent, int id)
{
    W* w = new W(parent);
    SetControlId(w, id);
    FitToItems(w);
    return w;
}

template <typename W> W* Control(QWidget* parent, int id, const char* text)
{
    W* w = new W(T(text), parent);
    SetControlId(w, id);
    return w;
}

template <typename W> W* Control(QWidget* parent, int id, const QString& text)
{
    W* w = new W(text, parent);
    SetControlId(w, id);
    return w;
}

inline QGroupBox* Group(QWidget* parent, int id, const char* title)
{
    auto* g = new QGroupBox(T(title), parent);
    SetControlId(g, id);
    return g;
}

// A control of type W with its id; a control built from a text (a button, a check box) gets `text`.
template <typename W> W* Make(QWidget* parent, int id, const QString& text = {})
{
    W* w = nullptr;
    if constexpr (std::is_constructible_v<W, QString, QWidget*>)
        w = new W(text, parent);
    else
        w = new W(parent);
    SetControlId(w, id);
    FitToItems(w);
    return w;
}

} // namespace PageControls
