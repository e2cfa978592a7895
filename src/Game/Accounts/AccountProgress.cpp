#include "Game/Accounts/AccountProgress.h"

#include "Common/onRTTI.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Kernel/IO/ISerializer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace AccountProgress {

namespace {

// The account's tree (PlayerAccount, Statistics, CharacterDescriptor serialize) and what each
// part of it is to the player.
constexpr Field kFields[] = {
    // The account on the service: its number, the installation that wrote it, its e-mail and
    // phone on record, a reset waiting to be sent, when it was last played; the character's
    // summary on the service.
    {"specification", Kind::Identity},
    {"character_summary", Kind::Identity},

    // Per game mode: games, blocks and time played.
    {"statistic/mining", Kind::Counted},
    {"statistic/smithing", Kind::Counted},
    {"statistic/alchemy", Kind::Counted},
    {"statistic/arenaCreateGhost", Kind::Counted},
    // How often the map zones and the mode and store screens were opened.
    {"statistic/main_world_map", Kind::Looked},
    {"statistic/arena_world_map", Kind::Looked},
    {"statistic/world_map_screen", Kind::Looked},
    {"statistic/mining_details_screen", Kind::Looked},
    {"statistic/smith_details_screen", Kind::Looked},
    {"statistic/store_screen", Kind::Looked},
    // Which tutorial pop-ups were shown.
    {"statistic/tutorials", Kind::Looked},
    {"statistic/levels_earned", Kind::Counted},
    {"statistic/num_items_purchased", Kind::Counted},

    {"character_classification_id", Kind::Progress},

    {"character/specification/name", Kind::Progress},
    {"character/specification/current_crystal_count", Kind::Progress},
    {"character/specification/num_resource_types", Kind::Progress},
    {"character/specification/inventory_item_", Kind::Progress},
    {"character/specification/xp_towards_next_unlockable", Kind::Progress},
    {"character/specification/next_unlockable_level", Kind::Progress},
    {"character/specification/num_challenges_completed", Kind::Counted},
    // The tips (Academy hints) seen.
    {"character/specification/tutorial_index", Kind::Looked},
    {"character/specification/all_hints_completed", Kind::Looked},
    {"character/specification/viewed_hints", Kind::Looked},
    // The character's records.
    {"character/specification/longest_chain", Kind::Counted},
    {"character/specification/largest_combo", Kind::Counted},
    {"character/specification/most_blocks_popped", Kind::Counted},
    // Mastery levels.
    {"character/specification/num_unlockable_levels", Kind::Progress},
    {"character/specification/unlockable_level_", Kind::Counted},
    // Items owned, blueprints and magicbooks with their tries and solutions.
    {"character/skills", Kind::Progress},
    {"character/scrolls", Kind::Progress},
    {"character/equipments", Kind::Progress},
    {"character/blueprint_histories", Kind::Progress},
    {"character/magicbook_histories", Kind::Progress},
};

bool covers(std::string_view row, std::string_view path)
{
    if (!path.starts_with(row))
        return false;
    return path.size() == row.size() || path[row.size()] == '/' || row.ends_with('_');
}

Field const* rowFor(std::string_view path)
{
    Field const* best = nullptr;
    for (Field const& field : kFields)
        if (covers(field.path, path) && (!best || field.path.size() > best->path.size()))
            best = &field;
    return best;
}

template <typename Number> std::string shortest(Number value)
{
    char text[64];
    auto const result = std::to_chars(text, text + sizeof text, value);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("?");
}

// Writes the account as a list of values with their paths.
class ValueRecorder final : public OutputSerializer
{
public:
    std::vector<Value> values;

    bool supportsKeys() const override { return true; }
    void onScopePushed(ISerializerKey* key) override { push(key ? key->getAsString() : ""); }
    void onScopePopped(ISerializerKey*) override { pop(); }
    onRTTI const* beginDecodeType() override { return nullptr; }
    void endDecodeType() override {}
    // An object's class is part of what is held (another item in the same place is other progress).
    void beginEncodeType(onRTTI const* type) override { push(type ? type->GetClassName() : ""); }
    void endEncodeType() override { pop(); }

protected:
    void nviIo(ISerializerKey* key, bool& value) override { record(key, value ? "true" : "false"); }
    void nviIo(ISerializerKey* key, int& value) override { record(key, shortest(value)); }
    void nviIo(ISerializerKey* key, unsigned int& value) override { record(key, shortest(value)); }
    void nviIo(ISerializerKey* key, float& value) override { record(key, shortest(value)); }
    void nviIo(ISerializerKey* key, double& value) override { record(key, shortest(value)); }
    void nviIo(ISerializerKey* key, std::string& value) override { record(key, value); }
    void nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value) override { record(key, value.str()); }

private:
    void push(char const* scope)
    {
        mScopeStarts.push_back(mPath.size());
        mPath.append(scope).push_back('/');
    }
    void pop()
    {
        if (mScopeStarts.empty())
            return;
        mPath.resize(mScopeStarts.back());
        mScopeStarts.pop_back();
    }
    void record(ISerializerKey* key, std::string text)
    {
        std::string path = mPath + (key ? key->getAsString() : "");
        Kind const kind = kindOf(path);
        values.push_back({std::move(path), kind, std::move(text)});
    }

    // The open scopes joined by "/", each followed by one, and where each begins.
    std::string mPath;
    std::vector<size_t> mScopeStarts;
};

} // namespace

std::span<Field const> fields() { return kFields; }

Kind kindOf(std::string_view path)
{
    Field const* row = rowFor(path);
    return row ? row->kind : Kind::Progress;
}

bool isNamed(std::string_view path) { return rowFor(path) != nullptr; }

std::vector<Value> valuesOf(PlayerAccount& account)
{
    onPointer<ValueRecorder> recorder(new ValueRecorder());
    account.save(recorder.get());
    return std::move(recorder->values);
}

std::string progressOf(PlayerAccount& account)
{
    std::string progress;
    for (Value const& value : valuesOf(account))
        if (value.kind == Kind::Progress || value.kind == Kind::Counted)
            progress += value.path + "=" + value.text + "\n";
    return progress;
}

std::string fingerprintOf(PlayerAccount& account)
{
    // FNV-1a, 64 bits: it tells one copy's progress from another's, it guards no secret.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : progressOf(account)) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool isFingerprint(std::string_view text)
{
    return text.size() == 16 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace AccountProgress
