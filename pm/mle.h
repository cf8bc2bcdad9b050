// The multi-line edit class (WC_MLE). Its text lives in the peer's TextStore;
// the procedure keeps only the limit, the switches and the export buffer.
#pragma once

#include "pm/pm.h"

namespace pm {

// The class procedure registered for WC_MLE (pm/classes.cpp).
MRESULT MleWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pm
