#pragma once
// CComboColorPicker: a drop-down list of sixteen colour swatches (graph, desk and trace colours).
// Each item has an empty text and its colour (QColor) as item data; item 0 (black) is selected after
// creation. The owner reads the chosen colour as the current item's data and chooses a colour by
// selecting its item.

#include <array>

#include <QColor>
#include <QComboBox>

class CComboColorPicker : public QComboBox
{
    Q_OBJECT
public:
    // The sixteen colours, in item order.
    static const std::array<QColor, 16>& Colours();

    explicit CComboColorPicker(QWidget* parent = nullptr);

    // Fills the sixteen items and selects item 0, once; later calls do nothing.
    void Initialise();
    bool IsInitialised() const { return m_initialised; }
    // The colour of the current item; invalid when nothing is selected.
    QColor SelectedColour() const;
    // Selects the item of `colour`; false (selection unchanged) when it is not one of the sixteen.
    bool SelectColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_initialised = false;
};
