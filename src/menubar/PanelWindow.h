#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

// The frameless drop-down window. On X11 it is a popup: it closes when the user clicks anywhere
// outside it and takes no part in the application's activation. A Wayland client can neither
// place its windows nor see clicks outside them, so there it is a window of fixed size that the
// compositor places (sway floats it), which takes the focus and closes when it loses it. Escape
// closes it on both. A popup's grab keeps the click that closes it from its target; where the
// host can watch presses without a grab (X Input on X11), the panel passes clicks through
// instead: it takes the keyboard when shown and closes when it loses it, and the host closes it
// on a press elsewhere. A one-pixel outline in the separator colour shows its edge over light
// content.
class PanelWindow : public QWidget {
    Q_OBJECT
public:
    // `placedByCompositor`: the Wayland form.
    explicit PanelWindow(bool placedByCompositor);

    // Takes ownership of `content`, replacing (and deleting) the previous content.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Sizes the window to its content, places it for `anchor` (the icon's rectangle or the
    // pointer as an empty rectangle; none: centred on the screen) unless the compositor places
    // it, and shows it.
    void showFor(const std::optional<QRectF> &anchor);
    // Sizes and places the window again for the anchor it was last shown for.
    void refit();

    bool placedByCompositor() const { return m_placedByCompositor; }
    // Before the first showing; nothing changes where the compositor places the panel.
    void setPassesClicksThrough(bool passes);
    bool passesClicksThrough() const { return m_passesClicks; }
protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_placedByCompositor;
    QPointer<QWidget> m_content;
    std::optional<QRectF> m_anchor;
    QWidget *m_outline;
    bool m_passesClicks = false;
};

// The size a widget asks for at its preferred width, within its own limits.
QSize fittingSize(const QWidget &widget);
