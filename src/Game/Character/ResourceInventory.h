#pragma once
// One amount per block type id: a character's resources, an item's cost, the resources a game
// collects. Amounts are floats in memory and whole numbers in saves.

#include <vector>

class ISerializer;

class ResourceInventory
{
public:
    // One 0.0 slot per block type of the block catalogue.
    ResourceInventory();

    unsigned int size() const { return static_cast<unsigned int>(mAmounts.size()); }
    // The index must be below size().
    float operator[](int index) const { return mAmounts.at(static_cast<std::size_t>(index)); }
    float getByIndex(int index) const { return mAmounts.at(static_cast<std::size_t>(index)); }
    void adjustResource(int index, float delta) { mAmounts.at(static_cast<std::size_t>(index)) += delta; }
    void resetResources();

    // Slot by slot over this inventory's slots; slots the other lacks add nothing.
    ResourceInventory& operator+=(ResourceInventory const& other);
    // True when no slot of the other holds more than this one (a slot the other lacks counts as 0).
    bool operator>=(ResourceInventory const& other) const;

    // "num_resource_types", then "inventory_item_%d" per slot as whole numbers (truncated;
    // negative amounts read back as 0). Reading never leaves fewer slots than block types.
    void serialize(ISerializer* serializer);

    // Block types the catalogue has (its fixed count when no catalogue is up).
    static unsigned int numBlockTypes();
    // Most slots a stream may ask for.
    static constexpr unsigned int kMaxSlots = 256;

private:
    std::vector<float> mAmounts;
};
