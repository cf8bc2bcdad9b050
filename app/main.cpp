// The process's main(): the real desktop host, the program's resources, then
// the program itself.
#include "app/entry.h"
#include "host/qt/qt_host.h"
#include "pm/host.h"
#include "pm/resource.h"
#include "res/resources.h"

int main(int argc, char** argv) {
    const std::unique_ptr<pm::Host> host = CreateQtHost(argc, argv);
    pm::SetHost(host.get());
    pm::BindResources(&kPrvnResources);
    const int status = PrvnMain();
    pm::SetHost(nullptr);
    return status;
}
