/*
 * Gives each refusal its text for the user, which moveToTrash also copies into its failures.
 */
#include "TrashCandidate.h"

#include <QCoreApplication>

QString localizedDescription(TrashError error)
{
    switch (error) {
    case TrashError::protectedLocation:
        return QCoreApplication::translate("TrashError", "此位置受保护，不能移到回收站。");
    case TrashError::changed:
        return QCoreApplication::translate("TrashError", "项目已被移动或修改。请重新扫描后再移动。");
    case TrashError::gone:
        return QCoreApplication::translate("TrashError", "项目已不在原来的位置。");
    case TrashError::incomplete:
        return QCoreApplication::translate("TrashError", "此文件夹扫描不完整。可以单独检查能读取的项目。");
    }
    // With no default above, compilers can warn when a new enumerator has no text.
    Q_UNREACHABLE();
    return {};
}
