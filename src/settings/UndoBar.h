#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;
class QUndoStack;
class RuleHistory;

// A short-lived note beside the list's buttons after each change of the rules: what was done and
// an "Undo" button. It goes by itself after a few seconds, on Undo, and on its close button;
// Ctrl+Z keeps working after it has gone.
class UndoBar : public QWidget {
    Q_OBJECT
public:
    explicit UndoBar(RuleHistory &history, QWidget *parent = nullptr);

    QLabel *message() const { return m_message; }
    QPushButton *undoButton() const { return m_undo; }
    // How long it stays; long enough to read it and reach the button.
    static constexpr int shownMilliseconds = 8000;

private:
    void showStep(const QString &text);

    QUndoStack *m_stack;
    QLabel *m_message;
    QPushButton *m_undo;
    QTimer *m_timer;
};
