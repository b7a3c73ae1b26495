#pragma once

#include "routing/LinkChooser.h"

#include <QList>
#include <QObject>

#include <optional>

class DisplayServer;
class InterceptDebugStore;
class RulesEngine;
class RulesStore;
struct Rule;

// The links waiting for the user to choose a browser, first the one on show, and what becomes
// of each: a pick opens it (and may add a rule for its host), a dismissal leaves it for the panel
// until the next link arrives. Also the user's two ways of asking for a link whatever the
// rules say: the one-link switch and Shift held as the link arrives.
class ChooserQueue : public QObject, public LinkChooser {
    Q_OBJECT
public:
    struct Pick {
        QString bundleID;
        // One of the browser's profiles; empty for its default one.
        QString profile;
        bool privateWindow = false;
        // Adds a Domain rule for the link's host to the end of the list.
        bool remember = false;
        // With `remember`: the rule is for the link's site and its subdomains (`*.site`), not
        // for its host alone.
        bool rememberSubdomains = false;
        // With `remember`: the rule applies only to links from the link's source application.
        bool onlyFromSource = false;
        // The focus token for the browser, made for the chooser's window.
        QString activationToken;
    };

    ChooserQueue(RulesStore &store, RulesEngine &engine, InterceptDebugStore &debugStore,
                 DisplayServer &display, QObject *parent = nullptr);

    bool askRequested() override;
    void choose(const ChoiceRequest &request) override;

    // Where the user's arrangement of the chooser is kept.
    const RulesStore &store() const { return m_store; }

    bool askForNextLink() const { return m_askForNextLink; }
    void setAskForNextLink(bool ask);

    // The link on show, if any.
    const ChoiceRequest *current() const { return m_waiting.isEmpty() ? nullptr : &m_waiting.first(); }
    // Where the current link stands among those that have come since the chooser appeared:
    // "1 of 3".
    int position() const { return m_done + 1; }
    int total() const { return m_done + int(m_waiting.size()); }

    // Opens the current link as `pick` says and moves on to the next.
    void pick(const Pick &pick);
    // Closes the current link without opening it and moves on.
    void dismiss();
    // For quitting: every link still waiting for a pick is logged by name as not opened, and
    // the queue is emptied.
    void abandon();

    // The link last closed without a pick, until the next link arrives.
    const std::optional<ChoiceRequest> &leftOver() const { return m_leftOver; }
    // Opens the left-over link in the fallback browser; nothing without one.
    void openLeftOverInFallback();

Q_SIGNALS:
    void currentChanged();
    void askForNextLinkChanged();
    void leftOverChanged();

private:
    void advance();
    void setLeftOver(std::optional<ChoiceRequest> request);

    RulesStore &m_store;
    RulesEngine &m_engine;
    DisplayServer &m_display;
    QList<ChoiceRequest> m_waiting;
    int m_done = 0;
    bool m_askForNextLink = false;
    std::optional<ChoiceRequest> m_leftOver;
};

// The rule that "Remember for <host>" adds: kind Domain, the link's host as pattern and name (or
// with `rememberSubdomains`, `*.` and its site, named by the site), the chosen browser and profile
// (a private window is for this link only), and the link's first source application when
// `onlyFromSource`. None for a link without a host.
std::optional<Rule> rememberedRule(const ChoiceRequest &request, const ChooserQueue::Pick &pick);
// The site a host belongs to, as "this site and its subdomains" offers it: the host without a
// leading "www." label (www.youtube.com is youtube.com's), otherwise the host itself, since which
// of a host's higher labels name a site (example.co.uk, user.github.io) no simple rule tells.
QString siteOfHost(const QString &host);
