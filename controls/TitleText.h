#pragma once
// CTitleText: a plain white box with a centred title (the section titles of the session selector and
// the file browser). Arial (through the font fallback), 28 pixels, normal weight. `SetTitle` stores
// the title without repainting: the next paint shows it.

#include <QWidget>

class CTitleText : public QWidget
{
    Q_OBJECT
public:
    explicit CTitleText(QWidget* parent = nullptr);

    void SetTitle(const QString& title) { m_title = title; }
    QString Title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};
