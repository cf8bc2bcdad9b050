// SPDX-License-Identifier: GPL-3.0-or-later
// The program's resource module as the window system reads it: every id,
// text, style, position and size the user interface is built from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/ids.h"
#include "res/resources.h"

namespace {

using pm::kNoColor;

// Returns a pointer into the resource module itself, or null for an unknown id. ExpectItems()
// tests for null before it reads the template.
const pm::DlgTemplate* Dialog(USHORT id)
{
    for (const pm::DlgTemplate& t : kPrvnResources.dialogs)
        if (t.id == id)
            return &t;
    return nullptr;
}

// The expected tables fill this struct by position, so the field order is the column order of
// every table below. Texts are held as std::string so that == compares characters, not the
// addresses of two literals.
struct ItemRow {
    std::string windowClass;
    USHORT id;
    std::string text;
    ULONG style;
    SHORT x, y, cx, cy;
    ULONG frameFlags;
    LONG foreground;
    LONG background;
    std::string font;
};

std::vector<ItemRow> RowsOf(const pm::DlgTemplate& t)
{
    std::vector<ItemRow> rows;
    // An item without a font has a null pointer here, which must not reach the std::string
    // constructor; it becomes "" and matches the empty last column of the tables.
    for (const pm::DlgItem& item : t.items)
        rows.push_back({item.windowClass, item.id, item.text, item.style, item.x, item.y, item.cx, item.cy,
                        item.frameFlags, item.foreground, item.background, item.font ? item.font : ""});
    return rows;
}

// Compares row by row at equal index, so the order of the items is checked as well as their
// values. In a Presentation Manager dialog that order also decides which control lies on top and
// where the Tab key goes next.
void ExpectItems(USHORT idDialog, const std::vector<ItemRow>& expected)
{
    const pm::DlgTemplate* t = Dialog(idDialog);
    ASSERT_NE(t, nullptr) << "template " << idDialog;
    EXPECT_EQ(t->codepage, 437);
    std::vector<ItemRow> actual = RowsOf(*t);
    // Has to stop the function on a mismatch: the loop below runs to expected.size() and indexes
    // `actual` with the same number.
    ASSERT_EQ(actual.size(), expected.size()) << "template " << idDialog;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("template " + std::to_string(idDialog) + " item " + std::to_string(i));
        const ItemRow& a = actual[i];
        const ItemRow& e = expected[i];
        EXPECT_EQ(a.windowClass, e.windowClass);
        EXPECT_EQ(a.id, e.id);
        EXPECT_EQ(a.text, e.text);
        // The failure message repeats the actual style in hexadecimal, the form in which the
        // tables write it.
        EXPECT_EQ(a.style, e.style) << std::hex << a.style;
        EXPECT_EQ(a.x, e.x);
        EXPECT_EQ(a.y, e.y);
        EXPECT_EQ(a.cx, e.cx);
        EXPECT_EQ(a.cy, e.cy);
        EXPECT_EQ(a.frameFlags, e.frameFlags) << std::hex << a.frameFlags;
        EXPECT_EQ(a.foreground, e.foreground);
        EXPECT_EQ(a.background, e.background);
        EXPECT_EQ(a.font, e.font);
    }
}

TEST(Resources, MainDialogTemplate)
{
    // In each table the first row is the dialog itself, with the id of its template, and its
    // controls follow. The control here starts in the same corner as the dialog and is one unit
    // taller, 132 against 131.
    ExpectItems(256, {
                         {"#1", 256, "Parvane ver. 1.01", 0x94000000, 0, 0, 342, 131, 0x1000, kNoColor, kNoColor, ""},
                         {"#10", 1000, "", 0x8202000C, 0, 0, 342, 132, 0, kNoColor, 0xFFFFFF, ""},
                     });
}

TEST(Resources, AboutDialogTemplate)
{
    // Presentation Manager counts y upwards from the bottom edge. The heading at y 167 with height
    // 16 ends at 183, just under the dialog's top at 187, while the button at y 3 sits at the
    // bottom.
    ExpectItems(
        257, {
                 {"#1", 257, "About Parvane", 0x14000080, 0, 0, 225, 187, 0x5100, kNoColor, 0x00FFFF, ""},
                 {"#5", 1000, "Parvane", 0x8A000501, 3, 167, 220, 16, 0, 0x000000, kNoColor, "24.Times New Roman Bold"},
                 {"#5", 1002, "ver. 1.01", 0x8A000501, 3, 161, 220, 7, 0, kNoColor, kNoColor, "12.Courier Bold"},
                 {"#3", 1003, "~OK", 0x8A020000, 147, 3, 40, 14, 0, kNoColor, kNoColor, ""},
                 {"#3", 1014, "#1", 0x8A000040, 66, 77, 96, 72, 0, kNoColor, kNoColor, ""},
             });
}

TEST(Resources, AutoPromptDialogTemplate)
{
    // The rows are in template order, not in id order. The last item, 1006, spans 9 to 180 across
    // and 7 to 84 upwards and so encloses all the controls listed before it, which lie within 21
    // to 168 and 12 to 75.
    ExpectItems(258,
                {
                    {"#1", 258, "Auto-Prompt", 0x14000080, 0, 0, 188, 88, 0x5103, kNoColor, 0xCFCFCF, ""},
                    {"#6", 1002, "", 0x8A02000C, 21, 53, 147, 12, 0, kNoColor, kNoColor, ""},
                    {"#3", 1001, "Append to ~File", 0x8A020000, 96, 33, 72, 15, 0, kNoColor, 0xCFCFCF, ""},
                    {"#3", 1000, "Send to ~Printer", 0x8A020000, 21, 33, 72, 15, 0, kNoColor, 0xCFCFCF, ""},
                    {"#3", 1003, "Add spaces at end of text", 0x8A020002, 30, 22, 123, 10, 0, kNoColor, 0xCFCFCF, ""},
                    {"#5", 1005, "Enter file name ...", 0x8A000501, 21, 68, 147, 7, 0, kNoColor, kNoColor, ""},
                    {"#3", 1004, "Check to see if file exists", 0x8A020002, 30, 12, 123, 10, 0, kNoColor, kNoColor, ""},
                    {"#5", 1006, "", 0x8A000002, 9, 7, 171, 77, 0, kNoColor, kNoColor, ""},
                });

    // Index 1 is the entry field 1002 in the table above; moving it in the template means changing
    // this index and the one in the loop below.
    const pm::DlgItem& fileName = Dialog(258)->items[1];
    ASSERT_NE(fileName.ctlData, nullptr);
    // ctlData is an untyped pointer, so this cast is right only for an entry field.
    const auto* data = static_cast<const ENTRYFDATA*>(fileName.ctlData);
    EXPECT_EQ(data->cchEditLimit, 260);
    // Equal ends make an empty selection, so the field starts with nothing marked.
    EXPECT_EQ(data->ichMinSel, 0);
    EXPECT_EQ(data->ichMaxSel, 0);
    // Every item of every template except that entry field must come without control data.
    for (const pm::DlgTemplate& t : kPrvnResources.dialogs)
        for (std::size_t i = 0; i < t.items.size(); ++i)
            if (t.id != 258 || i != 1) {
                EXPECT_EQ(t.items[i].ctlData, nullptr) << "template " << t.id << " item " << i;
            }
}

// One entry of the menu bar. An empty pullDown stands for an entry without a submenu, as "~About"
// and "~Help" are.
struct MenuRow {
    std::string text;
    USHORT id;
    USHORT style;
    std::vector<std::pair<std::string, USHORT>> pullDown;
};

TEST(Resources, MenuOfTheMainFrame)
{
    ASSERT_EQ(kPrvnResources.menus.size(), 1u);
    const pm::MenuTemplate& menu = kPrvnResources.menus[0];
    EXPECT_EQ(menu.id, 256);
    EXPECT_EQ(menu.codepage, 437);

    // Rows are in the order shown on screen. The ids do not rise with it: in the first pull-down
    // 263 follows 258.
    const std::vector<MenuRow> expected = {
        {"~Options",
         256,
         0x0011,
         {{"~Print", 257},
          {"~Save to file", 258},
          {"~Copy PRVN to Clipboard", 263},
          {"Co~py Clipboard to PRVN", 267},
          {"C~lear PRVN", 268},
          {"Cl~ear Clipboard & PRVN", 269}}},
        {"~Settings",
         259,
         0x0011,
         {{"~Read Only", 261},
          {"~WordWrap", 262},
          {"~Append Mode", 264},
          {"Ad~d Spaces to Append Mode", 271},
          {"Auto ~Prompt Mode", 265},
          {"~Minimize on Startup", 270}}},
        {"~About", 260, 0x0011, {}},
        {"~Help", 266, 0x0011, {}},
    };
    ASSERT_EQ(menu.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const pm::MenuItemTemplate& bar = menu.items[i];
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(bar.text, expected[i].text);
        EXPECT_EQ(bar.id, expected[i].id);
        EXPECT_EQ(bar.style, expected[i].style);
        EXPECT_EQ(bar.attr, 0);
        // The submenu is a pointer with a separate count, so the count must be right before the
        // inner loop reads through it. For "~About" it is 0 and the pointer is never used.
        ASSERT_EQ(bar.submenuCount, expected[i].pullDown.size());
        for (std::size_t j = 0; j < bar.submenuCount; ++j) {
            EXPECT_EQ(bar.submenu[j].text, expected[i].pullDown[j].first);
            EXPECT_EQ(bar.submenu[j].id, expected[i].pullDown[j].second);
            EXPECT_EQ(bar.submenu[j].style, MIS_TEXT);
            EXPECT_EQ(bar.submenu[j].attr, 0);
            EXPECT_EQ(bar.submenu[j].submenuCount, 0u);
            // Compares two booleans: "~Read Only" under "~Settings" must be checkable, and
            // "~Print" under "~Options" must not be.
            EXPECT_EQ(bar.submenu[j].checkable, bar.id == IDM_SETTINGS) << "the six switches are checkable";
        }
        EXPECT_FALSE(bar.checkable);
    }
}

TEST(Resources, PointersBitmapAndNoAcceleratorsOrStrings)
{
    struct PointerRow {
        USHORT id;
        LONG xHotspot, yHotspot;
    };
    // Each row is id, x and y of the hotspot. Pointer 2 is the one whose hotspot is not in the
    // corner.
    const std::vector<PointerRow> expected = {{1, 0, 0}, {2, 16, 16}, {256, 0, 0}, {257, 0, 0}, {258, 0, 0}};
    ASSERT_EQ(kPrvnResources.pointers.size(), expected.size());
    const pm::PointerResource& icon = kPrvnResources.pointers[0];
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const pm::PointerResource& p = kPrvnResources.pointers[i];
        EXPECT_EQ(p.id, expected[i].id);
        EXPECT_EQ(p.xHotspot, expected[i].xHotspot) << p.id;
        EXPECT_EQ(p.yHotspot, expected[i].yHotspot) << p.id;
        // Guards the next check, which reads bytes 1 to 3. A PNG file opens with an eight-byte
        // signature whose first byte is not a letter and whose next three spell "PNG".
        ASSERT_GT(p.png.size(), 8u) << p.id;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.png.data()) + 1, 3), "PNG") << p.id;
        if (p.id != IDP_DRAG) {
            // Compares addresses, not pixels: a second copy of the same picture would fail here.
            EXPECT_EQ(p.png.data(), icon.png.data()) << "pointer " << p.id << " shares the program icon";
        }
    }
    EXPECT_NE(kPrvnResources.pointers[1].png.data(), icon.png.data());

    ASSERT_EQ(kPrvnResources.bitmaps.size(), 1u);
    EXPECT_EQ(kPrvnResources.bitmaps[0].id, IDB_PICTURE);
    ASSERT_GT(kPrvnResources.bitmaps[0].png.size(), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kPrvnResources.bitmaps[0].png.data()) + 1, 3), "PNG");
    ASSERT_NE(kPrvnResources.bitmaps[0].description, nullptr);
    EXPECT_STREQ(kPrvnResources.bitmaps[0].description, "Parvane butterfly") << "what a screen reader says";

    EXPECT_TRUE(kPrvnResources.accelTables.empty());
}

TEST(Resources, HelpTableLeadsTheMainWindowToPanel2050)
{
    ASSERT_EQ(kPrvnResources.helpTables.size(), 1u);
    const pm::HelpTableResource& table = kPrvnResources.helpTables[0];
    EXPECT_EQ(table.id, 1);
    ASSERT_EQ(table.entries.size(), 3u);
    // Columns are window id, subtable id and help panel. Each window has a subtable of the same
    // number, and only the main window names a panel.
    const USHORT expected[3][3] = {{256, 256, 2050}, {257, 257, 0}, {258, 258, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(table.entries[i].idAppWindow, expected[i][0]);
        EXPECT_EQ(table.entries[i].idSubtable, expected[i][1]);
        EXPECT_EQ(table.entries[i].idExtPanel, expected[i][2]);
    }

    ASSERT_EQ(kPrvnResources.helpSubtables.size(), 3u);
    EXPECT_EQ(kPrvnResources.helpSubtables[0].id, 256);
    ASSERT_EQ(kPrvnResources.helpSubtables[0].entries.size(), 1u);
    // The "~Help" entry of the menu bar has id 266, so help on that item and help on the window
    // both lead to panel 2050.
    EXPECT_EQ(kPrvnResources.helpSubtables[0].entries[0].idItem, 266);
    EXPECT_EQ(kPrvnResources.helpSubtables[0].entries[0].idPanel, 2050);
    EXPECT_EQ(kPrvnResources.helpSubtables[1].id, 257);
    // The subtables of the two other dialogs must exist even though they list no items.
    EXPECT_TRUE(kPrvnResources.helpSubtables[1].entries.empty());
    EXPECT_EQ(kPrvnResources.helpSubtables[2].id, 258);
    EXPECT_TRUE(kPrvnResources.helpSubtables[2].entries.empty());
}

}  // namespace
