#pragma once
// CLogo: the start page's logo (bitmap resource 423, 612 x 231), drawn 30 pixels to the left, with a
// one-line notice in the band at its bottom (from x = 150, 15 pixels high, Arial bold 15, opaque on
// the logo's own background colour). Without the bitmap only the notice is drawn.

#include <QColor>
#include <QPixmap>
#include <QWidget>

class CLogo : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLogoBitmap = 423;

    explicit CLogo(QWidget* parent = nullptr);

    static QString NoticeText();
    bool HasBitmap() const { return !m_logo.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_logo;
    QColor m_background; // the logo's own colour behind the notice; invalid without the bitmap
};
