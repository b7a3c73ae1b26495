#pragma once

#include <QAbstractButton>

// A bezel-less button the width of the panel: a 16-point symbol, the title, empty space. The
// whole rectangle, padding included, takes the click.
class MenuButton : public QAbstractButton {
    Q_OBJECT
public:
    MenuButton(const QString &title, const QIcon &icon, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Return and Enter press it, as Space does.
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovered = false;
};
