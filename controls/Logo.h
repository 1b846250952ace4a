#pragma once
// CLogo: the start page's logo (bitmap resource 423, 612 x 231), drawn 30 pixels to the left, with a
// one-line notice in the band at its bottom (from x = 150, 15 pixels high, Arial bold 15, opaque on
// the logo's own background colour). Without the bitmap only the notice is drawn. Only the bitmap's
// part inside its plain margin (the colour of its top-left pixel) is kept; the margin is filled.
// The picture can be prepared ahead on a worker thread (PrepareAhead) while the start-up builds the
// rest of the window; the next logo made takes it, waiting for it if it is not ready yet.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>

class CLogo : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLogoBitmap = 423;

    explicit CLogo(QWidget* parent = nullptr);

    static QString NoticeText();
    // Starts reading and drawing the bitmap on a worker thread for the next CLogo made. Call on the
    // user-interface thread once the application object exists.
    static void PrepareAhead();
    // Waits for a picture prepared ahead and not taken, and drops it (before the application object
    // goes).
    static void DropPreparedAhead();
    bool HasBitmap() const { return m_bitmapSize.isValid(); }
    // The least size, in pixels, at which the logo shows its whole picture above the notice band and
    // the whole notice in it (without the bitmap, the notice alone). A smaller logo cuts the picture
    // or lays the band over it. The notice's width is known once a logo has painted (its font is not
    // loaded before: the start-up does not wait for it); until then only the picture counts.
    QSize WholeSize() const;

signals:
    // Posted after a paint that found the notice wider than its band: WholeSize has grown.
    void NoticeCut();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_logo;       // the bitmap's part inside its margin
    QPoint m_logoAt;     // where that part lies in the bitmap
    QSize m_bitmapSize;  // the whole bitmap's
    QColor m_margin;     // the bitmap's margin colour
    QColor m_background; // the logo's own colour behind the notice; invalid without the bitmap
    // The notice's width in pixels, measured at the first paint (0 before); user-interface thread
    // only, shared by every logo of the process.
    static int s_noticeWidth;
};
