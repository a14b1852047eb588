#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

// Writes a byte count the way a file manager shows file sizes: decimal units
// (1 KB = 1000 bytes), KB without decimals, MB with one, GB and above with
// two, trailing zeros dropped, rounded to nearest. Counts under 1000 are
// written in bytes, the word in the language of the window's texts ("512
// 字节", or "512 bytes" in English), the digits in `locale`. Zero comes out as
// bytes too; views that want "0 KB" write it themselves.
QString formatByteCount(std::int64_t bytes, const QLocale &locale = QLocale::system());

// A size as every view shows it: "0 KB" for nothing, else formatByteCount.
QString formatShownSize(std::int64_t bytes, const QLocale &locale = QLocale::system());
