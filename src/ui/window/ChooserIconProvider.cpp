/*
 * Gives each directory that is not a root one translated type name and passes roots and files to
 * QFileIconProvider.
 */
#include "ChooserIconProvider.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ChooserIconProvider::type(const QFileInfo &info) const
{
    if (info.isDir() && !info.isRoot())
        return QCoreApplication::translate("ChooserIconProvider", "文件夹");
    return QFileIconProvider::type(info);
}

ChooserIconProvider *ChooserIconProvider::instance()
{
    static ChooserIconProvider provider;
    return &provider;
}
