// Hostile scan files: what reading them costs and how they end.
//
//   scan_file_bombs names [--name-bytes N]
//       A zstd file of entries with long names (4000 bytes by default),
//       enough of them for a table of the whole physical memory: its
//       reading must end with the too-many-entries fault while the process
//       stays under half the physical memory.
//   scan_file_bombs spaces [--gigabytes N]
//       A zstd file of N GiB of white space (8 by default) around a tree of
//       one entry; a stop is requested a second into the reading, and the
//       time until the reading returns is measured.
//
// Prints one line of JSON. The files are compressed as they are made, into a
// temporary folder, and removed after: kilobytes to megabytes of zstd that
// stand for gigabytes of text, read by path as a double click would.

#include "BenchMeasures.h"

#include "scan/scanfile/ScanFileReader.h"

#include <zstd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Compresses the text `next` hands out, piece by piece, into the file at
// `path` until it returns an empty piece.
void writeZstd(const std::string &path, const std::function<std::string_view()> &next)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ZSTD_CCtx *context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 3);
    std::string out(ZSTD_CStreamOutSize(), '\0');
    std::int64_t written = 0;
    for (bool last = false; !last;) {
        const std::string_view piece = next();
        last = piece.empty();
        ZSTD_inBuffer in{piece.data(), piece.size(), 0};
        for (;;) {
            ZSTD_outBuffer buffer{out.data(), out.size(), 0};
            const std::size_t remaining = ZSTD_compressStream2(context, &buffer, &in,
                                                               last ? ZSTD_e_end : ZSTD_e_continue);
            if (buffer.pos > 0 && ::write(fd, out.data(), buffer.pos) != static_cast<ssize_t>(buffer.pos)) {
                std::perror("writing the bomb");
                std::exit(1);
            }
            written += static_cast<std::int64_t>(buffer.pos);
            if (last ? remaining == 0 : in.pos == in.size)
                break;
        }
    }
    ZSTD_freeCCtx(context);
    ::close(fd);
    std::fprintf(stderr, "%s: %lld bytes\n", path.c_str(), static_cast<long long>(written));
}

// A temporary folder for the bomb, removed with it.
struct BombFile {
    std::string folder;
    std::string path;
    BombFile()
    {
        char name[] = "/tmp/orvella-bomb-XXXXXX";
        folder = ::mkdtemp(name) ? name : "/tmp";
        path = folder + "/bomb.json.zst";
    }
    ~BombFile()
    {
        ::unlink(path.c_str());
        ::rmdir(folder.c_str());
    }
};

int nameBomb(std::int64_t nameBytes)
{
    const std::int64_t memory = static_cast<std::int64_t>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
    const std::int64_t entries = memory / nameBytes + 1;
    const BombFile bomb;
    std::string entry;
    std::int64_t made = -1;
    {
        writeZstd(bomb.path, [&]() -> std::string_view {
            if (made == -1) {
                ++made;
                entry = R"([1,2,{"progname":"bomb"},[{"name":"/bomb"})";
                return entry;
            }
            if (made == entries) {
                ++made;
                entry = "]]";
                return entry;
            }
            if (made > entries)
                return {};
            // A name of nameBytes bytes, different in its last digits.
            entry = ",{\"name\":\"" + std::string(static_cast<std::size_t>(nameBytes) - 12, 'n');
            char digits[16];
            std::snprintf(digits, sizeof digits, "%012lld", static_cast<long long>(made++));
            entry += digits;
            entry += "\"}";
            return entry;
        });
    }
    const auto start = Clock::now();
    ScanResult result = readScanFile(QString::fromStdString(bomb.path), {});
    const double seconds = secondsSince(start);
    const auto *failure = std::get_if<ScanFailure>(&result);
    const bool refused = failure && failure->fault && failure->fault->kind == ScanFileFault::Kind::tooManyEntries;
    const std::int64_t peak = peakResidentBytes();
    std::printf("{\"bomb\":\"names\",\"name_bytes\":%lld,\"entries_offered\":%lld,\"refused\":%s,"
                "\"refused_at_text_byte\":%lld,\"notice\":\"%s\",\"seconds\":%.2f,"
                "\"peak_resident_bytes\":%lld,\"physical_memory\":%lld,\"peak_share_of_memory\":%.3f}\n",
                static_cast<long long>(nameBytes), static_cast<long long>(entries), refused ? "true" : "false",
                static_cast<long long>(refused ? failure->fault->offset : -1),
                failure ? qPrintable(failure->localizedDescription()) : "", seconds, static_cast<long long>(peak),
                static_cast<long long>(memory), static_cast<double>(peak) / static_cast<double>(memory));
    return refused && peak < memory / 2 ? 0 : 1;
}

int spaceBomb(std::int64_t gigabytes)
{
    const std::string spaces(1 << 20, ' ');
    const std::int64_t pieces = gigabytes * 1024;
    const BombFile bomb;
    std::int64_t made = -1;
    std::string edge;
    {
        writeZstd(bomb.path, [&]() -> std::string_view {
            ++made;
            if (made == 0)
                return edge = R"([1,2,{},[{"name":"/spaces"},)";
            if (made <= pieces)
                return spaces;
            if (made == pieces + 1)
                return edge = R"({"name":"a"}]])";
            return {};
        });
    }
    std::stop_source stop;
    std::atomic<std::int64_t> reports = 0;
    Clock::time_point stopAsked;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        stopAsked = Clock::now();
        stop.request_stop();
    });
    const ScanResult result = readScanFile(QString::fromStdString(bomb.path), stop.get_token(),
                                           [&](const ScanProgress &) { ++reports; });
    const auto returned = Clock::now();
    stopper.join();
    const auto *failure = std::get_if<ScanFailure>(&result);
    const bool cancelled = failure && failure->cancelled;
    const double latency = std::chrono::duration<double>(returned - stopAsked).count();
    std::printf("{\"bomb\":\"spaces\",\"gigabytes\":%lld,\"cancelled\":%s,\"stop_to_return_seconds\":%.4f,"
                "\"progress_reports\":%lld,\"peak_resident_bytes\":%lld}\n",
                static_cast<long long>(gigabytes), cancelled ? "true" : "false", latency,
                static_cast<long long>(reports.load()), static_cast<long long>(peakResidentBytes()));
    return cancelled && latency < 0.2 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "names") == 0) {
        const std::int64_t nameBytes = argc >= 4 && std::strcmp(argv[2], "--name-bytes") == 0 ? std::atoll(argv[3])
                                                                                              : 4000;
        return nameBomb(std::max<std::int64_t>(nameBytes, 16));
    }
    if (argc >= 2 && std::strcmp(argv[1], "spaces") == 0) {
        const std::int64_t gigabytes = argc >= 4 && std::strcmp(argv[2], "--gigabytes") == 0 ? std::atoll(argv[3]) : 8;
        return spaceBomb(std::max<std::int64_t>(gigabytes, 1));
    }
    std::fprintf(stderr, "usage: scan_file_bombs names [--name-bytes N] | spaces [--gigabytes N]\n");
    return 2;
}
