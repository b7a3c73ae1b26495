#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <functional>

// Runs `work` on the global thread pool and hands its result to `deliver` on the main thread.
// The owner is held weakly: gone before the work starts, nothing is done; gone when the result
// arrives, nothing is delivered. `work` must not touch the owner, which the main thread may
// destroy meanwhile.
template <typename Owner, typename Work, typename Deliver>
void refreshInBackground(Owner *owner, Work work, Deliver deliver)
{
    QPointer<Owner> self(owner);
    QThreadPool::globalInstance()->start([self, work, deliver] {
        if (!self)
            return;
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, deliver, result = std::move(result)]() mutable {
                if (self)
                    std::invoke(deliver, *self, std::move(result));
            },
            Qt::QueuedConnection);
    });
}
