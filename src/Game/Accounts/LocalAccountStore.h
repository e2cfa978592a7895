#pragma once
// STAND-IN: replaced by the accounts subsystem's account save and first-launch flow.
// The local account of this program: kept in its own save file ("QuelmAccount.vyml", in the
// application's set of save files, so it is written and committed with the game it belongs to),
// read at launch, and made on the first launch with a starting character: the first
// classification, a purse of resources and crystals, and the first magicbook and blueprint of
// every mastery that teaches one, so every mode can be played before the store exists.

#include "Common/onPointer.h"
#include "Host/Foundation/Object.h"

class CharacterDescriptor;
class ISerializer;
class PlayerAccount;

class LocalAccountStore : public ns::Object
{
public:
    static constexpr char const* kFileName = "QuelmAccount.vyml";
    static constexpr float kStartingResources = 100.0f;
    static constexpr int kStartingCrystals = 500;

    // Registers the save file and reads it (or makes the first account). Needs the account and
    // item repositories.
    static void install();
    // Writes and commits the account file now (the games' end-of-game save).
    static void saveNow();

    // The account's keys (character record and per-mode statistics) in the open scope.
    static void serialize(PlayerAccount& account, ISerializer* serializer);
    // A new account with the starting character.
    static void createFirstAccount();

    void onLoad(ns::Object* wrapper);
    void onSave(ns::Object* wrapper);
    void onPreviousSaveFailed(ns::Object*) {}
};
