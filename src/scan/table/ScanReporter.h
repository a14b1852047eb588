#pragma once

#include "scan/table/DiskScanBuilder.h"
#include "scan/table/ScanEstimate.h"
#include "scan/table/ScanResult.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string_view>

// The name of the root's row: the last component of its path, "/" for the
// top of the file system.
std::string_view rootEntryName(std::string_view rootPath);

// What every producer of a table does around reading its items, on the
// thread that builds the table: the volume figures, the timed progress
// reports and organising the finished table.
class ScanReporter
{
public:
    // The figures of the scanned volume, when there are any.
    using VolumeReading = std::function<std::optional<ScanVolumeUsage>()>;

    // Reports what `builder` holds so far; `readVolume`, when given, reads
    // the volume figures at the start and again at the end.
    ScanReporter(DiskScanBuilder &builder, const ScanProgressHandler &progress, const ScanClock &clock,
                 VolumeReading readVolume = {});

    // Reads the volume figures and, with a handler, starts the estimate and
    // reports them first when there are any.
    void begin();
    // Begins a reading that measures its own progress (a scan file, by the
    // share of it read): no volume figures, no estimate.
    void beginWithoutVolume() { m_lastReport = m_clock(); }

    // After the entry `id` was appended: a report at every 256th entry when one is due.
    void reportIfDue(EntryId id)
    {
        if (id % 256 == 0 && m_estimate)
            reportWalkIfDue();
    }

    // For a reading begun without volume: a report at every 256th entry when
    // one is due, `fractionRead` of the way through the reading.
    void reportIfDue(EntryId id, double fractionRead)
    {
        if (id % 256 == 0 && m_progress)
            reportReadingIfDue(fractionRead);
    }

    // The same between entries, for a reading that meets long stretches of
    // text without any: a report when one is due, whatever the id.
    void reportReadingIfDue(double fractionRead);

    // Organises the builder's table, reporting as it goes, and reads the
    // volume figures again; a cancellation failure when `stop` was requested.
    ScanResult finish(const std::stop_token &stop);

private:
    using Clock = std::chrono::steady_clock;
    static constexpr double reportInterval = 0.16; // seconds between timed progress reports

    void reportWalkIfDue();
    void report(double fraction, bool organizing);
    bool reportIsDue(Clock::time_point now) const
    {
        return std::chrono::duration<double>(now - m_lastReport).count() >= reportInterval;
    }

    DiskScanBuilder &m_builder;
    VolumeReading m_readVolume;
    const ScanProgressHandler &m_progress;
    const ScanClock &m_clock;
    std::optional<ScanVolumeUsage> m_volume;
    std::optional<ScanEstimate> m_estimate;
    Clock::time_point m_lastReport;
};
