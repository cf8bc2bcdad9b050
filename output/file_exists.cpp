// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a file of that name exists, as the Save and Append questions ask it.

#include "app/prvn.h"

// A normal file of that name, taken literally; folders never count.
BOOL FileExists(PCSZ pszName)
{
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF3 findbuf{};
    ULONG cFound = 1;
    APIRET rc = DosFindFirst(pszName, &hdir, FILE_NORMAL, &findbuf, sizeof(findbuf), &cFound, FIL_STANDARD);
    if (rc == NO_ERROR)
        DosFindClose(hdir);
    return rc == NO_ERROR ? TRUE : FALSE;
}
