/*
 * Builds the translated sentence that explains a failed scan. A fault in a scan file is described
 * by its kind and byte position, and any other failure by the system's text for its error number.
 * The position is worded first and then set into the sentence chosen for the kind.
 */
#include "scan/table/ScanFailure.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtGlobal>

QString ScanFileFault::localizedDescription() const
{
    // Where, in bytes of the text a reader of the format sees.
    const QString number = QLocale().toString(static_cast<qlonglong>(offset));
    // The phrase says whether the offset counts decompressed bytes, since it then matches no
    // position in the file on disk. It fills the single %1 of each sentence below, so a
    // translation must keep that placeholder.
    const QString where = (compressed ? QCoreApplication::translate("ScanFailure", "解压后的第 %1 字节")
                                      : QCoreApplication::translate("ScanFailure", "第 %1 字节"))
                              .arg(number);
    switch (kind) {
    case Kind::notAnExport:
        return QCoreApplication::translate("ScanFailure", "这不是磁盘扫描的导出文件：%1处的内容不是这种格式。")
            .arg(where);
    case Kind::unsupportedVersion:
        return QCoreApplication::translate("ScanFailure", "导出文件的格式版本不受支持（%1）。").arg(where);
    case Kind::cutShort:
        return QCoreApplication::translate("ScanFailure", "文件在%1处中断，其中的扫描不完整。").arg(where);
    case Kind::malformed:
        return QCoreApplication::translate("ScanFailure", "文件在%1处不合格式。").arg(where);
    case Kind::tooDeep:
        return QCoreApplication::translate("ScanFailure", "文件夹在%1处嵌套过深。").arg(where);
    case Kind::impossibleSize:
        return QCoreApplication::translate("ScanFailure", "%1处的大小或编号不可能是真实的。").arg(where);
    case Kind::badName:
        return QCoreApplication::translate("ScanFailure", "%1处的名称无效。").arg(where);
    case Kind::corruptCompression:
        return QCoreApplication::translate("ScanFailure", "压缩数据在%1处损坏。").arg(where);
    case Kind::tooManyEntries:
        return QCoreApplication::translate("ScanFailure", "从%1处起，项目多于一次扫描所能容纳的数量。").arg(where);
    }
    // Reached only if kind holds a value outside the enumeration; it gets the wording for
    // malformed text.
    return QCoreApplication::translate("ScanFailure", "文件在%1处不合格式。").arg(where);
}

QString ScanFailure::localizedDescription() const
{
    // The fault is tested first because unreadableScanFile leaves error at 0, which would describe
    // no failure.
    if (fault)
        return fault->localizedDescription();
    // The system's text for the error, through the thread-safe strerror_r;
    // Qt's own translations give the common errors in the window's language.
    return qt_error_string(error);
}
