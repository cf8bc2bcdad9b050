// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/wayland/data_control.h"

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace {

// What differs between the two protocols: the names.
struct ExtProtocol {
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Source = ext_data_control_source_v1;
    using Offer = ext_data_control_offer_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using SourceListener = ext_data_control_source_v1_listener;
    using OfferListener = ext_data_control_offer_v1_listener;
    // Compared with the interface name a compositor advertises, so it has to match exactly.
    static constexpr const char* kName = "ext_data_control_manager_v1";
    static const wl_interface* managerInterface() { return &ext_data_control_manager_v1_interface; }

    // The wrappers from here on give both protocols the same call names. The destroy and listen
    // overloads are told apart by the proxy's type, which lets DataControlOf be written once.
    static Device* getDevice(Manager* m, wl_seat* seat) { return ext_data_control_manager_v1_get_data_device(m, seat); }
    static Source* createSource(Manager* m) { return ext_data_control_manager_v1_create_data_source(m); }
    static void destroy(Manager* m) { ext_data_control_manager_v1_destroy(m); }
    static void listen(Device* d, const DeviceListener* l, void* data) {
        ext_data_control_device_v1_add_listener(d, l, data);
    }
    static void setSelection(Device* d, Source* s) { ext_data_control_device_v1_set_selection(d, s); }
    static void destroy(Device* d) { ext_data_control_device_v1_destroy(d); }
    static void listen(Source* s, const SourceListener* l, void* data) {
        ext_data_control_source_v1_add_listener(s, l, data);
    }
    static void offer(Source* s, const char* mime) { ext_data_control_source_v1_offer(s, mime); }
    static void destroy(Source* s) { ext_data_control_source_v1_destroy(s); }
    static void listen(Offer* o, const OfferListener* l, void* data) {
        ext_data_control_offer_v1_add_listener(o, l, data);
    }
    static void receive(Offer* o, const char* mime, int fd) { ext_data_control_offer_v1_receive(o, mime, fd); }
    static void destroy(Offer* o) { ext_data_control_offer_v1_destroy(o); }
};

// Has to offer the same member names and signatures as ExtProtocol: whatever DataControlOf uses
// through P must exist in both.
struct WlrProtocol {
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Source = zwlr_data_control_source_v1;
    using Offer = zwlr_data_control_offer_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using SourceListener = zwlr_data_control_source_v1_listener;
    using OfferListener = zwlr_data_control_offer_v1_listener;
    static constexpr const char* kName = "zwlr_data_control_manager_v1";
    static const wl_interface* managerInterface() { return &zwlr_data_control_manager_v1_interface; }

    static Device* getDevice(Manager* m, wl_seat* seat) {
        return zwlr_data_control_manager_v1_get_data_device(m, seat);
    }
    static Source* createSource(Manager* m) { return zwlr_data_control_manager_v1_create_data_source(m); }
    static void destroy(Manager* m) { zwlr_data_control_manager_v1_destroy(m); }
    static void listen(Device* d, const DeviceListener* l, void* data) {
        zwlr_data_control_device_v1_add_listener(d, l, data);
    }
    static void setSelection(Device* d, Source* s) { zwlr_data_control_device_v1_set_selection(d, s); }
    static void destroy(Device* d) { zwlr_data_control_device_v1_destroy(d); }
    static void listen(Source* s, const SourceListener* l, void* data) {
        zwlr_data_control_source_v1_add_listener(s, l, data);
    }
    static void offer(Source* s, const char* mime) { zwlr_data_control_source_v1_offer(s, mime); }
    static void destroy(Source* s) { zwlr_data_control_source_v1_destroy(s); }
    static void listen(Offer* o, const OfferListener* l, void* data) {
        zwlr_data_control_offer_v1_add_listener(o, l, data);
    }
    static void receive(Offer* o, const char* mime, int fd) { zwlr_data_control_offer_v1_receive(o, mime, fd); }
    static void destroy(Offer* o) { zwlr_data_control_offer_v1_destroy(o); }
};

// Implements DataControl for either protocol. Offers and sources leave it as opaque handles and
// are cast back when a call brings them in. Events arrive at static listeners whose data pointer
// is this object, and go on to the DataControlEvents given to watch().
template <class P>
class DataControlOf final : public DataControl {
public:
    // Takes ownership of the bound manager, which the destructor destroys.
    explicit DataControlOf(typename P::Manager* manager) : manager_(manager) {}
    ~DataControlOf() override {
        // The device goes before the manager it came from. Offers and sources are not tracked
        // here, so they have to be released through destroyOffer and destroySource.
        destroyDevice();
        P::destroy(manager_);
    }

    void watch(wl_seat* seat, DataControlEvents& events) override {
        // The listeners dereference events_ without a check, so it is set before the device can
        // deliver anything, and the object has to outlive the delivery of events.
        events_ = &events;
        device_ = P::getDevice(manager_, seat);
        P::listen(device_, &kDeviceListener, this);
    }

    void destroyDevice() override {
        if (device_) P::destroy(device_);
        // Makes a second call harmless, such as the destructor's after an explicit one, and turns
        // later setSelection calls into no-ops.
        device_ = nullptr;
    }

    // libwayland sends a duplicate of fd. The caller still owns its own descriptor and has to
    // close it, or a pipe's reader never sees the end.
    void receive(DataControlOffer* offer, const char* mimeType, int fd) override {
        P::receive(offerOf(offer), mimeType, fd);
    }
    void destroyOffer(DataControlOffer* offer) override { P::destroy(offerOf(offer)); }

    DataControlSource* createSource() override {
        typename P::Source* source = P::createSource(manager_);
        // Source events use the same events_, so watch() has to be called before any of them is
        // dispatched.
        P::listen(source, &kSourceListener, this);
        return reinterpret_cast<DataControlSource*>(source);
    }
    // The types have to be offered before the source goes to setSelection; the protocol treats a
    // later offer as an error.
    void offer(DataControlSource* source, const char* mimeType) override { P::offer(sourceOf(source), mimeType); }
    // A null source empties the clipboard. The protocol lets a source be set only once, so each
    // new selection needs a new one. Without a device the call does nothing, and the caller is not
    // told.
    void setSelection(DataControlSource* source) override {
        if (device_) P::setSelection(device_, source ? sourceOf(source) : nullptr);
    }
    void destroySource(DataControlSource* source) override { P::destroy(sourceOf(source)); }

private:
    // The handles are only cast, never dereferenced as their own type. The cast is right only for
    // a handle that came from an object with the same P.
    static typename P::Offer* offerOf(DataControlOffer* offer) { return reinterpret_cast<typename P::Offer*>(offer); }
    static typename P::Source* sourceOf(DataControlSource* source) {
        return reinterpret_cast<typename P::Source*>(source);
    }
    static DataControlOffer* handle(typename P::Offer* offer) { return reinterpret_cast<DataControlOffer*>(offer); }
    static DataControlEvents& events(void* data) { return *static_cast<DataControlOf*>(data)->events_; }

    static void onDataOffer(void* data, typename P::Device*, typename P::Offer* offer) {
        // Attached inside this callback because the offer's MIME types follow as events of their
        // own, and libwayland drops events for a proxy without a listener. Passing data on lets
        // onOfferMimeType reach the same events_.
        P::listen(offer, &kOfferListener, data);
        events(data).offerIntroduced(handle(offer));
    }
    // The offer is null when the clipboard is empty. handle() keeps it null, so the receiver has
    // to check before it uses the offer or passes it to destroyOffer, which does not.
    static void onSelection(void* data, typename P::Device*, typename P::Offer* offer) {
        events(data).selection(handle(offer));
    }
    // The device is no longer of use after this event, but device_ stays set until destroyDevice()
    // is called.
    static void onFinished(void* data, typename P::Device*) { events(data).finished(); }
    // These offers are introduced through onDataOffer too; only this event tells them from the
    // clipboard's, so that the receiver can release them.
    static void onPrimarySelection(void* data, typename P::Device*, typename P::Offer* offer) {
        events(data).primarySelection(handle(offer));
    }
    static void onOfferMimeType(void* data, typename P::Offer* offer, const char* mimeType) {
        events(data).offerMimeType(handle(offer), mimeType);
    }
    // The descriptor now belongs to the program and nothing here closes it: sourceSend has to
    // write the data and close it.
    static void onSend(void* data, typename P::Source* source, const char* mimeType, std::int32_t fd) {
        events(data).sourceSend(reinterpret_cast<DataControlSource*>(source), mimeType, fd);
    }
    // The source has been replaced and will not be asked for data again. It is not destroyed here;
    // that is left to destroySource.
    static void onCancelled(void* data, typename P::Source* source) {
        events(data).sourceCancelled(reinterpret_cast<DataControlSource*>(source));
    }

    // The initialisers are positional and have to follow the protocol's event order. libwayland
    // keeps the pointer to a listener and not a copy, so these tables are static and outlive each
    // proxy.
    static constexpr
        typename P::DeviceListener kDeviceListener{&onDataOffer, &onSelection, &onFinished, &onPrimarySelection};
    static constexpr typename P::OfferListener kOfferListener{&onOfferMimeType};
    static constexpr typename P::SourceListener kSourceListener{&onSend, &onCancelled};

    typename P::Manager* manager_;
    // Null before watch() and after destroyDevice().
    typename P::Device* device_ = nullptr;
    DataControlEvents* events_ = nullptr;
};

// Both interfaces are at version 1 here: later versions add nothing we use.
template <class P>
std::unique_ptr<DataControl> BindAs(wl_registry* registry, std::uint32_t name) {
    // name is the number the registry gave this global, and the interface passed has to be the one
    // announced with it, which bind() ensures by choosing P from the interface string.
    auto* manager = static_cast<typename P::Manager*>(wl_registry_bind(registry, name, P::managerInterface(), 1));
    if (!manager) return nullptr;
    return std::make_unique<DataControlOf<P>>(manager);
}

}  // namespace

bool DataControl::isManager(std::string_view interface) {
    return interface == ExtProtocol::kName || interface == WlrProtocol::kName;
}

// False for the wlr interface and for unknown names alike, so it does not replace isManager().
bool DataControl::isStandard(std::string_view interface) {
    return interface == ExtProtocol::kName;
}

// Null means either an interface of neither protocol or a failed bind; isManager() rules out the
// first beforehand.
std::unique_ptr<DataControl> DataControl::bind(wl_registry* registry, std::uint32_t name, std::string_view interface) {
    if (interface == ExtProtocol::kName) return BindAs<ExtProtocol>(registry, name);
    if (interface == WlrProtocol::kName) return BindAs<WlrProtocol>(registry, name);
    return nullptr;
}
