// Move-only owner of an open folder listing (a DIR stream).
#pragma once

#include <dirent.h>

#include "platform/unique_handle.h"

namespace rastrel {

inline void CloseFolderListing(DIR* dir) { ::closedir(dir); }

using UniqueDir = UniqueHandle<DIR, CloseFolderListing>;

}  // namespace rastrel
