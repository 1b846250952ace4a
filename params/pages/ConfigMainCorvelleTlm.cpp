// The K7, Tlm and NX main page's telemetry settings buttons: the FTP (1959), SIM-card (1960) and SMTP
// (1961) dialogs, filled from the page's confirmed values or its copies of "COMMU", and what a
// confirmation keeps (CorvelleTlmState.h). Nothing here logs a password or the PIN.
#include "params/pages/ConfigMainCorvelle.h"

#include "params/ConfigDoc.h"
#include "params/pages/PageControls.h"
#include "params/telemetry/TlmSettingsRules.h"
#include "platform/Prompt.h"

namespace Rules = TlmSettingsRules;
using PageControls::T;

void CConfigMainCorvelle::OnFtpSettings()
{
    CTlmCommsFTPDlg dlg(this);
    dlg.SetValues(m_tlm.ftpConfirmed
                      ? m_tlm.ftpKept
                      : CTlmCommsFTPDlg::Values{m_ftpServer, m_tlm.ftpCopy.userName, m_tlm.ftpCopy.password,
                                                m_alarmNumber1, m_alarmNumber2});
    if (dlg.DoModal() != CTlmCommsFTPDlg::kIdOk)
        return; // an earlier confirmation stays in force
    CTlmCommsFTPDlg::Values v = dlg.GetValues();
    for (QString* number : {&v.phone1, &v.phone2})
        if (!number->isEmpty())
            *number = Rules::NormalisePhone(*number);
    m_tlm.ftpConfirmed = true;
    m_tlm.ftpCopy = v;
    m_ftpServer = v.server;
    m_alarmNumber1 = v.phone1;
    m_alarmNumber2 = v.phone2;
    if (!v.phone1.isEmpty() && !v.phone2.isEmpty() && m_document &&
        Rules::TwoPhonesNeedUpgrade(m_document->CorvelleBlocks().hwConfig.firmwareVersion))
        Prompt::current().information(
            T("To enter 2 cell phone numbers you will require a firmware upgrade on your Tlm"));
    m_tlm.ftpKept = v;
}

void CConfigMainCorvelle::OnGprsSettings()
{
    CTlmGPRSDlg dlg(this);
    CTlmGPRSDlg::Values shown = m_tlm.simConfirmed ? m_tlm.simKept : m_tlm.simCopy;
    shown.networkTime = m_tlm.networkTime;
    dlg.SetValues(shown);
    if (dlg.DoModal() != CTlmGPRSDlg::kIdOk)
        return; // an earlier confirmation stays in force
    const CTlmGPRSDlg::Values v = dlg.GetValues();
    m_tlm.simConfirmed = true;
    m_tlm.simCopy = v;
    m_tlm.networkTime = v.networkTime;
    m_tlm.simKept = v;
}

void CConfigMainCorvelle::OnSmtpSettings()
{
    const bool senderInUse = m_tlm.senderInUse;
    CTlmSmtpDlg dlg(this);
    CTlmSmtpDlg::Values shown = m_tlm.smtpConfirmed ? m_tlm.smtpKept : m_tlm.smtpCopy;
    if (!senderInUse)
        shown.sender.clear();
    dlg.SetValues(shown, senderInUse);
    if (dlg.DoModal() != CTlmSmtpDlg::kIdOk)
        return; // an earlier confirmation stays in force
    CTlmSmtpDlg::Values v = dlg.GetValues();
    if (!senderInUse)
        v.sender.clear();
    m_tlm.smtpConfirmed = true;
    m_tlm.smtpCopy = v; // shown again when the dialog reopens, also after a failed check
    const std::optional<QString> failed =
        Rules::CheckSmtp({v.serverAndPort, v.userName, v.password, v.recipient, v.sender}, senderInUse);
    if (failed) {
        Prompt::current().information(*failed); // the units' own wording, as written
        m_tlm.smtpConfirmed = false;
        return;
    }
    m_tlm.smtpKept = v;
}
