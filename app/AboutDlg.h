#pragma once
// The About box: version and copyright texts, the maker's web address, and the program icon whose
// click asks for a service access code.
//
// Controls: hyperlink 1670, program icon 1671 (clickable), OK 1, version text 1230, copyright 1231.

#include <QDialog>

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHyperlinkId = 1670;
    static constexpr int kIconId = 1671;
    static constexpr int kVersionId = 1230;
    static constexpr int kCopyrightId = 1231;

    explicit CAboutDlg(QWidget* parent = nullptr);

    // The way into service mode: the password box, then the code check.
    void OnServiceIcon();

private:
    void OnInitDialog();
};
