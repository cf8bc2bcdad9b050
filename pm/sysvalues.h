// System values and the shell's suggested window positions.
#pragma once

namespace pm {

// The next WinQueryTaskSizePos suggestion starts again at the top-left.
void ResetTaskPositions();

}  // namespace pm
