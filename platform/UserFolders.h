#pragma once
// Per-user folders that stand in for the Windows ones the ERP's programs
// write to.

#include <string>

namespace UserFolders {

// The folder that stands in for the Windows per-user TEMP folder: $TMPDIR
// when it is set to a folder of its own, else the user's XDG cache folder
// ($XDG_CACHE_HOME when absolute, else $HOME/.cache). The shared /tmp (and
// /var/tmp) is never answered: files kept there could be read or planted by
// other users of the machine. No trailing "/"; the folder may not exist yet.
std::string UserTempFolder();

// Creates folder and its missing parents, new ones readable by the user
// only. EInOutError when it cannot be made.
void ForceFolder(const std::string& folder);

}  // namespace UserFolders
