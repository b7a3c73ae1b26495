#pragma once

#include <QString>

#include <glib-object.h>

#include <optional>

// Owners of what GLib hands out, released when they go out of scope.

template <typename T>
struct GObjectPtr {
    T *p;
    explicit GObjectPtr(T *object) : p(object) {}
    ~GObjectPtr() { if (p) g_object_unref(p); }
    GObjectPtr(const GObjectPtr &) = delete;
    GObjectPtr &operator=(const GObjectPtr &) = delete;
    explicit operator bool() const { return p != nullptr; }
};

struct KeyFilePtr {
    GKeyFile *p = g_key_file_new();
    KeyFilePtr() = default;
    ~KeyFilePtr() { g_key_file_unref(p); }
    KeyFilePtr(const KeyFilePtr &) = delete;
    KeyFilePtr &operator=(const KeyFilePtr &) = delete;
};

// Takes ownership of a string GLib allocated.
inline std::optional<QString> takeString(char *text)
{
    if (!text)
        return std::nullopt;
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}
