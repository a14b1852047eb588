#pragma once

#include "scan/walk/FolderOpener.h"
#include "scan/walk/FolderReader.h"
#include "scan/walk/FolderTask.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// What one thread needs to read folders.
struct FolderReading {
    explicit FolderReading(const FolderReadContext &context)
        : reader(context)
    {
    }
    FolderReader reader;
    FolderOpener opener;
};

// The reader threads of a parallel walk and the folders they share.
//
// Readers take folders from a shared stack, the most recently found on top,
// so that they stay close to where the table is being built; each reads one
// folder into a listing (FolderReader) and stacks its sub-folders. A
// sub-folder is opened from its parent's descriptor, kept open for that while
// the descriptor budget allows, or else from the nearest open one above it
// (FolderOpener): no path from outside the walk is ever handed to the system.
// A reader that finds no descriptor left takes one back from a folder that
// nobody is opening through, or waits for another reader to close one.
// Readers pause while too many listed items wait for the table to enter
// their folders. The sub-folders of a wide folder are stacked in batches as
// its reader finds them, each batch below the ones before, so that the
// readers share them while it is still being listed, in the table's order.
class FolderReaderPool final : private SubfolderSpreading
{
public:
    explicit FolderReaderPool(const FolderReadContext &context);
    ~FolderReaderPool();
    FolderReaderPool(const FolderReaderPool &) = delete;
    FolderReaderPool &operator=(const FolderReaderPool &) = delete;

    // Queues `root`, whose descriptor is open and stays so until the pool
    // is released, and starts `readers` threads to read it and all below.
    void start(FolderTask &root, unsigned readers);
    void addReaders(unsigned count);
    std::size_t readerCount() const { return m_readers.size(); }
    // Wakes every thread that waits; readers then end. Safe from any thread.
    void requestStop();
    // Requests the stop and waits for the readers to end.
    void stop();
    // Whether the walk cannot go on (ENOMEM or EMFILE), and why.
    bool failed() const { return m_failed.load(std::memory_order_relaxed); }
    int systemError() const { return m_systemError; }

    // On the table's thread: returns once `task` is read, reading it there
    // when nobody has taken it yet (or marking it read without reading when
    // `dropping`, as its rows are not wanted), and other folders meanwhile
    // rather than sleep. False when the walk stopped first.
    bool awaitRead(FolderTask &task, bool dropping, FolderReading &reading);
    // The table entered folders of `count` listed items: readers that paused
    // for it may go on.
    void tableTook(std::int64_t count);

    // Closes every descriptor and frees every listing below `root`. Only
    // once the readers have ended.
    void release(FolderTask &root) noexcept;

private:
    // Where a claimed task is opened from: the nearest folder above it whose
    // descriptor is open, which stays open until the task is published.
    struct Claim {
        FolderTask *base = nullptr;
        int baseDescriptor = -1;
    };
    // Descriptors to close once the lock is let go: at most the task's own
    // and the one it was opened from.
    struct Closing {
        std::array<int, 2> descriptors{};
        std::size_t count = 0;
        void add(int descriptor) { descriptors[count++] = descriptor; }
    };

    void readerLoop();
    FolderTask *popQueued();
    Claim claim(FolderTask &task);
    void readClaimed(FolderTask &task, const Claim &claim, FolderReading &reading);
    int openClaimed(FolderTask &task, const Claim &claim, FolderOpener &opener);
    bool waitForDescriptors(bool &triedAlone);
    void spread(FolderTask &folder, FolderTask *first, std::uint32_t count) override;
    void reserveQueue(std::size_t more);
    void queue(FolderTask &folder, FolderTask *first, std::uint32_t count);
    void wakeReaders(unsigned idleReaders, std::uint32_t queued);
    void publish(FolderTask &task, const Claim &claim, int descriptor);
    void hold(FolderTask &folder, int descriptor);
    int letGo(FolderTask &folder);
    void closeIfDone(FolderTask &folder, Closing &closing);
    void stopFor(int systemError);

    const FolderReadContext &m_context;
    const std::size_t m_descriptorBudget;

    std::mutex m_mutex;
    std::condition_variable m_workAvailable;   // readers wait on it
    std::condition_variable m_taskRead;        // the table's thread waits on it
    std::condition_variable m_descriptorsBack; // threads out of descriptors wait on it
    std::vector<FolderTask *> m_queue;         // folders to read, the next on top; null where one was taken out
    std::vector<FolderTask *> m_held;          // folders below the root whose descriptors are kept open
    unsigned m_reading = 0;                    // threads between claiming a folder and publishing it
    std::uint64_t m_publications = 0;
    unsigned m_idleReaders = 0;
    unsigned m_descriptorWaiters = 0;
    bool m_tableWaiting = false;
    bool m_stopping = false;
    int m_systemError = 0;              // ENOMEM or EMFILE once the walk could not go on
    std::atomic<bool> m_failed = false; // m_systemError is set; the table's thread stops at its next item
    std::atomic<std::int64_t> m_itemsWaitingForTable = 0;
    std::vector<std::thread> m_readers;
};
