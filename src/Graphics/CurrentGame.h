#pragma once
// The application object's running game (its getCurrentGame), as the media engine reaches it:
// the application object publishes the Game here when it builds one and clears it before
// deleting it, both under the game-ticking lock; effects read it on the game thread.

class Game;

class CurrentGame
{
public:
    static Game* get();
    static void set(Game* game);
};
