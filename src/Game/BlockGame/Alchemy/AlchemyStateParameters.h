#pragma once
// The parameter pack of a Tower game: the unique id of the magicbook to attempt. The Tower's
// location screen fills a fresh pack; a restored game reads it from the save ("selected_magicbook").

#include "Kernel/ObjectFactory/ObjectFactory.h"

class AlchemyStateParameters : public ObjectFactory::IParameters
{
public:
    ON_DECLARE_RTTI

    // The id no item has: an empty pack names no magicbook until the restore reads one.
    static constexpr unsigned int kNoMagicbook = 0;

    AlchemyStateParameters() = default;
    explicit AlchemyStateParameters(unsigned int selectedMagicbook) : mSelectedMagicbook(selectedMagicbook) {}

    // unsigned "selected_magicbook"; a reader keeps the field when the key is missing.
    void serialize(ISerializer* serializer) override;

    unsigned int mSelectedMagicbook = kNoMagicbook;
};
