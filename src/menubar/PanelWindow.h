#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

// The frameless drop-down window. As a popup it closes when the user clicks anywhere outside it
// and takes no part in the application's activation.
class PanelWindow : public QWidget {
    Q_OBJECT
public:
    PanelWindow();

    // Takes ownership of `content`, replacing (and deleting) the previous content.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Sizes the window to its content, places it for `anchor` (the icon's rectangle or the
    // pointer as an empty rectangle; none: centred on the screen) and shows it.
    void showFor(const std::optional<QRectF> &anchor);
    // Sizes and places the window again for the anchor it was last shown for.
    void refit();

private:
    QPointer<QWidget> m_content;
    std::optional<QRectF> m_anchor;
};

// The size a widget asks for at its preferred width, within its own limits.
QSize fittingSize(const QWidget &widget);
