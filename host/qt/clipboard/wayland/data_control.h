// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The compositor's clipboard-manager protocol behind one interface: the
// standard ext_data_control_v1 or its wlroots predecessor
// zwlr_data_control_unstable_v1, which have the same requests and events.
// Offers and sources are the protocol's objects, named by opaque pointers.

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string_view>

struct DataControlOffer;
struct DataControlSource;

class DataControlEvents {
public:
    virtual ~DataControlEvents() = default;
    // A new offer; its MIME types follow, then the selection event using it.
    virtual void offerIntroduced(DataControlOffer* offer) = 0;
    virtual void offerMimeType(DataControlOffer* offer, const char* mimeType) = 0;
    // The clipboard is now offer (null: nothing). The previous offer is dead.
    virtual void selection(DataControlOffer* offer) = 0;
    // The primary selection, which we do not watch: the offer is only freed.
    virtual void primarySelection(DataControlOffer* offer) = 0;
    // The device is gone for good (its seat went away).
    virtual void finished() = 0;
    // Someone pastes our source: write it as mimeType to fd, then close fd.
    virtual void sourceSend(DataControlSource* source, const char* mimeType, int fd) = 0;
    // Another selection replaced our source.
    virtual void sourceCancelled(DataControlSource* source) = 0;
};

class DataControl {
public:
    // The manager announced as this registry global, or null when it is not
    // one we speak.
    static std::unique_ptr<DataControl> bind(wl_registry* registry, std::uint32_t name, std::string_view interface);
    static bool isManager(std::string_view interface);
    // The standard protocol, preferred where a compositor announces both.
    static bool isStandard(std::string_view interface);

    virtual ~DataControl() = default;

    // Creates the seat's device; the compositor then sends its current selection.
    virtual void watch(wl_seat* seat, DataControlEvents& events) = 0;
    virtual void destroyDevice() = 0;

    virtual void receive(DataControlOffer* offer, const char* mimeType, int fd) = 0;
    virtual void destroyOffer(DataControlOffer* offer) = 0;

    virtual DataControlSource* createSource() = 0;
    virtual void offer(DataControlSource* source, const char* mimeType) = 0;
    virtual void setSelection(DataControlSource* source) = 0;
    virtual void destroySource(DataControlSource* source) = 0;
};
