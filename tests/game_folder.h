// game_folder.h -- a game folder of a test's own. The build's data folder is
// also the player's: the game started from the build tree saves its
// options, careers, referees and reels in ASSTS/KVDB there. A test works in
// a temporary folder instead: its ASSTS links the build's data folders, and
// its save folder is its own, with the built files linked and none of the
// player's. What the test saves stays in its folder, and what the player
// saved never changes the test.
//
// Every test program starts its tests in such a folder (game_folder_home).
// Program tests make one with a copy of the program in it.
#pragma once

#include <string>

struct GameFolder
{
    std::string root;    // the temporary folder, removed with the object
    std::string game;    // the folder holding ASSTS (root, or a folder in it)
    std::string program; // the program's copy, when one was asked for
    int maker = 0;       // the process that made it, the one to remove it

    GameFolder() = default;
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;
    ~GameFolder();

    // A fresh root: the data folder in ROOT/DATA_IN ("": the root itself;
    // null: none) and, given PROGRAM_AT, a copy of the built program at
    // ROOT/PROGRAM_AT. A copy, not a link: the program moves to the folder
    // its own file lies in and looks for the data there, then one up.
    bool make(const char* program_at = nullptr, const char* data_in = "");
    // The path of GAME/RELATIVE made the test's own: a linked folder on the
    // way becomes a folder of its own (its entries linked), and a link at
    // the path itself is removed. What the test then makes there stays in
    // its folder; opened for writing, a link would carry the bytes into the
    // build's data folder.
    std::string own(const char* relative) const;
    void remove();
};

// The game folder this test program works in: its working directory when
// the first test starts, removed after the last.
const char* game_folder_home(void);
