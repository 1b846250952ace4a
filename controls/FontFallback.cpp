#include "controls/FontFallback.h"

#include <QHash>

namespace {

using WS = QFontDatabase::WritingSystem;

struct KnownFace
{
    const char* face;
    WS script;
};

// Faces the program's texts and profile name; every other name is taken to be Latin.
constexpr KnownFace kKnownFaces[] = {
    {"MS Mincho", WS::Japanese},
    {"MS PMincho", WS::Japanese},
    {"MS Gothic", WS::Japanese},
    {"MS PGothic", WS::Japanese},
    {"MS UI Gothic", WS::Japanese},
    {"Meiryo", WS::Japanese},
    {"SimSun", WS::SimplifiedChinese},
    {"NSimSun", WS::SimplifiedChinese},
    {"SimHei", WS::SimplifiedChinese},
    {"Microsoft YaHei", WS::SimplifiedChinese},
    {"MingLiU", WS::TraditionalChinese},
    {"PMingLiU", WS::TraditionalChinese},
    {"Gulim", WS::Korean},
    {"GulimChe", WS::Korean},
    {"Dotum", WS::Korean},
    {"Batang", WS::Korean},
};

// Preferred stand-ins per script, best first.
QStringList preferredFor(WS script)
{
    switch (script) {
    case WS::Japanese:
        return {"Noto Sans CJK JP", "Noto Serif CJK JP", "IPAGothic",          "IPAMincho",
                "TakaoGothic",      "VL Gothic",         "Droid Sans Fallback"};
    case WS::SimplifiedChinese:
        return {"Noto Sans CJK SC",  "Noto Serif CJK SC", "WenQuanYi Micro Hei",
                "WenQuanYi Zen Hei", "AR PL UMing CN",    "Droid Sans Fallback"};
    case WS::TraditionalChinese:
        return {"Noto Sans CJK TC", "AR PL UMing TW", "WenQuanYi Zen Hei", "Droid Sans Fallback"};
    case WS::Korean:
        return {"Noto Sans CJK KR", "NanumGothic", "UnDotum", "Baekmuk Gulim", "Droid Sans Fallback"};
    default:
        return {"Liberation Sans", "Arimo", "DejaVu Sans", "Noto Sans", "FreeSans", "Nimbus Sans"};
    }
}

const InstalledFace* findFace(const QString& face, const QList<InstalledFace>& installed)
{
    for (const InstalledFace& f : installed) {
        if (f.family.compare(face, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

} // namespace

QFontDatabase::WritingSystem FaceScript(const QString& face)
{
    for (const KnownFace& k : kKnownFaces) {
        if (face.compare(QLatin1String(k.face), Qt::CaseInsensitive) == 0)
            return k.script;
    }
    return WS::Latin;
}

QString ChooseInstalledFace(const QString& face, const QList<InstalledFace>& installed,
                            const QString& systemDefault)
{
    if (const InstalledFace* f = findFace(face, installed))
        return f->family;
    const WS script = FaceScript(face);
    for (const QString& wanted : preferredFor(script)) {
        const InstalledFace* f = findFace(wanted, installed);
        if (f && f->systems.contains(script))
            return f->family;
    }
    for (const InstalledFace& f : installed) {
        if (f.systems.contains(script) && !f.family.startsWith(QLatin1Char('@')))
            return f.family;
    }
    return systemDefault;
}

QString InstalledFaceFor(const QString& face)
{
    // The font database does not change while the program runs; the answers are kept.
    static QHash<QString, QString> cache;
    const QString key = face.toLower();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QList<InstalledFace> installed;
    const QStringList families = QFontDatabase::families();
    installed.reserve(families.size());
    for (const QString& family : families)
        installed.append({family, QFontDatabase::writingSystems(family)});
    const QString chosen =
        ChooseInstalledFace(face, installed, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    cache.insert(key, chosen);
    return chosen;
}

QFont MakeFont(const QString& face, int pixelHeight, QFont::Weight weight, bool underline)
{
    QFont font(InstalledFaceFor(face));
    if (pixelHeight > 0)
        font.setPixelSize(pixelHeight);
    font.setWeight(weight);
    font.setUnderline(underline);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
