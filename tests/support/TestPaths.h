#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <string>

// A path as the file system spells it (plain bytes, as TemporaryTree makes
// them) as the location the engine and the model take.
inline QString location(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Where a test saves a picture of what it rendered, to be looked at: the
// tests/output folder of the build, made when missing.
inline QString outputPath(const QString &name)
{
    const QString folder = QStringLiteral(ORVELLA_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    return folder + u'/' + name;
}
