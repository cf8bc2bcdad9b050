// SPDX-License-Identifier: GPL-3.0-or-later
// The entry field's text as the layer sees it, kept in the line edit itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pm/host.h"

class QLineEdit;

class LineTextStore final : public pm::TextStore {
public:
    explicit LineTextStore(QLineEdit& edit) : edit_(edit) {}

    const std::string& text() const override;
    std::size_t size() const override;
    void replace(std::size_t from, std::size_t to, std::string_view utf8) override;
    std::size_t anchor() const override;
    std::size_t cursor() const override;
    void select(std::size_t anchor, std::size_t cursor) override;

private:
    QLineEdit& edit_;
    mutable std::string text_;  // what text() last answered
};
