/*
 * Builds a complete dark palette from fixed colours, so that pictures do not depend on the scheme
 * of the machine they are made on. Shared colours are set for all groups first, then the disabled
 * text is dimmed.
 */
#pragma once

#include <QColor>
#include <QPalette>

// A dark scheme like the desktops' own, for pictures of the windows in dark mode.
inline QPalette darkPalette()
{
    QPalette p;
    // The base is darker than the window, which sets lists and text fields off from their
    // surroundings.
    const QColor window(0x2B, 0x2B, 0x2E), base(0x1F, 0x1F, 0x22), text(0xEC, 0xEC, 0xEE);
    const QColor disabled(0x7A, 0x7A, 0x7E);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8E, 0x8E, 0x93));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3D));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    // From here to Shadow the bevel colours get steadily darker, as styles expect when they draw
    // raised and sunken edges.
    p.setColor(QPalette::Light, QColor(0x4A, 0x4A, 0x4E));
    p.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x44));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x33));
    p.setColor(QPalette::Dark, QColor(0x1A, 0x1A, 0x1C));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x0A, 0x6C, 0xD8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x40, 0x9C, 0xFF));
    // Has to come last: setColor() without a group writes the disabled group as well and would
    // undo this.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}
