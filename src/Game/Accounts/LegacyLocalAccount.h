#pragma once
// The character file of builds made before accounts existed ("LocalAccount.vyml": the root
// scope holding the scope "character"). A player upgrading keeps that character and its
// progress: at the first launch without an account file it is read once into a local account,
// and the old file is kept beside the saves as "LocalAccount.vyml.migrated".

#include "Common/onPointer.h"

#include <string>

class PlayerAccount;

class LegacyLocalAccount
{
public:
    static constexpr char const* kFileName = "LocalAccount.vyml";
    static constexpr char const* kBackupSuffix = ".migrated";

    // Whether the Documents folder holds any version of the save file `fileName` (live, new,
    // backup, archive or the older unkeyed file).
    static bool hasAnyAccountFile(std::string const& fileName);
    // The account around the old file's character; null when there is no old file.
    static onPointer<PlayerAccount> read();
    // Moves the old file (and its backup) aside under the backup suffix; never overwrites.
    static void keepAsBackup();
};
