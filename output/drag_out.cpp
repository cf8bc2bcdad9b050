// Dragging the text out as a file. Not written yet: the text control's drag
// gesture is routed here and no drag starts.

#include "app/prvn.h"

CHAR szDragFile[CCHMAXPATH] = "";

void BeginDragOut(HWND hwndText)
{
    (void)hwndText;
}
