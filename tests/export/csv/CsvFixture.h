#pragma once
// A session document for the CSV writer with a pinned locale (English, United Kingdom: "." decimal
// point, "," list separator, dd/MM/yyyy dates) and pinned export settings; the expected file bytes
// are built here from the file layout, so every byte the writer makes is checked.

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "export/CsvExport.h"
#include "graph/SessionDoc.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/graph/GraphSessionBuilder.h"

// UTF-16LE bytes of `text`.
inline QByteArray Utf16(const QString& text)
{
    QByteArray out;
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// printf "%1.*f" in the C locale.
inline QString Printf(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%1.*f", decimals, value);
    return QString::fromLatin1(buffer);
}

// The text after the four start bytes, for readable failure messages.
inline std::string Decoded(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 4),
                              (bytes.size() - 4) / 2)
        .toStdString();
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CsvFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        for (const char* section : {"Export Prefs Key", "File", "Miscellaneous"})
            Profile::DeleteSection(QString::fromLatin1(section));
        SetPref("Date Format", QStringLiteral("dd/MM/yyyy"));
        SetPref("Time Format", QStringLiteral("HH:mm:ss"));
        path = dir.filePath(QStringLiteral("out.csv"));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        for (const char* section : {"Export Prefs Key", "File", "Miscellaneous"})
            Profile::DeleteSection(QString::fromLatin1(section));
    }

    static void SetPref(const char* key, const QString& value)
    {
        Profile::WriteString(QStringLiteral("Export Prefs Key"), QString::fromLatin1(key), value);
    }
    static void SetPref(const char* key, int value)
    {
        Profile::WriteInt(QStringLiteral("Export Prefs Key"), QString::fromLatin1(key), value);
    }
    static void SetLanguage(int n)
    {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), n);
    }

    // A document on `session` and the input of a window showing every gas in order.
    CsvExportInput Open(const SessionPtr& session)
    {
        doc = std::make_unique<CSessionDoc>();
        doc->SetSession(session);
        CsvExportInput in;
        in.doc = doc.get();
        for (int g = 0; g < doc->GetGasCount(); ++g)
            in.traces.push_back({g, QStringLiteral("Trace %1").arg(g), false});
        in.unitsTexts = QStringList{"PPM", "%VOL", "%LEL", "PPB", "%RH", "C", "F", "V", "%"};
        return in;
    }

    // The reading cell text of gas `g`, row `k`, with the gas's own scaling.
    QString Cell(int g, int k, QChar point = QLatin1Char('.')) const
    {
        QString text = Printf(doc->GetReading(g, k, int(doc->GetGasFamily(g))), doc->GetGasDecimalPlaces(g));
        return text.replace(QLatin1Char('.'), point);
    }

    // The whole file for start bytes ",,,\r" and `text`.
    static QByteArray Plain(const QString& text) { return QByteArray(",,,\r", 4) + Utf16(text); }

    QTemporaryDir dir;
    QString path;
    ScriptedPrompt prompt;
    std::unique_ptr<CSessionDoc> doc;

private:
    QLocale m_locale;
};

inline GraphLabel Label(double when, const QString& text, int systemEvent, int gasEvent)
{
    GraphLabel l;
    l.xValue = when;
    l.text = QStringLiteral("shown ") + text;
    l.secondText = text;
    l.systemEventFlag = systemEvent;
    l.eventDetailFlag = gasEvent;
    return l;
}
