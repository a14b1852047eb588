#pragma once

#include "DiskScanBuilder.h"
#include "FolderWalk.h"
#include "ScanEstimate.h"

#include <chrono>
#include <optional>
#include <stop_token>
#include <string_view>

// The name of the root's row: the last component of its path, "/" for the
// top of the file system.
std::string_view rootEntryName(std::string_view rootPath);

// What every walk engine does around reading the folders, on the thread that
// builds the table: the volume figures, the timed progress reports and
// organising the finished table.
class WalkReporter
{
public:
    // Reports what `builder` holds so far.
    WalkReporter(QString rootURL, DiskScanBuilder &builder, const ScanProgressHandler &progress,
                 const ScanClock &clock);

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

    QString m_rootURL;
    DiskScanBuilder &m_builder;
    const ScanProgressHandler &m_progress;
    const ScanClock &m_clock;
    std::optional<ScanVolumeUsage> m_volume;
    std::optional<ScanEstimate> m_estimate;
    Clock::time_point m_lastReport;
};
