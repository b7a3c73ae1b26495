#pragma once

#include "ui/Symbols.h"

#include <QPushButton>

#include <optional>

// A push button filled with the accent colour, for the one action of a region that matters most.
// A symbol given to it is drawn before the text, in the text's colour.
class ProminentButton : public QPushButton {
    Q_OBJECT
public:
    explicit ProminentButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void setSymbol(std::optional<Symbol> symbol);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Symbol> m_symbol;
};
