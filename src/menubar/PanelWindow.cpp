#include "menubar/PanelWindow.h"

#include "menubar/PanelPlacement.h"

#include "ui/Style.h"

#include <QGuiApplication>
#include <QPainter>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

QSize fittingSize(const QWidget &widget)
{
    const int width = std::clamp(widget.sizeHint().width(), widget.minimumWidth(), widget.maximumWidth());
    const int height = widget.hasHeightForWidth() ? widget.heightForWidth(width)
                                                  : widget.sizeHint().height();
    return {width, std::clamp(height, widget.minimumHeight(), widget.maximumHeight())};
}

namespace {

// Drawn over the content, and transparent to the pointer.
class Outline : public QWidget {
public:
    explicit Outline(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(Style::color(Style::Tone::separator, palette()));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

PanelWindow::PanelWindow(bool placedByCompositor)
    : QWidget(nullptr, (placedByCompositor ? Qt::Window : Qt::Popup) | Qt::FramelessWindowHint),
      m_placedByCompositor(placedByCompositor)
{
    setObjectName(QStringLiteral("panel"));
    // Qt may replay the press that closed a popup to the window under the pointer; when that is
    // the tray icon, the panel would open again at once.
    setAttribute(Qt::WA_NoMouseReplay);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    m_outline = new Outline(this);
}

void PanelWindow::setPassesClicksThrough(bool passes)
{
    if (m_placedByCompositor)
        return;
    m_passesClicks = passes;
    // Placed where it is put and never decorated, as a popup is, but grabbing nothing.
    setWindowFlags(passes ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                | Qt::X11BypassWindowManagerHint
                          : Qt::Popup | Qt::FramelessWindowHint);
}

void PanelWindow::setContent(QWidget *content)
{
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = content;
    content->setParent(this);
    content->show();
    m_outline->raise();
}

void PanelWindow::showFor(const std::optional<QRectF> &anchor)
{
    m_anchor = anchor;
    refit();
    show();
    raise();
    if (m_placedByCompositor || m_passesClicks)
        activateWindow();
}

void PanelWindow::refit()
{
    if (!m_content)
        return;
    const QSize content = fittingSize(*m_content);
    const QSize size = panelSize(content);
    if (m_placedByCompositor) {
        // A window of fixed size is one that tiling compositors float instead of tiling.
        setFixedSize(size);
    } else {
        const QScreen *screen = m_anchor ? QGuiApplication::screenAt(m_anchor->center().toPoint()) : nullptr;
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(), size);
        setGeometry(placePanel(m_anchor, size, available));
    }
    // Content smaller than the minimum sits in the middle of the window.
    m_content->setGeometry(QRect(QPoint((size.width() - content.width()) / 2,
                                        (size.height() - content.height()) / 2),
                                 content));
    m_outline->setGeometry(rect());
}

void PanelWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Where no click outside can be seen, the focus going elsewhere is the click outside.
    if ((m_placedByCompositor || m_passesClicks) && event->type() == QEvent::ActivationChange && isVisible()
        && !isActiveWindow())
        hide();
}

void PanelWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
