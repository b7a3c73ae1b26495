#pragma once

#include "routing/Rule.h"
#include "support/PrivateBus.h"
#include "support/RunProgram.h"
#include "support/XdgFixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <csignal>
#include <memory>

// The two programs that take links on the command line and must behave alike: pathwick itself
// and the small sender that the desktop entry runs with links.
enum class LinkCommand { pathwick, sender };

// A desktop session of its own for end-to-end tests: a private XDG tree with Pathwick installed
// into a private prefix and chosen as the handler of web links, fake browsers that record what
// they receive, and a private session bus that starts Pathwick on demand, as a login session's
// bus does.
class DesktopSession {
public:
    // Installs the program from the build tree, or uses the one installed under `installedPrefix`
    // (an unpacked package's usr/, say), whose bus service the session cannot start by itself:
    // it names the program by its final path.
    explicit DesktopSession(const QString &installedPrefix = QString());
    ~DesktopSession();

    XdgFixture &xdg() { return m_xdg; }
    QString prefix() const;
    QString pathwick() const;
    // The desktop entry's sender of links, installed beside the program.
    QString sender() const;
    QString program(LinkCommand which) const { return which == LinkCommand::pathwick ? pathwick() : sender(); }
    QProcessEnvironment environment() const { return m_env; }
    void setEnvironment(const QString &name, const QString &value) { m_env.insert(name, value); }
    // Also gives the variable to the programs the bus starts, as a desktop does at login.
    void setActivationEnvironment(const QString &name, const QString &value);

    // Writes Pathwick's settings file, as a previous run of Pathwick would have left it.
    void writeSettings(const QList<Rule> &rules, const QString &fallback);

    using Result = ProgramResult;
    // Runs a program inside the session and waits for it.
    Result run(const QString &program, const QStringList &arguments, const QString &workingDirectory = {}) const;
    // Starts a program inside the session and leaves it running; it writes to busLog().
    std::unique_ptr<QProcess> start(const QString &program, const QStringList &arguments) const;

    // Waits until the fake browser `id` has been started `count` times; returns what it received.
    QList<QStringList> waitForBrowser(const QString &id, int count, int timeoutMs = 10000) const;
    // What the bus and the programs it started wrote so far (Pathwick's log when it has no
    // journal), for failure messages.
    QString busLog() const;
    // Lets the compositors' user (TestUser) reach the session bus and read the installed files, as
    // a desktop's compositor does.
    void openToCompositorUser() const;
    // Ends the session bus; whatever it started runs on without it.
    void stopBus() { m_bus->stop(); }
    // The process that owns Pathwick's bus name, or 0.
    qint64 servicePid() const;
    // Sends the running Pathwick `signal` and waits until it is gone, its final save done.
    // Returns false when it was still there after ten seconds; true also when none ran.
    bool stopService(int signal = SIGTERM) const;

private:
    XdgFixture m_xdg;
    QString m_prefix;
    QProcessEnvironment m_env;
    std::unique_ptr<PrivateBus> m_bus;
};

Rule makeRule(Rule::MatchType type, const QString &pattern, const QString &browser,
              std::optional<QString> source = std::nullopt);

// Arguments of sh that run `command` as a process of the application `desktopFile`, the way a
// GIO launcher marks the processes it starts. `command` holds no single quote.
QStringList asApplication(const QString &desktopFile, const QString &command);

// The first argument of each run of a fake browser: the link it was given.
QStringList firstArguments(const QList<QStringList> &runs);
