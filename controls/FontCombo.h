#pragma once
// CFontCombo: an editable list of the installed font faces, each with a glyph (TrueType or device
// font), and a large preview of the highlighted face beside the open list (`CTipWnd`, refreshed every
// 500 ms while the list is open, hidden when it closes).
//
// Never listed: faces that begin with "@" (vertical faces) and bitmap-only (raster) faces. The list is
// in the user's collation order. Typing a name that is not exactly a face of the list and leaving the
// field puts back the text from before the edit; an exact name is kept and selected.

#include <QComboBox>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include "controls/FontObj.h"

class CTipWnd;

struct FontFace
{
    QString name;
    bool scalable = true; // false = a raster face
    bool trueType = true;
};

// Pure rule: the faces the combo lists, in order (no "@" faces, no raster faces, no repeats).
QStringList FontListOrder(const QList<FontFace>& faces);
// Pure rule: the field's text after the user leaves it.
QString FontTextOnLeave(const QString& typed, const QString& before, const QStringList& items);

class CFontCombo : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kPreviewMs = 500;
    static constexpr int kGlyphBitmap = 216; // two 15 x 12 glyphs: 0 device font, 1 TrueType

    explicit CFontCombo(QWidget* parent = nullptr);
    ~CFontCombo() override;

    // Fills the list from this machine's fonts and starts the preview timer.
    void FillFontList();
    // The same from a given list (tests and owners with their own list).
    void FillFontList(const QList<FontFace>& faces);
    // Selects `face`; a face this machine lacks selects its installed stand-in (FontFallback.h).
    // False when neither is listed.
    bool SelectFace(const QString& face);
    const CFontObj* FontObj(const QString& face) const;
    bool IsPreviewTimerActive() const { return m_timer.isActive(); }
    CTipWnd* Tip() const { return m_tip; }
    // One preview step: while the list is open with a highlighted row, show that face beside it.
    void UpdatePreview();

    void showPopup() override;
    void hidePopup() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restoreUnknownText();

    QPointer<CTipWnd> m_tip;
    QString m_textBefore;
    QMap<QString, CFontObj> m_fonts;
    QTimer m_timer;
    QPixmap m_glyphs;
    bool m_popupShown = false;
};
