#pragma once

#include <QApplication>
#include <QFont>

// The application's font at `points` for as long as this lives, then the font it had before:
// for the tests that run once per desktop font size.
class ScopedPointSize {
public:
    explicit ScopedPointSize(int points) : m_before(QApplication::font())
    {
        QFont font = m_before;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~ScopedPointSize() { QApplication::setFont(m_before); }
    ScopedPointSize(const ScopedPointSize &) = delete;
    ScopedPointSize &operator=(const ScopedPointSize &) = delete;

private:
    QFont m_before;
};
