/*
 * Reads one duel record through a serializer. The constructor gives the serializer to the base
 * first and then runs nviSerialize, which handles plain values and, for the ghost and the
 * challenger, references that callers can resolve later through the handles.
 */
#include "Game/Arena/ArenaDuelResult/ArenaDuelResult.h"

#include "Game/Arena/CommunityReferences.h"
#include "Kernel/IO/ISerializer.h"
#include "Network/WireKeys/ArenaDuelResultWireKeys.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(ArenaDuelResult, IResource);

// The members already hold their defaults here, and a virtual call made in a constructor runs this
// class's own nviSerialize.
ArenaDuelResult::ArenaDuelResult(ISerializer* serializer) : IResourceBase(serializer) { nviSerialize(serializer); }

void ArenaDuelResult::nviSerialize(ISerializer* serializer)
{
    serializer->io(ArenaDuelResultWireKeys::kGhostName, mGhostName);
    CommunityReferences::serializeReference(serializer, ArenaDuelResultWireKeys::kGhost, mDuelledGhost);
    serializer->io(ArenaDuelResultWireKeys::kCharacterName, mChallengerName);
    CommunityReferences::serializeReference(serializer, ArenaDuelResultWireKeys::kCharacter, mChallenger);
    serializer->io(ArenaDuelResultWireKeys::kDidChallengerWin, mChallengerWon);
    serializer->io(ArenaDuelResultWireKeys::kFinalChallengerScore, mFinalChallengerScore);
    serializer->io(ArenaDuelResultWireKeys::kFinalGhostScore, mFinalGhostScore);
    serializer->serialize(ArenaDuelResultWireKeys::kChallengerTools, ArenaDuelResultWireKeys::kToolElement,
                          mChallengerTools);
}
