#pragma once
// One logged change of a recordable list: its XML "change" document.

#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"

class RecordableEntry : public onSmartObject
{
public:
    explicit RecordableEntry(onRetainedPtr<NSString> document) : mDocument(std::move(document)) {}

    onRetainedPtr<NSString> const& getDocument() const { return mDocument; }

private:
    onRetainedPtr<NSString> mDocument;
};
