#pragma once
// The application's list of registered save files, which its save-everything step writes and
// then commits. Services that own a save file register it once at launch; the list holds one
// reference to each for the rest of the run.

#include "Common/onPointer.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TransactionalSaveFile;

class ApplicationSaveFiles
{
public:
    static void registerSaveFile(onPointer<TransactionalSaveFile> const* saveFile);
    // Writes a new version of every registered file `include` accepts (all when empty), then
    // commits them all; when any write fails none is committed, so the set on disk stays one
    // consistent save (all old or all new). False when nothing was committed that way.
    static bool saveAll(std::function<bool(TransactionalSaveFile const&)> const& include = {});
    // A save stopped between its commits (a kill, a crash, power loss) left some files new and
    // some old: their remaining new versions, all written completely, are committed now, so the
    // set is whole again. Runs at launch before any file is loaded; it also removes the
    // temporaries of whole-file writes a kill left in the Documents and state folders.
    static void finishInterruptedSave();
    // In the Documents folder while a save's commits run: the names of its files, one a line.
    static constexpr char const* kCommitMarkerName = "QuelmSaveSet.committing";
    // The file names a marker's text lists: plain names of the Documents folder only (no
    // folder, no "." or "..", no NUL); anything else in it is skipped.
    static std::vector<std::string> namesInMarker(std::string_view text);
    static std::vector<onPointer<TransactionalSaveFile>> getSaveFiles();
    // Drops every registration (tests, and the application's last clean-up).
    static void clear();
};
