#pragma once

#include <QWidget>

#include <array>

class QPushButton;
class RulesStore;

// The getting-started banner: a short explanation, "Hide", and three numbered cards. A card
// whose step is done shows a check mark instead of its number.
class TipsBanner : public QWidget {
    Q_OBJECT
public:
    explicit TipsBanner(RulesStore &store, QWidget *parent = nullptr);

    QPushButton *hideButton() const { return m_hide; }
    // Pathwick is the default browser, a fallback is set, a rule exists.
    void setStepsDone(std::array<bool, 3> done);
    std::array<bool, 3> stepsDone() const { return m_done; }

private:
    QPushButton *m_hide;
    std::array<QWidget *, 3> m_cards{};
    std::array<bool, 3> m_done{};
};

// One numbered card of the banner; the texts are shown as given.
QWidget *tipCard(const QString &number, const QString &title, const QString &detail,
                 QWidget *parent);
