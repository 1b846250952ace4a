#pragma once
// CStartDoc: the start page's document. It holds no data: a new document succeeds exactly when the
// base step does, and there is nothing to load or save.

#include "docview/DocTemplate.h"

class CStartDoc : public CDocument
{
    Q_OBJECT
public:
    explicit CStartDoc(QObject* parent = nullptr) : CDocument(parent) {}

    bool OnNewDocument() override { return CDocument::OnNewDocument(); }
};
