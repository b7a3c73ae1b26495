#include "platform/linux/AppInfoMonitor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>

#include <gio/gio.h>

namespace {
// GLib's listing walks for ever in a folder with a symlink loop: quitting waits this long for the
// thread, and leaves it behind after that.
constexpr std::chrono::seconds kStopBound{2};
} // namespace

struct AppInfoMonitor::Link {
    AppInfoMonitor *owner = nullptr;
};

// The thread that runs the monitor's GLib main context.
class AppInfoMonitor::Worker : public QThread {
public:
    explicit Worker(std::weak_ptr<Link> link) : m_link(std::move(link)) {}

    void startAndWait()
    {
        start();
        m_ready.acquire();
    }
    // Returns whether the thread ended within the bound.
    bool stop()
    {
        g_main_context_invoke(
            m_context,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop *>(loop));
                return G_SOURCE_REMOVE;
            },
            m_loop);
        return wait(QDeadlineTimer(kStopBound));
    }

protected:
    void run() override
    {
        m_context = g_main_context_new();
        g_main_context_push_thread_default(m_context);
        m_loop = g_main_loop_new(m_context, FALSE);
        // Emitted in the context that was this thread's default when the monitor was got.
        GAppInfoMonitor *monitor = g_app_info_monitor_get();
        const gulong handler = g_signal_connect(monitor, "changed", G_CALLBACK(&Worker::onChanged), this);
        m_ready.release();
        arm();
        g_main_loop_run(m_loop);
        g_signal_handler_disconnect(monitor, handler);
        g_object_unref(monitor);
        g_main_loop_unref(m_loop);
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

private:
    // GLib watches the applications folders only once it has listed them, and forgets a folder's
    // watch when the folder changes: each listing watches them (again).
    static void arm() { g_list_free_full(g_app_info_get_all(), g_object_unref); }

    static void onChanged(GAppInfoMonitor *, gpointer data)
    {
        auto *self = static_cast<Worker *>(data);
        arm();
        // The link is read on the owner's thread, where it is also cleared.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [link = self->m_link] {
                if (const std::shared_ptr<Link> held = link.lock(); held && held->owner)
                    held->owner->m_quiet.start();
            },
            Qt::QueuedConnection);
    }

    std::weak_ptr<Link> m_link;
    QSemaphore m_ready;
    GMainContext *m_context = nullptr;
    GMainLoop *m_loop = nullptr;
};

AppInfoMonitor::AppInfoMonitor(std::chrono::milliseconds quiet, QObject *parent)
    : QObject(parent), m_link(std::make_shared<Link>(Link{this})), m_worker(new Worker(m_link))
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quiet);
    connect(&m_quiet, &QTimer::timeout, this, &AppInfoMonitor::changed);
    m_worker->startAndWait();
}

AppInfoMonitor::~AppInfoMonitor()
{
    m_link->owner = nullptr;
    // A thread stuck in GLib's listing is left to the end of the process.
    if (m_worker->stop())
        delete m_worker;
}
