#include "pm/classes.h"

#include <array>

namespace pm {

namespace {

const std::array<WindowClass, 7> kClasses{{
    {WC_FRAME, FrameWindowProc, PrepareFrame},
    {WC_STATIC, StaticWindowProc, nullptr},
    {WC_BUTTON, ButtonWindowProc, PrepareButton},
    {WC_ENTRYFIELD, EntryFieldWindowProc, nullptr},
    {WC_MENU, MenuWindowProc, PrepareMenu},
    {WC_MLE, MleWindowProc, nullptr},
    {kHelpInstanceClass, HelpInstanceWindowProc, nullptr},
}};

}  // namespace

const WindowClass* FindClass(std::string_view name) {
    for (const WindowClass& c : kClasses)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace pm
