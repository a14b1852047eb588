#include "FileSpectrumAppearance.h"

#include <QCoreApplication>

#include <array>

namespace {

// Indexed by raw value, in spectrum order.
constexpr std::array<QRgb, fileSpectrumCount> colors = {
    0xFF526D, 0xFFAC60, 0xF3D563, 0x59D7A0, 0x4CCFE9, 0x6E91FF, 0x9071F8, 0xC989F6,
};

// Indexed by raw value too; translated where they are shown.
constexpr std::array<const char *, fileSpectrumCount> names = {
    QT_TRANSLATE_NOOP("FileSpectrum", "视频"),       QT_TRANSLATE_NOOP("FileSpectrum", "图片与设计"),
    QT_TRANSLATE_NOOP("FileSpectrum", "音频"),       QT_TRANSLATE_NOOP("FileSpectrum", "文稿与数据"),
    QT_TRANSLATE_NOOP("FileSpectrum", "源码与开发"), QT_TRANSLATE_NOOP("FileSpectrum", "应用与安装"),
    QT_TRANSLATE_NOOP("FileSpectrum", "压缩与备份"), QT_TRANSLATE_NOOP("FileSpectrum", "未知类型"),
};

} // namespace

QString displayName(FileSpectrum spectrum)
{
    return QCoreApplication::translate("FileSpectrum", displayNameSource(spectrum));
}

const char *displayNameSource(FileSpectrum spectrum)
{
    return names[rawValue(spectrum)];
}

QColor spectrumColor(FileSpectrum spectrum)
{
    // fromRgb ignores the (zero) alpha byte of the table: every colour is opaque.
    return QColor::fromRgb(colors[rawValue(spectrum)]);
}
