#include "Game/Arena/ArenaDuelResult/ArenaDuelResult.h"

#include "Network/WireKeys/ArenaDuelResultWireKeys.h"
#include "Game/Arena/CommunityReferences.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(ArenaDuelResult, IResource);

namespace Keys = ArenaDuelResultWireKeys;

ArenaDuelResult::ArenaDuelResult(ISerializer* serializer) : IResourceBase(serializer) { nviSerialize(serializer); }

void ArenaDuelResult::nviSerialize(ISerializer* serializer)
{
    serializer->io(Keys::kGhostName, mGhostName);
    CommunityReferences::serializeReference(serializer, Keys::kGhost, mDuelledGhost);
    serializer->io(Keys::kCharacterName, mChallengerName);
    CommunityReferences::serializeReference(serializer, Keys::kCharacter, mChallenger);
    serializer->io(Keys::kDidChallengerWin, mChallengerWon);
    serializer->io(Keys::kFinalChallengerScore, mFinalChallengerScore);
    serializer->io(Keys::kFinalGhostScore, mFinalGhostScore);
    serializer->serialize(Keys::kChallengerTools, Keys::kToolElement, mChallengerTools);
}
