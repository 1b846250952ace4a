#pragma once
// The program's own version texts, shown by the About box.
//
// In place of the program file's version resource the four texts come from the program's build
// (product name, copyright, company) and from the installed version (Paths::Version()). The product
// version is normalised as the version resource's text always was: blanks at both ends trimmed,
// every "," made ".", every blank removed ("1, 1, 0, 4" reads "1.1.0.4").

#include <QString>

namespace kestrane::windows {

class CVersionInfo
{
public:
    CVersionInfo();
    // For tests and callers that already hold the texts; the version is normalised as above.
    CVersionInfo(QString productName, const QString& productVersion, QString legalCopyright,
                 QString companyName);
    virtual ~CVersionInfo() = default;

    const QString& ProductName() const { return m_productName; }
    const QString& ProductVersion() const { return m_productVersion; }
    const QString& LegalCopyright() const { return m_legalCopyright; }
    const QString& CompanyName() const { return m_companyName; }

    static QString NormaliseVersion(const QString& text);

private:
    QString m_productName;
    QString m_productVersion;
    QString m_legalCopyright;
    QString m_companyName;
};

} // namespace kestrane::windows
