#include "Game/Arena/Ghost/ArenaGhost.h"

#include "Game/Arena/CommunityReferences.h"
#include "Network/WireKeys/ArenaGhostWireKeys.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(ArenaGhost, IResource);

namespace Keys = ArenaGhostWireKeys;

ArenaGhost::ArenaGhost(ISerializer* serializer) : IResourceBase(serializer) { nviSerialize(serializer); }

void ArenaGhost::nviSerialize(ISerializer* serializer)
{
    serializer->io(Keys::kActive, mActive);
    serializer->io(Keys::kLosses, mLosses);
    serializer->io(Keys::kWins, mWins);
    serializer->io(Keys::kRanking, mRanking);
    serializer->io(Keys::kRating, mRating);
    serializer->io(Keys::kOffensiveRating, mOffensiveRating);
    serializer->io(Keys::kScore, mScore);
    serializer->io(Keys::kNumIronMeterAttacks, mIronMeterAttacks);
    serializer->io(Keys::kDamageTowardsScore, mDamageTowardsScore);
    serializer->io(Keys::kDamageTowardsMultiplier, mDamageTowardsMultiplier);
    serializer->io(Keys::kCharacterName, mCharacterName);
    serializer->serialize(Keys::kTools, Keys::kToolElement, mToolBlocks);
    {
        ISerializer::Scope capture(serializer, Keys::kCapture, false);
        // Whole only where the recording is held (request bodies); a reference everywhere else,
        // and always a reference when there is no recording to exchange.
        if (serializer->getSerializeResourcesExternally() || !mRecording.getOrLoadFromInMemoryCache())
            mRecording.serializeAsReference(serializer);
        else
            serializer->serializeAsInnerStream(mRecording);
    }
    CommunityReferences::serializeReference(serializer, Keys::kCharacter, mOwningCharacter);
    {
        ISerializer::Scope stats(serializer, Keys::kGameStats, false);
        mGameStats.serialize(serializer);
    }
}
