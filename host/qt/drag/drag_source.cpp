// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/drag/drag_source.h"

#include <QBitmap>
#include <QDrag>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <vector>

#include "host/qt/drag/drag_selection.h"
#include "host/qt/dialogs/modal_scope.h"
#include "host/qt/peers/peer.h"

namespace {

// A drop target may ask for the dragged data only after the drop (GTK 3 does),
// so a drag's QDrag, which serves the data, outlives exec(). The platform
// deletes it once the target says it has finished (XdndFinished) or when the
// drag is cancelled; these bounds end it otherwise: a target that never
// finishes, a drop where no target was, and the end of the application.
constexpr int kServeMilliseconds = 60 * 1000;
constexpr int kServeAtEndMilliseconds = 3 * 1000;

// Drags that may still serve a drop; each entry turns null when its drag goes.
std::vector<QPointer<QDrag>>& ServedDrags() {
    static std::vector<QPointer<QDrag>> drags;
    return drags;
}

void ForgetEndedDrags() {
    std::erase_if(ServedDrags(), [](const QPointer<QDrag>& drag) { return drag.isNull(); });
}

// Dragged files show at the size the desktop gives dragged icons, scaled
// with the screen like everything else.
constexpr int kDragIconSize = 32;

// The drag image at the drag-icon size in the screen's own pixels, with its
// hot spot, and the shape of its opaque part.
struct DragIcon {
    QPixmap pixmap;
    QPoint hotSpot;
    QRegion shape;
};

std::optional<DragIcon> MakeDragIcon(const pm::Image& image, qreal ratio) {
    QImage source;
    if (!source.loadFromData(image.png.data(), static_cast<int>(image.png.size())) || source.isNull())
        return std::nullopt;
    source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSize logical(kDragIconSize, kDragIconSize);
    const QSize device = (QSizeF(logical) * ratio).toSize();
    // Whole multiples keep the drawing's crisp edges; anything else is smoothed.
    const bool whole = device.width() % source.width() == 0 && device.height() % source.height() == 0;
    QImage drawn =
        source.scaled(device, Qt::IgnoreAspectRatio, whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    drawn.setDevicePixelRatio(ratio);

    DragIcon icon;
    icon.pixmap = QPixmap::fromImage(drawn);
    // The pointer's hot spot counts from the bottom left corner.
    icon.hotSpot = QPoint(static_cast<int>(image.xHotspot * kDragIconSize / source.width()),
                          static_cast<int>((source.height() - 1 - image.yHotspot) * kDragIconSize / source.height()));
    const QImage alpha = source.scaled(logical, Qt::IgnoreAspectRatio, Qt::FastTransformation).createAlphaMask();
    icon.shape = QRegion(QBitmap::fromImage(alpha));
    return icon;
}

// Without a compositing manager the toolkit shows the drag image in a window
// shaped by the image's mask, on the theme's ground colour, but the shape it
// sets does not survive the window being shown: that ground would be seen
// all round the image (a dark square under a dark theme). Shapes the drag's
// image window once its loop runs.
void ShapeDragImageWindow(const QRegion& shape) {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->inherits("QShapedPixmapWindow") && window->isVisible()) window->setMask(shape);
}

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
    for (const pm::DragFile& file : drag.files) urls.append(QUrl::fromLocalFile(QFile::decodeName(file.path.c_str())));
    mime->setUrls(urls);
    AnswerDragRequestsWith(mime);

    // Owned by the application, not by the source window, which may close
    // before the target has asked.
    auto* qdrag = new QDrag(QCoreApplication::instance());
    qdrag->setMimeData(mime);
    const qreal ratio = source->window()->windowHandle() ? source->window()->windowHandle()->devicePixelRatio()
                                                         : source->devicePixelRatioF();
    if (const std::optional<DragIcon> icon = drag.image ? MakeDragIcon(*drag.image, ratio) : std::nullopt) {
        qdrag->setPixmap(icon->pixmap);
        qdrag->setHotSpot(icon->hotSpot);
        QTimer::singleShot(0, qdrag, [shape = icon->shape] { ShapeDragImageWindow(shape); });
    }
    ForgetEndedDrags();
    ServedDrags().emplace_back(qdrag);
    QTimer::singleShot(kServeMilliseconds, qdrag, &QObject::deleteLater);

    const QPointer<QDrag> running(qdrag);
    Qt::DropAction done = Qt::IgnoreAction;
    {
        HostModalScope modal;
        done = qdrag->exec(actions, actions & Qt::CopyAction ? Qt::CopyAction : Qt::IgnoreAction);
    }
    // Nothing to serve without a drop (the platform takes a cancelled drag
    // down itself).
    if (done == Qt::IgnoreAction && running) running->deleteLater();
    ended(OperationOf(done));
    return std::make_unique<FinishedPart>();
}

bool IsOwnFileDrag(const QMimeData* data) {
    return data && std::any_of(ServedDrags().begin(), ServedDrags().end(),
                               [data](const QPointer<QDrag>& drag) { return drag && drag->mimeData() == data; });
}

void FinishFileDrags() {
    ForgetEndedDrags();
    if (ServedDrags().empty()) return;
    QEventLoop loop;
    QTimer::singleShot(kServeAtEndMilliseconds, &loop, &QEventLoop::quit);
    const auto quitWhenNoneServed = [&loop] {
        ForgetEndedDrags();
        if (ServedDrags().empty()) loop.quit();
    };
    for (const QPointer<QDrag>& drag : ServedDrags())
        QObject::connect(drag.data(), &QObject::destroyed, &loop, quitWhenNoneServed, Qt::QueuedConnection);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    for (const QPointer<QDrag>& drag : ServedDrags()) delete drag.data();
    ServedDrags().clear();
}
