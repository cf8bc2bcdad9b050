#include "host/qt/drag_source.h"

#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>

#include "host/qt/host_modal.h"
#include "host/qt/peer.h"

namespace {

// The drag is over when RunFileDrag returns: nothing is left to take down.
class FinishedPart final : public pm::ModalPart {};

Qt::DropActions ActionsOf(USHORT supportedOps) {
    Qt::DropActions actions;
    if (supportedOps & DO_COPYABLE) actions |= Qt::CopyAction;
    if (supportedOps & DO_MOVEABLE) actions |= Qt::MoveAction;
    if (supportedOps & DO_LINKABLE) actions |= Qt::LinkAction;
    return actions;
}

USHORT OperationOf(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction: return DO_COPY;
    case Qt::MoveAction: return DO_MOVE;
    case Qt::LinkAction: return DO_LINK;
    default: return 0;
    }
}

}  // namespace

std::unique_ptr<pm::ModalPart> RunFileDrag(const pm::DragSpec& drag, std::function<void(USHORT)> ended) {
    QWidget* source = WidgetOf(drag.source);
    const Qt::DropActions actions = ActionsOf(drag.supportedOps);
    if (!source || !actions) return nullptr;
    // The gesture comes here through the queue. When the drag button (the
    // right one) is up already, a drag started now would hang on the pointer,
    // holding the keyboard, until the next click dropped it wherever that is.
    if (!(QGuiApplication::mouseButtons() & Qt::RightButton)) {
        ended(0);
        return std::make_unique<FinishedPart>();
    }

    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& file : drag.files) urls.append(QUrl::fromLocalFile(QFile::decodeName(file.c_str())));
    mime->setUrls(urls);

    QDrag qdrag(source);
    qdrag.setMimeData(mime);
    if (drag.image) {
        QPixmap pixmap;
        if (pixmap.loadFromData(drag.image->png.data(), static_cast<uint>(drag.image->png.size()))) {
            qdrag.setPixmap(pixmap);
            qdrag.setHotSpot(QPoint(drag.image->xHotspot, pixmap.height() - 1 - drag.image->yHotspot));
        }
    }
    Qt::DropAction done = Qt::IgnoreAction;
    {
        HostModalScope modal;
        done = qdrag.exec(actions, actions & Qt::CopyAction ? Qt::CopyAction : Qt::IgnoreAction);
    }
    ended(OperationOf(done));
    return std::make_unique<FinishedPart>();
}
