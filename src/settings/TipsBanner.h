#pragma once

#include <QWidget>

class QPushButton;
class RulesStore;

// The getting-started banner: a short explanation, "Hide", and three numbered cards.
class TipsBanner : public QWidget {
    Q_OBJECT
public:
    explicit TipsBanner(RulesStore &store, QWidget *parent = nullptr);

    QPushButton *hideButton() const { return m_hide; }

private:
    QPushButton *m_hide;
};

// One numbered card of the banner; the texts are shown as given.
QWidget *tipCard(const QString &number, const QString &title, const QString &detail,
                 QWidget *parent);
