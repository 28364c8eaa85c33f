#pragma once
// Per-user folders that stand in for the Windows ones the ERP's programs
// write to.

#include <string>

namespace UserFolders {

// The folder that stands in for the Windows per-user TEMP folder: $TMPDIR
// when it names a folder of this user's that no one else may write to (its
// real path, links resolved), else the user's XDG cache folder
// ($XDG_CACHE_HOME when absolute, else $HOME/.cache). The shared /tmp (and
// /var/tmp) is never answered: files kept there could be read or planted by
// other users of the machine. No trailing "/"; the cache folder may not
// exist yet.
std::string UserTempFolder();

// The folder for the embedded Firebird engine's lock files:
// $XDG_RUNTIME_DIR/veredor-firebird when XDG_RUNTIME_DIR is absolute, else
// veredor-firebird in the user's cache folder. Not made here (see
// ForcePrivateFolder).
std::string EngineLockFolder();

// Makes folder (missing parents as ForceFolder does) with mode 0700, or
// takes it as it is, and checks that it is a real folder (not a link) of
// this user with mode 0700. EInOutError otherwise; a folder refused is
// left unchanged.
void ForcePrivateFolder(const std::string& folder);

// Creates folder and its missing parents, new ones readable by the user
// only. EInOutError when it cannot be made.
void ForceFolder(const std::string& folder);

}  // namespace UserFolders
