#include "graph/dialogs/GraphStylesFontsPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/FontCombo.h"
#include "controls/TipWnd.h"
#include "graph/dialogs/GraphDialogRules.h"
#include "graph/dialogs/PageControls.h"
#include "graph/records/GraphProfileKeys.h"
#include "platform/Profile.h"
#include "tables/Translation.h"

using namespace pagecontrols;

namespace {

namespace k = graphkeys;

const char* const kLayouts[2] = {"Overlay", "Separate"};
// Per title: the flag key's title word and the face key's word.
const char* const kFlagTitles[3] = {"Main Title", "Sub Title", "Label Title"};
const char* const kFaceTitles[3] = {"Main Title", "Sub Title", "Label"};
const char* const kStyleWords[3] = {"Bold", "Italic", "Underline"};

QString S(const char* text)
{
    return QString::fromLatin1(text);
}

QString FlagKey(int layout, int title, int style)
{
    return S(kFlagTitles[title]) + QLatin1Char(' ') + S(kLayouts[layout]) + QLatin1Char(' ') +
           S(kStyleWords[style]);
}

QString FaceKey(int layout, int title)
{
    return S(kLayouts[layout]) + QLatin1Char(' ') + S(kFaceTitles[title]) + QStringLiteral(" Font");
}

QString SizeKey(int layout)
{
    return S(layout == 0 ? k::kOverlayFontSize : k::kSeparateFontSize);
}

SSNGraphOptionsBlock::FontStyle& StyleOf(GraphFontSet& set, int title)
{
    return title == 0 ? set.mainTitle : title == 1 ? set.subTitle : set.label;
}

TextField<500>& FaceOf(GraphFontSet& set, int title)
{
    return title == 0 ? set.mainTitleFace : title == 1 ? set.subTitleFace : set.labelFace;
}

std::uint8_t& FlagOf(SSNGraphOptionsBlock::FontStyle& st, int style)
{
    return style == 0 ? st.bold : style == 1 ? st.italic : st.underline;
}

} // namespace

CGraphStylesFontsPage::CGraphStylesFontsPage(QWidget* parent)
    : CPropertyPage(IDD, TranslateText(QStringLiteral("Fonts")), parent)
{
    auto* layout = new QVBoxLayout(this);
    const char* const rowLabels[3] = {"Main Title", "Sub-Title", "Subset/Point/Axis Labels"};
    for (int l = 0; l < 2; ++l) {
        QGroupBox* box = Group(this, l == 0 ? IDC_OVERLAY_GROUP : IDC_SEPARATE_GROUP, S(kLayouts[l]));
        auto* grid = new QGridLayout(box);
        for (int t = 0; t < 3; ++t) {
            const int box6 = l * 3 + t;
            grid->addWidget(Label(box, 0, S(rowLabels[t])), t, 0);
            auto* face = new CFontCombo(box);
            SetControlId(face, kFaceIds[std::size_t(box6)]);
            face->setMinimumWidth(180);
            m_faces[std::size_t(box6)] = face;
            grid->addWidget(face, t, 1);
            for (int s = 0; s < 3; ++s) {
                QCheckBox* check = Check(box, kFirstStyleId + box6 * 3 + s, S(kStyleWords[s]));
                m_styles[std::size_t(box6 * 3 + s)] = check;
                grid->addWidget(check, t, 2 + s);
            }
        }
        auto* sizeRow = new QHBoxLayout;
        sizeRow->addWidget(Label(box, 0, QStringLiteral("Font Size:")));
        m_sizes[std::size_t(l)] = new QButtonGroup(this);
        const char* const sizes[3] = {"Large", "Medium", "Small"};
        for (int s = 0; s < 3; ++s)
            sizeRow->addWidget(Radio(box, m_sizes[std::size_t(l)], s,
                                     (l == 0 ? IDC_OVERLAY_LARGE : IDC_SEPARATE_LARGE) + s, S(sizes[s])));
        sizeRow->addStretch(1);
        grid->addLayout(sizeRow, 3, 0, 1, 5);
        grid->setColumnStretch(1, 1);
        layout->addWidget(box);
    }
    m_changeAll = Check(this, IDC_CHANGE_ALL, QStringLiteral("Change All Fonts"));
    layout->addWidget(m_changeAll);
    layout->addStretch(1);

    for (int i = 0; i < 6; ++i) {
        m_faces[std::size_t(i)]->FillFontList();
        connect(m_faces[std::size_t(i)], &QComboBox::currentIndexChanged, this,
                [this, i](int index) { onFaceChosen(i, index); });
    }
    ApplyLanguageFont(this);
}

void CGraphStylesFontsPage::onFaceChosen(int box, int index)
{
    if (m_spreading || !m_changeAll->isChecked() || index < 0)
        return;
    m_spreading = true;
    for (int i = 0; i < 6; ++i)
        if (i != box && index < m_faces[std::size_t(i)]->count())
            m_faces[std::size_t(i)]->setCurrentIndex(index);
    m_spreading = false;
}

void CGraphStylesFontsPage::show(const GraphFontSet& overlay, const GraphFontSet& separate)
{
    const GraphFontSet* sets[2] = {&overlay, &separate};
    for (int l = 0; l < 2; ++l) {
        GraphFontSet set = *sets[l];
        SetRadioIndex(m_sizes[std::size_t(l)], set.size);
        for (int t = 0; t < 3; ++t) {
            const int box6 = l * 3 + t;
            for (int s = 0; s < 3; ++s)
                m_styles[std::size_t(box6 * 3 + s)]->setChecked(FlagOf(StyleOf(set, t), s) != 0);
            const QSignalBlocker block(m_faces[std::size_t(box6)]);
            m_faces[std::size_t(box6)]->setEditText(FieldText(FaceOf(set, t)));
        }
    }
}

void CGraphStylesFontsPage::read(GraphFontSet& overlay, GraphFontSet& separate, QStringList* typedFaces)
{
    GraphFontSet* sets[2] = {&overlay, &separate};
    for (int l = 0; l < 2; ++l) {
        GraphFontSet& set = *sets[l];
        const int size = RadioIndex(m_sizes[std::size_t(l)]);
        set.size = std::uint8_t(size < 0 ? 2 : size); // no choice counts as Small
        for (int t = 0; t < 3; ++t) {
            const int box6 = l * 3 + t;
            for (int s = 0; s < 3; ++s)
                FlagOf(StyleOf(set, t), s) = m_styles[std::size_t(box6 * 3 + s)]->isChecked() ? 1 : 0;
            CFontCombo* face = m_faces[std::size_t(box6)];
            const QString typed = face->currentText();
            if (face->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0 && face->count() > 0) {
                // The box moves to the face this machine shows for the name (a sans face for "Arial"),
                // the first face only when it has none: a later read must not turn the titles into
                // whatever face sorts first.
                const QSignalBlocker block(face);
                if (!face->SelectFace(typed))
                    face->setCurrentIndex(0);
            }
            SetFieldText(FaceOf(set, t), typed);
            if (typedFaces)
                *typedFaces << typed;
        }
    }
}

void CGraphStylesFontsPage::SetData(GraphFontSet* overlay, GraphFontSet* separate)
{
    m_overlay = overlay;
    m_separate = separate;
    m_changeAll->setChecked(false);
    show(*overlay, *separate);
    GetData(); // the records hold the names as the boxes show them
}

void CGraphStylesFontsPage::GetData()
{
    if (m_overlay && m_separate)
        read(*m_overlay, *m_separate);
}

void CGraphStylesFontsPage::RestoreDefaults()
{
    GraphFontSet sets[2];
    for (int l = 0; l < 2; ++l) {
        GraphFontSet& set = sets[l];
        set.size = std::uint8_t(Profile::GetInt(S(k::kStyle), SizeKey(l), 2) & 0xFF);
        for (int t = 0; t < 3; ++t) {
            for (int s = 0; s < 3; ++s)
                FlagOf(StyleOf(set, t), s) =
                    std::uint8_t(Profile::GetInt(S(k::kStyle), FlagKey(l, t, s), s == 0 ? 1 : 0) & 1);
            // A missing face reads as the styles' own default, whatever the language.
            SetFieldText(FaceOf(set, t), Profile::GetString(S(k::kStyle), FaceKey(l, t),
                                                            S(graphdialogs::kStylesFaceDefault)));
        }
    }
    show(sets[0], sets[1]);
}

void CGraphStylesFontsPage::SaveDefaults()
{
    GraphFontSet sets[2];
    QStringList faces; // as typed, in box order
    read(sets[0], sets[1], &faces);
    for (int l = 0; l < 2; ++l) {
        GraphFontSet& set = sets[l];
        Profile::WriteInt(S(k::kStyle), SizeKey(l), set.size);
        for (int t = 0; t < 3; ++t) {
            for (int s = 0; s < 3; ++s)
                Profile::WriteInt(S(k::kStyle), FlagKey(l, t, s), FlagOf(StyleOf(set, t), s));
            Profile::WriteString(S(k::kStyle), FaceKey(l, t), faces.value(l * 3 + t));
        }
    }
}

void CGraphStylesFontsPage::OnSetActive()
{
    SetHelpTopic(kHelpTopic);
}
