#pragma once
// The application's list of registered save files, which its save-everything step writes and
// then commits. Services that own a save file register it once at launch; the list holds one
// reference to each for the rest of the run.

#include "Common/onPointer.h"

#include <vector>

class TransactionalSaveFile;

class ApplicationSaveFiles
{
public:
    static void registerSaveFile(onPointer<TransactionalSaveFile> const* saveFile);
    // Writes a new version of every registered file, then commits them all.
    static void saveAll();
    static std::vector<onPointer<TransactionalSaveFile>> getSaveFiles();
    // Drops every registration (tests, and the application's last clean-up).
    static void clear();
};
