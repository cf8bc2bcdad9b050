// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/menu_peer.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "host/qt/peers/mnemonic.h"
#include "host/qt/peers/switch_item_accessible.h"

namespace {

void ShowAttr(QAction* action, USHORT attr, bool switchItem) {
    action->setEnabled(!(attr & MIA_DISABLED));
    const bool checked = (attr & MIA_CHECKED) != 0;
    // Only a switch or a checked item is checkable, so choosing a plain item shows no box.
    if (checked || switchItem) action->setCheckable(true);
    action->setChecked(checked);
    if (!checked && !switchItem) action->setCheckable(false);
}

// F1 on the highlighted item of the bar or of an open pull-down.
class HelpKeyFilter final : public QObject {
public:
    HelpKeyFilter(MenuPeer& peer, QObject* parent) : QObject(parent), peer_(peer) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
        const USHORT id = HighlightedId(watched);
        if (id == 0) return false;
        // The menus close first, as the help window takes over.
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(peer_.bar(), &leave);  // the bar's keyboard mode ends
        const HWND menu = peer_.hwnd();
        peer_.later([menu, id](InputSink& sink) { sink.helpKey(menu, id); });
        return true;
    }

private:
    USHORT HighlightedId(QObject* watched) const {
        if (auto* menu = qobject_cast<QMenu*>(watched))
            return peer_.idOf(menu->activeAction() ? menu->activeAction() : menu->menuAction());
        if (auto* bar = qobject_cast<QMenuBar*>(watched)) return peer_.idOf(bar->activeAction());
        return 0;
    }

    MenuPeer& peer_;
};

// The letter an item's text marks with '&', lower-cased; none for no mark.
QChar MarkedLetter(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return text[i + 1].toLower();
        ++i;  // "&&" is a literal '&'
    }
    return {};
}

// A letter that marks more than one item of a pull-down chooses the first of
// them, as the window system's menus do; Qt would only move the highlight on.
class SharedLetterFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier) || key->text().size() != 1) return false;
        const QChar letter = key->text().front().toLower();
        QAction* first = nullptr;
        int marked = 0;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible() || !action->isEnabled()) continue;
            if (MarkedLetter(action->text()) != letter) continue;
            if (!first) first = action;
            ++marked;
        }
        if (marked < 2) return false;
        menu->setActiveAction(first);
        QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &choose);
        return true;
    }
};

}  // namespace

MenuPeer::MenuPeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input)
    : QtPeer(peerSpec.hwnd, new QMenuBar(parent), input), helpKeys_(new HelpKeyFilter(*this, widget())) {
    // The bar stays in its window even where the desktop offers a global menu.
    bar()->setNativeMenuBar(false);
    bar()->installEventFilter(helpKeys_);
    for (const pm::MenuItem& item : peerSpec.menu) addBarItem(item);
}

QMenuBar* MenuPeer::bar() const {
    return static_cast<QMenuBar*>(widget());
}

QAction* MenuPeer::action(USHORT id) const {
    const auto found = items_.find(id);
    return found == items_.end() ? nullptr : found->second.action;
}

USHORT MenuPeer::idOf(const QAction* action) const {
    if (!action) return 0;
    for (const auto& [id, item] : items_)
        if (item.action == action) return id;
    return 0;
}

void MenuPeer::setItemAttr(USHORT id, USHORT attr) {
    const auto found = items_.find(id);
    if (found == items_.end()) return;
    found->second.attr = attr;
    ShowAttr(found->second.action, attr, found->second.checkable);
}

void MenuPeer::addBarItem(const pm::MenuItem& item) {
    if (item.style & MIS_SEPARATOR) {
        bar()->addSeparator();
        return;
    }
    if ((item.style & MIS_SUBMENU) && !item.submenu.empty()) {
        watch(bar()->addMenu(MnemonicText(item.text)), item);
        return;
    }
    QAction* action = bar()->addAction(MnemonicText(item.text));
    if (!(item.style & MIS_SUBMENU)) {
        addChoice(action, item);
        return;
    }
    // An empty pull-down: selecting it, by mouse or by its letter, is its opening.
    keep(action, item);
    QObject::connect(action, &QAction::triggered, action, [this, id = item.id] { reportOpened(id); });
}

void MenuPeer::fill(QMenu* menu, const std::vector<pm::MenuItem>& items) {
    for (const pm::MenuItem& item : items) {
        if (item.style & MIS_SEPARATOR)
            menu->addSeparator();
        else if (item.style & MIS_SUBMENU)
            watch(menu->addMenu(MnemonicText(item.text)), item);
        else
            addChoice(menu->addAction(MnemonicText(item.text)), item);
    }
}

void MenuPeer::watch(QMenu* pullDown, const pm::MenuItem& item) {
    keep(pullDown->menuAction(), item);
    QObject::connect(pullDown, &QMenu::aboutToShow, pullDown, [this, id = item.id] { reportOpened(id); });
    pullDown->installEventFilter(helpKeys_);
    pullDown->installEventFilter(new SharedLetterFilter(pullDown));
    fill(pullDown, item.submenu);
}

void MenuPeer::addChoice(QAction* action, const pm::MenuItem& item) {
    keep(action, item);
    QObject::connect(action, &QAction::triggered, action, [this, action, id = item.id] {
        // Choosing toggled a checkable action; it shows the layer's attributes again.
        ShowAttr(action, items_[id].attr, items_[id].checkable);
        reportChosen(id);
    });
}

void MenuPeer::keep(QAction* action, const pm::MenuItem& item) {
    if (item.checkable) AnnounceAsSwitch(*action);
    items_[item.id] = Item{action, item.attr, item.checkable};
    ShowAttr(action, item.attr, item.checkable);
}

void MenuPeer::reportOpened(USHORT id) const {
    const HWND menu = hwnd();
    later([menu, id](InputSink& sink) { sink.menuOpened(menu, id); });
}

void MenuPeer::reportChosen(USHORT id) const {
    const HWND menu = hwnd();
    later([menu, id](InputSink& sink) { sink.menuItemChosen(menu, id); });
}
