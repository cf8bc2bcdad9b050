// System values and the shell's suggested window positions.
#pragma once

namespace pm {

// The next WinQueryTaskSizePos works out the process's suggestion afresh.
void ResetTaskPositions();

}  // namespace pm
