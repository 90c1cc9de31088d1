// The program's file and object utilities.
#pragma once

#include <memory>

namespace FileOps {

// Destroys the object when the reference holds one; an empty reference does nothing.
template <class T>
void FreeSafe(std::unique_ptr<T>& ObjToFree) {
  ObjToFree.reset();
}

}  // namespace FileOps
