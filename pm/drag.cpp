// SPDX-License-Identifier: GPL-3.0-or-later
// The drag manager: drag information and its items, string handles, and the
// drag itself, which the host carries out as its desktop's drag and drop of
// files and the layer runs modally like every other modal service.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pm/handles.h"
#include "pm/host.h"
#include "pm/modal.h"
#include "pm/pointer.h"
#include "pm/window.h"

using namespace pm;

namespace {

HandleTable<std::string>& Strings() {
    static HandleTable<std::string> table{HandleKind::String};
    return table;
}

// A DRAGINFO with its items, which the program reaches only through the record.
struct DragInfoBlock {
    DRAGINFO info{};
    std::vector<DRAGITEM> items;
};

std::vector<std::unique_ptr<DragInfoBlock>>& Blocks() {
    static std::vector<std::unique_ptr<DragInfoBlock>> blocks;
    return blocks;
}

DragInfoBlock* BlockOf(PDRAGINFO pdinfo) {
    for (const auto& block : Blocks())
        if (&block->info == pdinfo) return block.get();
    return nullptr;
}

std::string StringOf(HSTR hstr) {
    const std::string* s = Strings().find(hstr);
    return s ? *s : std::string();
}

// The file an item names: its container (a folder ending in '/') and its name.
DragFile FileOf(const DRAGITEM& item) {
    return DragFile{StringOf(item.hstrContainerName) + StringOf(item.hstrSourceName), StringOf(item.hstrType),
                    StringOf(item.hstrRMF), item.ulItemID};
}

}  // namespace

PDRAGINFO DrgAllocDraginfo(ULONG cditem) {
    if (cditem == 0 || cditem > 0xFFFF) return nullptr;
    auto block = std::make_unique<DragInfoBlock>();
    block->items.resize(cditem);
    block->info.cbDraginfo = static_cast<ULONG>(sizeof(DRAGINFO) + cditem * sizeof(DRAGITEM));
    block->info.cbDragitem = sizeof(DRAGITEM);
    block->info.usOperation = DO_DEFAULT;
    block->info.cditem = static_cast<USHORT>(cditem);
    Blocks().push_back(std::move(block));
    return &Blocks().back()->info;
}

BOOL DrgFreeDraginfo(PDRAGINFO pdinfo) {
    auto& blocks = Blocks();
    const auto it = std::find_if(blocks.begin(), blocks.end(), [pdinfo](const auto& b) { return &b->info == pdinfo; });
    if (it == blocks.end()) return FALSE;
    blocks.erase(it);
    return TRUE;
}

HSTR DrgAddStrHandle(PCSZ psz) {
    return psz ? Strings().add(std::make_unique<std::string>(psz)) : NULLHANDLE;
}

BOOL DrgDeleteStrHandle(HSTR hstr) {
    return Strings().remove(hstr) ? TRUE : FALSE;
}

ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer) {
    const std::string* s = Strings().find(hstr);
    if (!s || !pBuffer || cbBuffer == 0) return 0;
    const std::size_t n = std::min<std::size_t>(s->size(), cbBuffer - 1);
    std::memcpy(pBuffer, s->data(), n);
    pBuffer[n] = '\0';
    return static_cast<ULONG>(n);
}

BOOL DrgSetDragitem(PDRAGINFO pdinfo, PDRAGITEM pditem, ULONG cbBuffer, ULONG iItem) {
    DragInfoBlock* block = BlockOf(pdinfo);
    if (!block || !pditem || cbBuffer != sizeof(DRAGITEM) || iItem >= block->items.size()) return FALSE;
    block->items[iItem] = *pditem;
    return TRUE;
}

// The result is the window dropped on: the desktop for another program's
// window, null when the drag was cancelled or could not start.
HWND DrgDrag(HWND hwndSource, PDRAGINFO pdinfo, PDRAGIMAGE pdimg, ULONG cdimg, LONG, PVOID) {
    DragInfoBlock* block = BlockOf(pdinfo);
    if (!block || !FindWindow(hwndSource) || !HasHost()) return NULLHANDLE;

    DragSpec drag;
    drag.source = hwndSource;
    drag.supportedOps = DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE;
    for (const DRAGITEM& item : block->items) {
        drag.files.push_back(FileOf(item));
        drag.supportedOps &= item.fsSupportedOps;
    }
    if (pdimg && cdimg > 0 && (pdimg->fl & DRG_ICON))
        if (const Image* image = PointerImage(pdimg->hImage)) drag.image = *image;

    // The drag holds the pointer itself, so no window is disabled meanwhile.
    const std::optional<USHORT> operation = RunHostModal<USHORT>(
        NULLHANDLE, [&](std::function<void(USHORT)> ended) { return CurrentHost().startDrag(drag, std::move(ended)); });
    if (!operation || *operation == 0) return NULLHANDLE;
    if (DragInfoBlock* after = BlockOf(pdinfo)) after->info.usOperation = *operation;
    return HWND_DESKTOP;
}

namespace pm::input {

void DragGesture(HWND hwnd) {
    if (FindWindow(hwnd)) WinSendMsg(hwnd, WM_BEGINDRAG, MPVOID, MPVOID);
}

}  // namespace pm::input
