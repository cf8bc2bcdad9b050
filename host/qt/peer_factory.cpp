/*
 * Chooses the widget peer for a window by its class name and, for buttons and statics, by the kind
 * held in the low bits of its style. The result is null when the class is unknown or a needed
 * parent widget is missing.
 */
#include "host/qt/peer_factory.h"

#include <string_view>

#include "host/qt/check_box_peer.h"
#include "host/qt/entry_field_peer.h"
#include "host/qt/frame_peer.h"
#include "host/qt/group_box_peer.h"
#include "host/qt/menu_peer.h"
#include "host/qt/mle_peer.h"
#include "host/qt/peer.h"
#include "host/qt/push_button_peer.h"
#include "host/qt/static_text_peer.h"

namespace {

// The kind is a number and not a set of flags, so it is masked out and compared whole.
constexpr ULONG kStaticKindMask = 0x007F;
constexpr ULONG kButtonKindMask = 0x000F;

bool IsCheckBox(ULONG style) {
    const ULONG kind = style & kButtonKindMask;
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX;
}

}  // namespace

std::unique_ptr<pm::WindowPeer> CreateWidgetPeer(const pm::PeerSpec& peerSpec, pm::WindowPeer* parent,
                                                  InputSink& input) {
    // A null parent and a peer that is no QtPeer both end up as no parent widget.
    auto* parentPeer = dynamic_cast<QtPeer*>(parent);
    QWidget* parentWidget = parentPeer ? parentPeer->widget() : nullptr;
    if (!peerSpec.topLevel && !parentWidget) return nullptr;
    // A top-level window gets no Qt parent; a frame learns of its owner separately. A control
    // marked top-level therefore ends at the null return below.
    if (peerSpec.topLevel) parentWidget = nullptr;

    const std::string_view windowClass = peerSpec.windowClass;
    if (windowClass == WC_FRAME)
        return std::make_unique<FramePeer>(peerSpec, parentWidget, WidgetOf(peerSpec.owner), input);
    if (!parentWidget) return nullptr;  // controls live inside a window
    if (windowClass == WC_MENU) return std::make_unique<MenuPeer>(peerSpec, parentWidget, input);
    if (windowClass == WC_MLE) return std::make_unique<MlePeer>(peerSpec, parentWidget, input);
    if (windowClass == WC_ENTRYFIELD) return std::make_unique<EntryFieldPeer>(peerSpec, parentWidget, input);
    if (windowClass == WC_BUTTON) {
        if (IsCheckBox(peerSpec.style)) return std::make_unique<CheckBoxPeer>(peerSpec, parentWidget, input);
        // Every button kind other than the two check box kinds becomes a push button.
        return std::make_unique<PushButtonPeer>(peerSpec, parentWidget, input);
    }
    if (windowClass == WC_STATIC) {
        if ((peerSpec.style & kStaticKindMask) == SS_GROUPBOX)
            return std::make_unique<GroupBoxPeer>(peerSpec, parentWidget, input);
        return std::make_unique<StaticTextPeer>(peerSpec, parentWidget, input);
    }
    return nullptr;
}
