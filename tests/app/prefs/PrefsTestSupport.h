#pragma once
// Shared fixture of the sheet tests: a clean profile (English user interface), the installed name
// tables, a fake host and scripted answers.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>

#include "app/prefs/PrefsSheet.h"
#include "controls/ControlId.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tables/Translation.h"
#include "tests/app/prefs/FakePrefsHost.h"

class PrefsFixture : public ::testing::Test
{
protected:
    static QStringList Sections() { return {"Communications", "File", "Miscellaneous"}; }

    void SetUp() override
    {
        LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
        for (const QString& s : Sections())
            Profile::DeleteSection(s);
        Profile::WriteInt("Miscellaneous", "Language Number", 0);
    }
    void TearDown() override
    {
        for (const QString& s : Sections())
            Profile::DeleteSection(s);
    }

    // Every entry of the sheet's sections, "section/key" -> value.
    static QMap<QString, QString> Snapshot()
    {
        QMap<QString, QString> all;
        for (const QString& s : Sections())
            for (const QString& key : Profile::Entries(s))
                all.insert(s + "/" + key, Profile::GetString(s, key, "<none>"));
        return all;
    }

    // A sheet initialised as when it opens (the miscellaneous page in front).
    std::unique_ptr<CPrefsSheet> OpenSheet()
    {
        auto sheet = std::make_unique<CPrefsSheet>("Application Preferences", nullptr, 0, host);
        sheet->OnInitDialog();
        return sheet;
    }

    template <typename T> static T* Control(const QWidget* page, int id)
    {
        auto* control = FindControlAs<T>(page, id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    // The texts of a list's items, in order.
    static QStringList Items(const QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    FakePrefsHost host;
    ScriptedPrompt prompt;
};
