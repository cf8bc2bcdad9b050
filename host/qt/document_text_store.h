// The multi-line edit's text as the layer sees it, kept in the edit's own
// document: the user's typing and the program's messages meet in one place.
#pragma once

#include <QMetaObject>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

#include "pm/host.h"

class QPlainTextEdit;

class DocumentTextStore final : public pm::TextStore {
public:
    explicit DocumentTextStore(QPlainTextEdit& edit);
    ~DocumentTextStore() override;
    DocumentTextStore(const DocumentTextStore&) = delete;
    DocumentTextStore& operator=(const DocumentTextStore&) = delete;

    std::string text() const override;
    std::size_t size() const override;
    void replace(std::size_t from, std::size_t to, std::string_view utf8) override;
    std::size_t anchor() const override;
    std::size_t cursor() const override;
    void select(std::size_t anchor, std::size_t cursor) override;

    // The bytes of the current selection (what typing would replace).
    std::size_t selectedSize() const;

private:
    // The document's raw text, read again only after the document changed:
    // a capture asks for it several times and it can be 64000 characters.
    const QString& raw() const;

    QPlainTextEdit& edit_;
    mutable QString raw_;
    mutable bool rawValid_ = false;
    QMetaObject::Connection documentChanged_;
};
