// What both systems' file sides share.
#include "platform/FileIO.h"

namespace platform {

void ReplaceWholeFile(const std::string& path, std::string_view data) {
  FileReplacement(path, 0).Commit(data);
}

}  // namespace platform
