#pragma once
// CPictureEx: a picture placeholder. It paints its picture (the whole picture, or the source
// rectangle when one is set) at its top left; without a picture it paints nothing (the start page's
// 20 x 20 placeholder has none).

#include <QPixmap>
#include <QRect>
#include <QWidget>

class CPictureEx : public QWidget
{
    Q_OBJECT
public:
    explicit CPictureEx(QWidget* parent = nullptr);

    void SetPicture(const QPixmap& picture)
    {
        m_picture = picture;
        update();
    }
    void SetSourceRect(const QRect& source)
    {
        m_source = source;
        update();
    }
    bool HasPicture() const { return !m_picture.isNull(); }
    void SetBkColor(const QColor& colour) { m_background = colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QRect m_source;
    QColor m_background = Qt::white;
};
