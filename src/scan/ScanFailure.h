#pragma once

#include <QString>

// Why a scan ended without a table: a POSIX error number, or cancellation,
// which is an outcome of its own and never shown to the user.
struct ScanFailure {
    int error = 0;
    bool cancelled = false;

    static ScanFailure posix(int error) { return {error, false}; }
    static ScanFailure cancellation() { return {0, true}; }

    // The system's standard description of the error number.
    QString localizedDescription() const;

    friend bool operator==(const ScanFailure &, const ScanFailure &) = default;
};
