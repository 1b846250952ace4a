#pragma once
// The Fonts page of the graph styles: for the overlay and the separate layout, the font size and the
// face, bold, italic and underline of the main title, the sub-title and the labels. "Change All
// Fonts" makes a face chosen in one box the face of all six.

#include <array>

#include <QStringList>

#include "controls/PropertyPage.h"
#include "graph/records/GraphState.h"

class CFontCombo;
class QButtonGroup;
class QCheckBox;

class CGraphStylesFontsPage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 9112; // the page's own id
    static constexpr int kHelpTopic = 9;
    // Face boxes: overlay main, sub, labels, then separate main, sub, labels.
    static constexpr std::array<int, 6> kFaceIds{1162, 1163, 1164, 1165, 1166, 1167};
    // Bold, italic, underline of each face box's title, in the same order (from 1174 on).
    static constexpr int kFirstStyleId = 1174;
    static constexpr int IDC_OVERLAY_LARGE = 1200; // Large, Medium, Small
    static constexpr int IDC_SEPARATE_LARGE = 1203;
    static constexpr int IDC_CHANGE_ALL = 1482;
    static constexpr int IDC_OVERLAY_GROUP = 1251;
    static constexpr int IDC_SEPARATE_GROUP = 1252;

    explicit CGraphStylesFontsPage(QWidget* parent = nullptr);

    void SetData(GraphFontSet* overlay, GraphFontSet* separate);
    void GetData();
    void RestoreDefaults();
    void SaveDefaults();

    void OnSetActive() override;

    CFontCombo* FaceBox(int i) const { return m_faces[std::size_t(i)]; }

private:
    // Fonts -> controls; controls -> fonts (each face box's text, the box moving to its first face when
    // the text is not one of its list).
    void show(const GraphFontSet& overlay, const GraphFontSet& separate);
    void read(GraphFontSet& overlay, GraphFontSet& separate, QStringList* typedFaces = nullptr);
    void onFaceChosen(int box, int index);

    GraphFontSet* m_overlay = nullptr;
    GraphFontSet* m_separate = nullptr;
    std::array<CFontCombo*, 6> m_faces{};
    std::array<QCheckBox*, 18> m_styles{};
    std::array<QButtonGroup*, 2> m_sizes{};
    QCheckBox* m_changeAll = nullptr;
    bool m_spreading = false;
};
