/*
 * Keeps the pointer in an atomic: release on set and acquire on get show a reader the writes made
 * before publishing.
 */
#include "Graphics/CurrentGame.h"

#include <atomic>

namespace {
std::atomic<Game*> cgCurrentGame{nullptr};
} // namespace

Game* CurrentGame::get() { return cgCurrentGame.load(std::memory_order_acquire); }

void CurrentGame::set(Game* game) { cgCurrentGame.store(game, std::memory_order_release); }
