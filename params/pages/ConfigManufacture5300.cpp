/*
 * Fills the Manufacturing page of one unit type with read-only text derived from the document's
 * image: config file and patch numbers, firmware version, manufacture date, serial number and log
 * usage. Static helpers format raw image values, and OnSetActive reads the bytes and writes the
 * results into labels found by control id. Whether the sheet's view is for a connected unit
 * selects instrument mode, which shows image values, or file mode, which shows the last file name
 * and "--" for the unit's values.
 */
#include "params/pages/ConfigManufacture5300.h"

#include <QGridLayout>
#include <QLabel>

#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/ConfigHost.h"
#include "params/pages/PageControls.h"
#include "params/sheet/ConfigSheet.h"

using namespace PageControls;

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// Each byte becomes its decimal number with no separator, e.g. bytes 4 and 12 give "412".
QString Digits(const QByteArray& bytes)
{
    QString text;
    for (char c : bytes)
        text += QString::number(std::uint8_t(c));
    return text;
}

} // namespace

CConfigManufacture5300::CConfigManufacture5300(ConfigHost* host, QWidget* parent)
    : CConfigManufacture(kTemplateId, T("Manufacturing"), parent), m_host(host)
{
    // The rows must exist before IDC_FILE is looked up.
    BuildRows();
    FindControlAs<QLabel>(this, IDC_FILE)->setText(T("Unknown"));
    // The model row of the template; this page does not use it.
    auto* grid = findChild<QGridLayout*>();
    auto* modelLabel = Label(this, IDC_MODEL_LABEL, "Model");
    auto* model = new QLabel(this);
    SetControlId(model, IDC_MODEL);
    if (grid) {
        // Once the label is added, rowCount() already counts the new row, so rowCount() - 1 puts
        // the value beside it; without a grid layout neither is placed.
        grid->addWidget(modelLabel, grid->rowCount(), 0);
        grid->addWidget(model, grid->rowCount() - 1, 1);
    }
}

QString CConfigManufacture5300::ConfigFileText(const QByteArray& fileNumber, const QByteArray& patchNumber)
{
    return Digits(fileNumber) + QStringLiteral(" (Patch: 49-") + Digits(patchNumber) + QStringLiteral(")");
}

QString CConfigManufacture5300::FirmwareText(std::uint16_t v)
{
    // v = 123 gives "1.23"; v = 1205 gives "12.05", since the middle digit is (1205 % 100) / 10 =
    // 0.
    return QStringLiteral("%1.%2%3").arg(v / 100).arg((v % 100) / 10).arg(v % 10);
}

QString CConfigManufacture5300::DateOfManufacture(std::uint8_t month, std::uint8_t year)
{
    // A month outside 1 to 12 gives empty text, which the page then shows as "Unknown"; year 7 is
    // shown as 2007.
    if (month < 1 || month > 12)
        return {};
    return QStringLiteral("%1 %2").arg(T(kMonths[month - 1])).arg(2000 + year);
}

QString CConfigManufacture5300::SerialText(std::uint16_t serial)
{
    // Zero-padded to five digits, e.g. 42 gives "00042".
    return QStringLiteral("%1").arg(serial, 5, 10, QLatin1Char('0'));
}

QString CConfigManufacture5300::LogUsedText(std::uint32_t wordsUsed, std::uint8_t sizePower)
{
    if (sizePower > 31)
        return {};
    // Used bytes are twice the words, and capacity is 2 to the power sizePower, e.g. 1024 words
    // with power 12 give "2048 bytes (50%)", and the percentage truncates.
    const std::int64_t used = 2 * std::int64_t(wordsUsed);
    const std::int64_t capacity = std::int64_t(1) << sizePower;
    return QStringLiteral("%1 %2 (%3%)").arg(used).arg(T("bytes")).arg(used * 100 / capacity);
}

QString CConfigManufacture5300::ValueText(int controlId) const
{
    const auto* label = FindControlAs<QLabel>(this, controlId);
    return label ? label->text() : QString();
}

bool CConfigManufacture5300::IsControlShown(int controlId) const
{
    const QWidget* w = FindControl(this, controlId);
    return w && w->isVisibleTo(this);
}

void CConfigManufacture5300::OnSetActive()
{
    if (m_host)
        m_host->ApplyLanguageFont(this);
    const CConfigSheet* sheet = ConfigSheet();
    const auto* view = sheet ? qobject_cast<const CConfig*>(sheet->View()) : nullptr;
    const bool instrumentMode = view && view->IsForConnectedUnit();
    // The model row is hidden on every activation.
    FindControl(this, IDC_MODEL)->hide();
    FindControl(this, IDC_MODEL_LABEL)->hide();
    const auto set = [this](int id, const QString& text) { FindControlAs<QLabel>(this, id)->setText(text); };
    if (!instrumentMode)
        set(IDC_FILE_LABEL, T("Parameter File Name"));
    // Without current manufacture info the labels keep their earlier text.
    if (!m_document || !m_document->IsManufactureInfoCurrent())
        return;
    const CConfigDoc& doc = *m_document;
    const auto bytes = [&doc](int offset, int count) {
        QByteArray out;
        for (int i = 0; i < count; ++i)
            out += char(doc.GetImageByte(offset + i));
        return out;
    };
    if (instrumentMode) {
        if (!ArePagesBuilt())
            return;
        set(IDC_FILE, ConfigFileText(bytes(713, 8), bytes(734, 8)));
    } else {
        set(IDC_FILE, view ? view->LastFileName() : QString());
    }
    set(IDC_UNIT_TYPE, T("Quorel 5300"));

    const bool fromUnit = doc.IsFromInstrument();
    // Instrument mode with the unit's image: the value (or "Unknown" when it holds none); instrument
    // mode otherwise "Unknown"; file mode "--".
    const auto value = [&](const QString& text) {
        if (!instrumentMode)
            return QStringLiteral("--");
        return fromUnit && !text.isEmpty() ? text : T("Unknown");
    };
    const auto u16 = [&doc](int offset) {
        return std::uint16_t(doc.GetImageByte(offset) | (doc.GetImageByte(offset + 1) << 8));
    };
    // Bytes 36 to 39 form the used-word count, lowest byte first.
    const std::uint32_t words =
        std::uint32_t(doc.GetImageByte(36)) | (std::uint32_t(doc.GetImageByte(37)) << 8) |
        (std::uint32_t(doc.GetImageByte(38)) << 16) | (std::uint32_t(doc.GetImageByte(39)) << 24);
    set(IDC_FIRMWARE, value(FirmwareText(u16(14))));
    set(IDC_DATE, value(DateOfManufacture(doc.GetImageByte(1), doc.GetImageByte(2))));
    set(IDC_SERIAL, value(SerialText(u16(3))));
    set(IDC_LOG_USED, value(LogUsedText(words, doc.GetImageByte(9))));
}
