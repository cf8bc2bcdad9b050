// What the control-program services hold between calls, for tests that check
// that every path gives back what it took.
#pragma once

#include <cstddef>

namespace pm {

std::size_t OpenFileCount();
std::size_t LiveMemoryBlocks();

}  // namespace pm
