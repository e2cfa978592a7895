#include "Game/Character/ResourceInventory.h"

#include "Game/Block/BlockSetRepository.h"
#include "Kernel/IO/ISerializer.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr unsigned int kCatalogueBlockTypes = 18;

// Toward zero, kept inside int (a float past int's range has no defined conversion).
int truncatedAmount(float amount)
{
    if (!(amount == amount))
        return 0;
    if (amount >= 2147483520.0f)
        return 2147483520;
    if (amount <= -2147483520.0f)
        return -2147483520;
    return static_cast<int>(amount);
}
} // namespace

unsigned int ResourceInventory::numBlockTypes()
{
    BlockSetRepository* blocks = BlockSetRepository::Instance();
    return blocks ? blocks->getNumBlockTypes() : kCatalogueBlockTypes;
}

ResourceInventory::ResourceInventory() : mAmounts(numBlockTypes(), 0.0f) {}

void ResourceInventory::resetResources() { std::fill(mAmounts.begin(), mAmounts.end(), 0.0f); }

ResourceInventory& ResourceInventory::operator+=(ResourceInventory const& other)
{
    std::size_t const shared = std::min(mAmounts.size(), other.mAmounts.size());
    for (std::size_t i = 0; i < shared; ++i)
        mAmounts[i] += other.mAmounts[i];
    return *this;
}

bool ResourceInventory::operator>=(ResourceInventory const& other) const
{
    for (std::size_t i = 0; i < mAmounts.size(); ++i) {
        float const wanted = i < other.mAmounts.size() ? other.mAmounts[i] : 0.0f;
        if (wanted > mAmounts[i])
            return false;
    }
    // Slots beyond ours must ask for nothing.
    for (std::size_t i = mAmounts.size(); i < other.mAmounts.size(); ++i)
        if (other.mAmounts[i] > 0.0f)
            return false;
    return true;
}

void ResourceInventory::serialize(ISerializer* serializer)
{
    unsigned int count = size();
    serializer->io("num_resource_types", count);
    if (serializer->isReading()) {
        // A short stream must not leave slots that block type ids index past; a huge count is
        // bounded so a damaged stream cannot claim memory.
        count = std::min(count, kMaxSlots);
        mAmounts.resize(std::max(count, numBlockTypes()), 0.0f);
    }
    char key[32];
    for (unsigned int i = 0; i < count && i < mAmounts.size(); ++i) {
        std::snprintf(key, sizeof key, "inventory_item_%u", i);
        int whole = truncatedAmount(mAmounts[i]);
        serializer->io(key, whole);
        if (serializer->isReading())
            mAmounts[i] = whole < 0 ? 0.0f : static_cast<float>(whole);
    }
}
