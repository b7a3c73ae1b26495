#pragma once

#include "platform/Workspace.h"

#include <QFileInfo>

// Applications as the desktop files of one folder: the id "x" is <folder>/x.desktop when that
// file exists. It needs no XDG variables, so that each test can have a folder of its own.
class FolderWorkspace : public Workspace {
public:
    explicit FolderWorkspace(QString folder) : m_folder(std::move(folder)) {}

    std::optional<QString> applicationLocation(const QString &id) const override
    {
        const QString path = m_folder + u'/' + id + QStringLiteral(".desktop");
        if (id.isEmpty() || !QFileInfo(path).isFile())
            return std::nullopt;
        return path;
    }

private:
    QString m_folder;
};
