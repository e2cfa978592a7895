#pragma once
// STAND-IN: replaced by the community records' CharacterSummary (the server resource that
// summarises a player's character). Only what the local account needs of it: a resource of
// its own class whose default constructor takes a new local id, exchanged as a reference.

#include "Kernel/Resource/IResource.h"

class CharacterSummary final : public IResourceBase<CharacterSummary>
{
public:
    static onSmartObject* deserialize(ISerializer* serializer);
    static onRTTI s_RTTI;
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    // A new local id (the invalid id when no id repository runs, as in tools and tests).
    CharacterSummary();
    explicit CharacterSummary(ISerializer* serializer);

protected:
    void nviSerialize(ISerializer*) override {}
};
