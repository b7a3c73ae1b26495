#pragma once

#include "platform/EventLoopScheduler.h"

#include <QTemporaryDir>

#include <memory>

class RulesStore;

// The user's settings in a store over a private copy of the file, for the commands that only
// look: loading may migrate old entries, and that must not write the user's file.
class StoredSettingsCopy {
public:
    StoredSettingsCopy();
    ~StoredSettingsCopy();

    RulesStore &store() { return *m_store; }

private:
    QTemporaryDir m_scratch;
    EventLoopScheduler m_scheduler;
    std::unique_ptr<RulesStore> m_store;
};
