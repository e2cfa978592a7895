#pragma once
// The process-wide map from class-name hash to type record. Filled while static initialisers
// run and only read afterwards, so any thread may look records up without a lock.

#include "Common/onSdbmHashedString.h"

#include <map>

class onRTTI;

class onRTTIRepository
{
public:
    // The one repository, created on first call (records may register before main runs).
    static onRTTIRepository* Instance();

    // The first record registered for a hash stays; a later one is ignored.
    void RegisterType(onRTTI const* type);

    // Null when no record has that hash (or name).
    onRTTI const* getType(onSdbmHashedString const& hash) const;
    onRTTI const* getType(char const* name) const;

private:
    onRTTIRepository() = default;
    friend struct onRTTIRepositoryHolder;

    std::map<onSdbmHashedString, onRTTI const*> mTypes;
};
