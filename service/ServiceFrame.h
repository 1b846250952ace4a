#pragma once
// CServiceFrame: the service page's MDI child frame (a page frame: always maximised, no caption,
// titled "Service Page"). It cannot be closed by the user; activation reaches the page.
// Thread rule: user-interface thread only.

#include "docview/PageFrame.h"

class CServicePage;

class CServiceFrame : public CPageFrame
{
    Q_OBJECT
public:
    explicit CServiceFrame(QWidget* parent = nullptr);
    CServicePage* Page() const;

protected:
    void OnActivateView(bool active) override;
    void closeEvent(QCloseEvent* event) override;
};
