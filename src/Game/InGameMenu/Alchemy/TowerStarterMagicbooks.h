#pragma once
// STAND-IN: replaced by the store, where magicbooks are bought with crystals.
// A character that owns no magicbook at all is given the first magicbook of every mastery that
// has magicbooks, so the Tower can be played before the store exists.

class CharacterDescriptor;

namespace TowerStarterMagicbooks {

// Gives the magicbooks when the character owns none; true when it gave any.
bool grantIfNone(CharacterDescriptor& character);

} // namespace TowerStarterMagicbooks
