// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt side of the layer's modal services: a QMessageBox and a QFileDialog,
// shown application-modal without a loop of their own. The layer runs the
// modal loop; each reports its answer once, when the user finished.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pm/host.h"

std::unique_ptr<pm::ModalPart> ShowMessageBox(const pm::MessageBoxSpec& box, std::function<void(ULONG)> answered);
std::unique_ptr<pm::ModalPart> ShowFileDialog(const pm::FileDialogSpec& dialog,
                                              std::function<void(std::optional<std::string>)> chosen);
