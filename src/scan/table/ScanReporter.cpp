/*
 * Carries a scan from its first volume reading to the finished table, reporting progress on the
 * way. One of the begin methods comes first, then the timed reports as entries arrive, and finish
 * last. The reports share m_lastReport, which spaces them out, while those that open and close the
 * organising stage are sent regardless of the time. Reading takes the fraction up to walkShare and
 * organising takes the rest.
 */
#include "scan/table/ScanReporter.h"

#include <algorithm>

std::string_view rootEntryName(std::string_view rootPath)
{
    const std::size_t slash = rootPath.rfind('/');
    // "/home/data" gives "data", a path without a slash is kept whole, and "/" leaves nothing and
    // so gives "/".
    const std::string_view name = rootPath.substr(slash == std::string_view::npos ? 0 : slash + 1);
    return name.empty() ? std::string_view("/") : name;
}

// The builder, handler and clock are held by reference and must outlive the reporter.
ScanReporter::ScanReporter(DiskScanBuilder &builder, const ScanProgressHandler &progress, const ScanClock &clock,
                           VolumeReading readVolume)
    : m_builder(builder)
    , m_readVolume(std::move(readVolume))
    , m_progress(progress)
    , m_clock(clock)
{
}

void ScanReporter::begin()
{
    // Read even without a handler, because finish stores the figures in the table.
    if (m_readVolume)
        m_volume = m_readVolume();
    if (m_progress) {
        m_lastReport = m_clock();
        m_estimate.emplace(m_volume);
        if (m_volume)
            m_progress(ScanProgress{0, 0, 0.0, false, m_volume});
    }
}

// Needs the estimate, which begin creates only when there is a handler; reportIfDue checks for it.
void ScanReporter::reportWalkIfDue()
{
    const Clock::time_point now = m_clock();
    if (reportIsDue(now)) {
        report(m_estimate->walkFraction(m_builder.runningTotal()), false);
        m_lastReport = now;
    }
}

void ScanReporter::reportReadingIfDue(double fractionRead)
{
    if (!m_progress)
        return;
    const Clock::time_point now = m_clock();
    if (reportIsDue(now)) {
        report(ScanEstimate::walkShare * fractionRead, false);
        m_lastReport = now;
    }
}

void ScanReporter::report(double fraction, bool organizing)
{
    // Without an estimate the reading measures its own progress, so its fraction counts as known.
    const bool known = !m_estimate || m_estimate->hasBasis();
    m_progress(ScanProgress{std::max<std::int64_t>(m_builder.entryCount() - 1, 0), m_builder.runningTotal(), fraction,
                            organizing, m_volume, known});
}

ScanResult ScanReporter::finish(const std::stop_token &stop)
{
    constexpr double walkShare = ScanEstimate::walkShare;
    if (stop.stop_requested())
        return ScanFailure::cancellation();
    const std::int64_t entries = m_builder.entryCount();
    if (m_progress) {
        m_lastReport = m_clock();
        report(walkShare, true);
    }
    std::optional<DiskScan> scan = m_builder.organize([&](EntryId id) {
        if (stop.stop_requested())
            return false;
        if (m_progress) {
            const Clock::time_point now = m_clock();
            if (reportIsDue(now)) {
                // The share rises as ids fall: of 100 entries, id 99 gives 0.95 and id 0 gives
                // 0.9995.
                report(walkShare
                           + (1.0 - walkShare) * static_cast<double>(entries - 1 - id) / static_cast<double>(entries),
                       true);
                m_lastReport = now;
            }
        }
        return true;
    });
    if (!scan || stop.stop_requested())
        return ScanFailure::cancellation();

    // Figures are present only if m_readVolume exists, so the call is valid. If the second reading
    // yields nothing, the first stays.
    if (m_volume) {
        if (auto again = m_readVolume())
            m_volume = again;
    }
    DiskScanBuilder::setVolume(*scan, m_volume);
    if (m_progress)
        report(1.0, true);
    return std::move(*scan);
}
