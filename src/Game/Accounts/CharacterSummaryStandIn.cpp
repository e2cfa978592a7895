// STAND-IN: replaced by the community records' CharacterSummary.
#include "Game/Accounts/CharacterSummaryStandIn.h"

#include "Kernel/Resource/ResourceIdRepository.h"

// Registers the run-time type of CharacterSummary with deserialize() as its factory, and builds
// summaries either fresh or from a stream.
onRTTI CharacterSummary::s_RTTI("CharacterSummary", &IResource::s_RTTI, &CharacterSummary::deserialize);

onSmartObject* CharacterSummary::deserialize(ISerializer* serializer) { return new CharacterSummary(serializer); }

CharacterSummary::CharacterSummary()
    : IResourceBase(ResourceIdRepository::Instance() ? ResourceIdRepository::createLocalId<CharacterSummary>()
                                                     : ResourceId<CharacterSummary>::InvalidId)
{}

// nviSerialize() is empty in this class, so whatever is read from the stream is read by the base
// constructor.
CharacterSummary::CharacterSummary(ISerializer* serializer) : IResourceBase(serializer) { nviSerialize(serializer); }
