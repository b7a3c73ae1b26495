#pragma once

#include <QObject>
#include <QString>

// Whether the session has a tray that shows the program's icon, and when one comes. A tray icon
// made before its host exists finds none for the whole session (the toolkit looks once), so the
// icon waits for `hostReady`.
class TrayHosts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayHosts() override = default;

    // Begins looking; calling it again does nothing.
    virtual void start() = 0;

Q_SIGNALS:
    // A host that shows items is there (or the window system embeds icons itself): the icon may
    // be made now. Once.
    void hostReady();
    // Nothing shows the icon yet, and `why` says what there is instead, for the log and the
    // settings window. Once, and only before hostReady.
    void noHost(const QString &why);
};

// Where the window system keeps trays of its own that the toolkit follows (X11): ready at once.
class EmbeddingTrayHosts : public TrayHosts {
    Q_OBJECT
public:
    using TrayHosts::TrayHosts;
    void start() override
    {
        if (!std::exchange(m_started, true))
            Q_EMIT hostReady();
    }

private:
    bool m_started = false;
};
