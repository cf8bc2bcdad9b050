// SPDX-License-Identifier: GPL-3.0-or-later
// The process's main(): the command line, the real desktop host, the
// program's resources, then the program itself.
#include "app/entry.h"
#include "app/program_facts.h"
#include "host/qt/command_line.h"
#include "host/qt/qt_host.h"
#include "pm/host.h"
#include "pm/resource.h"
#include "res/resources.h"

int main(int argc, char** argv)
{
    if (const std::optional<int> status = HandleCommandLine(argc, argv, kPrvnFacts.interface))
        return *status;
    // The command line is read; the toolkit sees none of it.
    int hostArgc = 1;
    const std::unique_ptr<pm::Host> host = CreateQtHost(hostArgc, argv, kPrvnFacts);
    pm::SetHost(host.get());
    pm::BindResources(&kPrvnResources);
    const int status = PrvnMain();
    pm::SetHost(nullptr);
    return status;
}
