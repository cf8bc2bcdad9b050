// SPDX-License-Identifier: GPL-3.0-or-later
// A Wayland program that takes the clipboard through the compositor's
// data-control protocol (so it needs no window or focus), as one of:
//   silent       offers text and never writes a byte to anyone who asks: the
//                pipes it is handed stay open;
//   secret TEXT  offers TEXT marked as a secret, the way a password manager does.
// Prints "ready" once the compositor has made it the clipboard's owner; runs
// until killed.

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes the Wayland clipboard and then answers, or deliberately ignores, requests for its
// contents. main() sets secretText first, since both Types() and Send() choose their behaviour by
// whether it is empty. One roundtrip fills this struct through Global(), a data source is then
// offered through whichever data-control manager was found, and a second roundtrip precedes the
// "ready" line. After that the dispatch loop delivers each request to Send().
struct Globals {
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* wlr = nullptr;
    ext_data_control_manager_v1* ext = nullptr;
};

// Descriptors of unanswered requests, held until the process ends. Closing one would give the
// reader end of file, an empty answer instead of none.
std::vector<int> heldPipes;
// Empty for the silent source.
std::string secretText;

// Called once for each interface the compositor announces, during the first roundtrip. The first
// seat is kept if there are several, and everything is bound at version 1.
void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals.seat) {
        globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, ext_data_control_manager_v1_interface.name) == 0) {
        globals.ext = static_cast<ext_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &ext_data_control_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        globals.wlr = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    }
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

// Handles one paste request and owns fd from here on: it is either stored in heldPipes or closed
// after writing.
void Send(const char* mimeType, int fd) {
    if (secretText.empty()) {
        // Keeps the pipe open and writes nothing: the reader waits in vain.
        heldPipes.push_back(fd);
        return;
    }
    // The hint type gets the fixed word "secret"; any other requested type gets the text itself.
    const std::string data = std::strcmp(mimeType, "x-kde-passwordManagerHint") == 0 ? "secret" : secretText;
    std::size_t done = 0;
    while (done < data.size()) {
        // write() may accept only part of the data, so the loop continues from the count already
        // written.
        const ssize_t put = write(fd, data.data() + done, data.size() - done);
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
    // End of file is how the reader learns that the data is complete.
    close(fd);
}

// Only the secret source lists the hint type, which is how a clipboard reader can recognise its
// text as a password.
std::vector<const char*> Types() {
    if (secretText.empty()) return {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING"};
    return {"text/plain;charset=utf-8", "x-kde-passwordManagerHint"};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // An empty TEXT is refused with the usage message, because an empty secretText selects the
    // silent behaviour.
    if (mode == "secret" && argc == 3 && *argv[2]) {
        secretText = argv[2];
    } else if (mode != "silent" || argc != 2) {
        std::fprintf(stderr, "usage: %s silent | secret TEXT\n", argv[0]);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "silent-source: no Wayland display\n");
        return 1;
    }
    Globals globals;
    static const wl_registry_listener registryListener{&Global, &GlobalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &globals);
    // Waits until the compositor has handled the registry request, so its announcements have
    // reached Global() before the fields are tested.
    wl_display_roundtrip(display);
    if (!globals.seat || (!globals.ext && !globals.wlr)) {
        std::fprintf(stderr, "silent-source: the compositor offers no data-control manager or no seat\n");
        return 1;
    }
    // The ext protocol is preferred when both are present; the two branches otherwise make the
    // same calls in the same order.
    if (globals.ext) {
        // Static because libwayland keeps the pointer rather than a copy. The second, empty
        // callback handles cancellation, so the program keeps running after another client
        // replaces its selection.
        static const ext_data_control_source_v1_listener listener{
            [](void*, ext_data_control_source_v1*, const char* type, std::int32_t fd) { Send(type, fd); },
            [](void*, ext_data_control_source_v1*) {}};
        ext_data_control_source_v1* source = ext_data_control_manager_v1_create_data_source(globals.ext);
        ext_data_control_source_v1_add_listener(source, &listener, nullptr);
        // All types have to be offered before set_selection; the protocol does not allow adding
        // them to a source already in use.
        for (const char* type : Types()) ext_data_control_source_v1_offer(source, type);
        ext_data_control_device_v1_set_selection(ext_data_control_manager_v1_get_data_device(globals.ext, globals.seat),
                                                 source);
    } else {
        static const zwlr_data_control_source_v1_listener listener{
            [](void*, zwlr_data_control_source_v1*, const char* type, std::int32_t fd) { Send(type, fd); },
            [](void*, zwlr_data_control_source_v1*) {}};
        zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(globals.wlr);
        zwlr_data_control_source_v1_add_listener(source, &listener, nullptr);
        for (const char* type : Types()) zwlr_data_control_source_v1_offer(source, type);
        zwlr_data_control_device_v1_set_selection(
            zwlr_data_control_manager_v1_get_data_device(globals.wlr, globals.seat), source);
    }
    // Sends the queued requests and waits for the compositor to process them, so "ready" isn't
    // printed too early.
    wl_display_roundtrip(display);
    std::printf("ready\n");
    // Output to a pipe is buffered, so without the flush a waiting parent would not see the line.
    std::fflush(stdout);
    // Blocks for events and runs the callbacks; it ends only when dispatching fails, for example
    // when the compositor goes away.
    while (wl_display_dispatch(display) >= 0) {}
    return 0;
}
