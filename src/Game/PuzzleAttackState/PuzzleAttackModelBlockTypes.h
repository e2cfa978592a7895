#pragma once
// The vocabulary of the puzzle-attack board: block types, cell states and the record of one
// popped cell that the model hands to its views.

// What a cell holds. Blue blocks hit twice as hard.
enum PuzzleAttackBlockType {
    kPuzzleAttackYellow = 0,
    kPuzzleAttackOrange = 1,
    kPuzzleAttackRed = 2,
    kPuzzleAttackBlue = 3,
    kPuzzleAttackGreen = 4,
    kPuzzleAttackEmpty = 5,
};

// Where a cell is in its falling or popping life.
enum PuzzleAttackCellState {
    kPuzzleAttackIdle = 0,
    // Part of a run: the board view plays its popping animation, then the cell empties.
    kPuzzleAttackPopping = 1,
    // Moves down behind a falling block.
    kPuzzleAttackFollowing = 2,
    // The lowest block of a falling stack.
    kPuzzleAttackFalling = 3,
    // Empty cell just left by a falling block.
    kPuzzleAttackVacated = 4,
    // Stopped falling; idle again at the next falling pass.
    kPuzzleAttackLanded = 5,
};

// One popped cell.
struct BlockDescriptorOld
{
    int column = 0;
    int row = 0;
    int type = kPuzzleAttackEmpty;
};
