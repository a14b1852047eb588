/*
 * Gives each file-type class its translated name, through a switch, and its opaque colour, through
 * a table. The table is indexed by raw value, so a new class needs both a case and a colour at the
 * matching position.
 */
#include "FileSpectrumAppearance.h"

#include <QCoreApplication>

#include <array>

namespace {

// Indexed by raw value, in spectrum order.
constexpr std::array<QRgb, fileSpectrumCount> colors = {
    0xFF526D, 0xFFAC60, 0xF3D563, 0x59D7A0, 0x4CCFE9, 0x6E91FF, 0x9071F8, 0xC989F6,
};

} // namespace

QString displayName(FileSpectrum spectrum)
{
    switch (spectrum) {
    case FileSpectrum::video:
        return QCoreApplication::translate("FileSpectrum", "视频");
    case FileSpectrum::image:
        return QCoreApplication::translate("FileSpectrum", "图片与设计");
    case FileSpectrum::audio:
        return QCoreApplication::translate("FileSpectrum", "音频");
    case FileSpectrum::document:
        return QCoreApplication::translate("FileSpectrum", "文稿与数据");
    case FileSpectrum::source:
        return QCoreApplication::translate("FileSpectrum", "源码与开发");
    case FileSpectrum::application:
        return QCoreApplication::translate("FileSpectrum", "应用与安装");
    case FileSpectrum::archive:
        return QCoreApplication::translate("FileSpectrum", "压缩与备份");
    // The unknown class leaves the switch and shares the final return, which also serves a value
    // outside the enumeration. Without a default label, compilers can warn about a class that has
    // no case.
    case FileSpectrum::unknown:
        break;
    }
    return QCoreApplication::translate("FileSpectrum", "未知类型");
}

QColor spectrumColor(FileSpectrum spectrum)
{
    // fromRgb ignores the (zero) alpha byte of the table: every colour is opaque.
    return QColor::fromRgb(colors[rawValue(spectrum)]);
}
