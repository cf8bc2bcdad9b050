// What the main window offers other programs, handed to the host by main().
#pragma once

#include "pm/resource.h"

extern const pm::MessageInterface kPrvnInterface;
