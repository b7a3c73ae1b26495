#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

// A question to a library that can take for ever to answer, as GLib does when its index of the
// applications folders walks a symlink loop. Each question runs on a thread of its own and is
// waited for at most `bound`; an answer that does not come in time counts as none, and while
// that thread is still out, later questions count as none at once rather than pile up behind it.
template <typename T>
class BoundedAnswer {
public:
    explicit BoundedAnswer(std::chrono::milliseconds bound) : m_bound(bound) {}

    // `ask` must hold nothing that may go away before it returns.
    std::optional<T> operator()(std::function<T()> ask)
    {
        if (*m_abandoned > 0)
            return std::nullopt;
        enum State { running, answered, abandoned };
        auto state = std::make_shared<std::atomic<int>>(running);
        auto answer = std::make_shared<std::promise<T>>();
        std::future<T> future = answer->get_future();
        std::thread([answer, state, gone = m_abandoned, ask = std::move(ask)] {
            answer->set_value(ask());
            if (state->exchange(answered) == abandoned)
                --*gone;
        }).detach();
        if (future.wait_for(m_bound) != std::future_status::ready) {
            int expected = running;
            if (state->compare_exchange_strong(expected, abandoned)) {
                ++*m_abandoned;
                return std::nullopt;
            }
        }
        return future.get();
    }

private:
    const std::chrono::milliseconds m_bound;
    // Questions given up on whose threads are still out; shared with them, since they may
    // outlive this object.
    std::shared_ptr<std::atomic<int>> m_abandoned = std::make_shared<std::atomic<int>>(0);
};
