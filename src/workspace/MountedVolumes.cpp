#include "MountedVolumes.h"

#include "PlaceSources.h"
#include "platform/VisibleMounts.h"
#include "platform/VolumeProbe.h"

#include <QCollator>
#include <QCoreApplication>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

// File-browser order: case-insensitive, digit runs by their numeric value.
QCollator nameCollator(const QLocale &locale)
{
    // Qt's collator ignores numeric mode for the C locale, which is what a
    // session without LANG gets; English collation is the neutral order there.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

std::optional<ScanSource> makeVolumeSource(const MountEntry &mount, const VolumeProbe &probe)
{
    const QString location = mount.mountPointPath();
    // The startup disk has a source of its own.
    if (location == "/"_L1 || location.startsWith("/System/Volumes/"_L1))
        return std::nullopt;

    // Properties that cannot be read count as absent; an absent value makes
    // a volume neither a network nor an internal one.
    const VolumeProperties properties = probe.properties(mount).value_or(VolumeProperties{});
    const bool isNetwork = properties.isLocal == false;
    const bool isInternal = properties.isInternal == true;

    ScanSource source;
    source.url = location;
    source.name = properties.name.value_or(QString());
    if (source.name.isEmpty()) // an empty label would show as a blank row
        source.name = lastPathComponent(location);
    if (isNetwork) {
        source.subtitle = QCoreApplication::translate("MountedVolumes", "网络磁盘");
        source.icon = u"network"_s;
    } else if (isInternal) {
        source.subtitle = QCoreApplication::translate("MountedVolumes", "内部磁盘");
        source.icon = u"internaldrive"_s;
    } else {
        source.subtitle = QCoreApplication::translate("MountedVolumes", "外接磁盘");
        source.icon = u"externaldrive"_s;
    }
    return source;
}

QList<ScanSource> listMountedVolumes(const QList<MountEntry> &table, const VolumeProbe &probe, const QLocale &locale)
{
    QList<ScanSource> sources;
    for (const MountEntry &mount : visibleMounts(table)) {
        if (probe.isFileMount(mount))
            continue;
        if (std::optional<ScanSource> source = makeVolumeSource(mount, probe))
            sources.append(std::move(*source));
    }

    const QCollator collator = nameCollator(locale);
    std::stable_sort(sources.begin(), sources.end(), [&collator](const ScanSource &a, const ScanSource &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return sources;
}

QList<ScanSource> listMountedVolumes()
{
    return listMountedVolumes(readMountTable(), SystemVolumeProbe(), QLocale::system());
}
