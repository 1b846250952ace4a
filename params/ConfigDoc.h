#pragma once
// The document of the parameter editor: the parameters of one instrument (ConfigDocCore) as a
// document of the editor's template, with the user parameter file's open and save and their messages.
//
// The Tlm/NX test of the Corvelle containers reads the comms layer's link names at each use.
// Thread rule: user-interface thread only.

#include <QString>

#include "docview/DocTemplate.h"
#include "params/core/ConfigDocCore.h"

class CConfigDoc : public CDocument, public ConfigDocCore
{
    Q_OBJECT
public:
    explicit CConfigDoc(QObject* parent = nullptr);
    ~CConfigDoc() override;

    // Reads a user parameter file (".cfg", ".fcf") of the serial families. A file that cannot be read,
    // is too short for its tag or has an unknown tag is reported to the user and changes nothing.
    bool OnOpenDocument(const QString& path) override;
    // Writes the user parameter file of a serial-family document, or the parameter container of a
    // 5400 or Corvelle document; written whole or not at all. A container that carries the unit's
    // passwords (COMMU) is created readable by its owner only. Failures are reported to the user.
    bool OnSaveDocument(const QString& path);
};
