// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/window_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "pm/mle_text.h"

namespace pm {

std::optional<std::string_view> TextToSet(const WNDPARAMS* params) {
    if (!params || !(params->fsStatus & WPM_TEXT)) return std::nullopt;
    return std::string_view(params->pszText ? params->pszText : "");
}

// The flags are answered independently, and a window with no text to give still answers TRUE. If
// WPM_TEXT comes with a null buffer, nothing is copied and cchText stays as it was.
BOOL AnswerWindowParams(WNDPARAMS* params, std::string_view text) {
    if (!params) return FALSE;
    if ((params->fsStatus & WPM_TEXT) && params->pszText) {
        std::size_t copied = 0;
        if (params->cchText > 0) {
            // On the way in cchText is the buffer's size including the terminator, hence the minus
            // one. With a size of 3 and the text "a€" (four bytes), two bytes would fit but the
            // second starts the €, so only "a" is copied.
            copied = Utf8Boundary(text, std::min<std::size_t>(text.size(), params->cchText - 1));
            std::memcpy(params->pszText, text.data(), copied);
            params->pszText[copied] = '\0';
        }
        params->cchText = static_cast<ULONG>(copied);
    }
    // This has to follow the copy, which still needs cchText as the buffer size. When both flags
    // are set, the full length replaces the copied count.
    if (params->fsStatus & WPM_CCHTEXT) params->cchText = static_cast<ULONG>(text.size());
    return TRUE;
}

}  // namespace pm

using namespace pm;

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    // A local copy, because WNDPARAMS takes a writable pointer. It lives until WinSendMsg returns,
    // so a procedure that wants the text later must copy it.
    std::string text = pszText ? pszText : "";
    WNDPARAMS params{WPM_TEXT, static_cast<ULONG>(text.size()), text.data()};
    return LONGFROMMR(WinSendMsg(hwnd, WM_SETWINDOWPARAMS, &params, MPVOID)) ? TRUE : FALSE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer) {
    if (!pchBuffer || cchBufferMax <= 0) return 0;
    // Terminated before the message goes out, so the caller has an empty string even when the
    // window answers FALSE.
    pchBuffer[0] = '\0';
    WNDPARAMS params{WPM_TEXT, static_cast<ULONG>(cchBufferMax), pchBuffer};
    if (!LONGFROMMR(WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, &params, MPVOID))) return 0;
    return static_cast<LONG>(params.cchText);
}

LONG WinQueryWindowTextLength(HWND hwnd) {
    WNDPARAMS params{WPM_CCHTEXT, 0, nullptr};
    if (!LONGFROMMR(WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, &params, MPVOID))) return 0;
    return static_cast<LONG>(params.cchText);
}
