#pragma once
// One player's character as the community features show it: name, owner, class, the level
// shown to others, two best chain records, the mastery levels and the tutorial hint state.
// Downloaded for every other player; the local player's own summary is built afresh from the
// local account each time it is asked for and never stored anywhere.
//
// The owner's e-mail belongs to the local player's own summary and to the reply that finds this
// device's account: read anywhere else, it is dropped, and it is written for the local
// summary only, so another player's e-mail is never shown, cached or saved.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Kernel/Resource/IResource.h"
#include "Kernel/Resource/onResourcePtr.h"

#include <string>
#include <vector>

class CharacterClassification;
class CharacterDescriptor;

class CharacterSummary final : public IResourceBase<CharacterSummary>
{
public:
    ON_DECLARE_RTTI

    // A fresh local id (the invalid id without the id issuer), empty texts, class -1, zeros,
    // no viewed hints and one level 0 per mastery group.
    CharacterSummary();
    // The id keys, then the record over the defaults above.
    explicit CharacterSummary(ISerializer* serializer);
    // The summary of a character record under the given id and owner name.
    CharacterSummary(ResourceId<CharacterSummary> const& id, CharacterDescriptor const& character,
                     std::string ownerName);

    // The local account's summary, built now from its character and e-mail under the id of the
    // account's summary handle; an empty handle without a local account. Never cached.
    static onResourcePtr<CharacterSummary> __do_not_use_createSummaryForLocalAccount();

    std::string const& getName() const { return mName; }
    std::string const& getOwnerName() const { return mOwnerName; }
    int getClassificationId() const { return mClassificationId; }
    // Null for an id that the class catalogue lacks (or without a catalogue).
    onPointer<CharacterClassification> getCharacterClassification() const;
    unsigned int getLevelToDisplayToPlayer() const { return mDisplayedLevel; }
    unsigned int getLongestChain() const { return mLongestChain; }
    unsigned int getLargestCombo() const { return mLargestCombo; }
    std::vector<unsigned int> const& getUnlockableGroupLevels() const { return mUnlockableGroupLevels; }
    unsigned int getTutorialIndex() const { return mTutorialIndex; }
    bool isAllHintsCompleted() const { return mAllHintsCompleted; }
    std::vector<int> const& getViewedHints() const { return mViewedHints; }

    // True for every index once all hints are completed.
    bool isHintViewed(int hintIndex) const;
    // Both setters also write the local player's character record, whichever summary they are
    // called on (the tutorials call them on the local summary).
    void setAllHintsCompleted(bool completed);
    // Appends (no duplicate test).
    void setHintViewed(int hintIndex);

    // While one lives on a thread, summaries read there keep the e-mail they carry (the reply
    // naming this device's own account).
    class OwnerEmailReading
    {
    public:
        OwnerEmailReading();
        ~OwnerEmailReading();
        OwnerEmailReading(OwnerEmailReading const&) = delete;
        OwnerEmailReading& operator=(OwnerEmailReading const&) = delete;

    private:
        bool mPrevious;
    };

protected:
    void nviSerialize(ISerializer* serializer) override;

private:
    // True when this summary's id is the local account's own summary id.
    bool isLocalAccountsOwnSummary() const;
    void resizeGroupLevelsToCatalogue();

    std::string mName;
    std::string mOwnerName;
    int mClassificationId = -1;
    unsigned int mDisplayedLevel = 0;
    unsigned int mLongestChain = 0;
    unsigned int mLargestCombo = 0;
    std::vector<unsigned int> mUnlockableGroupLevels;
    unsigned int mTutorialIndex = 0;
    bool mAllHintsCompleted = false;
    std::vector<int> mViewedHints;
};
