#pragma once
// Files the program writes into folders it does not own (the folder of a
// customer's export, a shared network folder, the ERP's folders): never
// written through a link, never into another user's file, never left half
// written.
//
// A file is replaced whole: the bytes go to a new file made beside it
// under a name of its own (created exclusively, never through a link),
// are flushed to the disk, and the new file is renamed over the old name.
// A link or a file of another user standing at that name is refused with
// EInOutError naming it, and stays as it was. The new file's name carries
// the writing process's id, so one a killed process left behind is known
// by its name (RemoveStale).

#include <string>
#include <string_view>

namespace SafeFile {

// The mode of a replaced file: the old file's (a new file: 0666 less the
// umask, as a file made in place would have).
inline constexpr int KeepMode = -1;

// Replaces (or creates) the file with the bytes; mode the new file's
// permission bits, or KeepMode. EInOutError when the name is a link, is
// not a plain file, is another user's, or the file cannot be written; the
// old file is then as it was.
void Replace(const std::string& path, std::string_view bytes, int mode = KeepMode);

// Adds the bytes at the end of the file (made when missing), replacing it
// whole as Replace does, with the same refusals.
void Append(const std::string& path, std::string_view bytes);

// Adds the bytes at the end of a log (made readable by its user only when
// new), writing on after an interrupted write; false when it cannot be
// opened or written. Logs grow line by line: they are appended to in place,
// with the refusals of Replace: a link at the name, a name that is not a
// plain file and another user's file are not written (false).
bool AppendToLog(const std::string& path, std::string_view bytes);

// The file's bytes when it is a plain file of this user; false when there
// is none. EInOutError for a link, another user's file, or one that cannot
// be read: what a writer must not take for its own.
bool ReadOwn(const std::string& path, std::string& bytes);

// Makes the folder with mode 0700 (its parent must exist), or takes it as
// it stands when it is a real folder (not a link) of this user.
// EInOutError otherwise.
void ForceOwnFolder(const std::string& folder);

// The process id in the name of a file Replace makes beside target
// ("." + target's name + ".veredor-<pid>-<six letters or digits>"); 0 for
// any other name.
long ScratchOwner(std::string_view name);

// Removes from the folder (not its subfolders) the files Replace made that
// no running process owns: plain files of this user, never through a
// link, named as ScratchOwner reads them, whose process is gone. Answers
// how many went; a folder that cannot be read removes none.
int RemoveStale(const std::string& folder);

// Whether the process of that id is running (one of another user's counts).
bool ProcessRuns(long pid);

}  // namespace SafeFile
