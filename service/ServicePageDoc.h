#pragma once
// CServicePageDoc: the service page's document. It holds nothing: a new document succeeds exactly when
// the base step does, and there is nothing to load or save.

#include "docview/DocTemplate.h"

class CServicePageDoc : public CDocument
{
public:
    explicit CServicePageDoc(QObject* parent = nullptr) : CDocument(parent) {}
    bool OnNewDocument() override { return CDocument::OnNewDocument(); }
};
