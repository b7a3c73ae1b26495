#pragma once

#include <functional>
#include <utility>

// A two-way binding to a value its owner keeps: views read and write through it and own nothing.
template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T &)> set;

    T operator()() const { return get(); }
};
