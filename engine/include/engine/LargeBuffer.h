// Room for large texts. Fresh memory costs a page fault per page on first touch; for texts of
// many megabytes the system is asked for large pages, which cuts those faults by hundreds.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

void ReserveLargeText(std::string& text, std::size_t capacity);

}  // namespace engine
