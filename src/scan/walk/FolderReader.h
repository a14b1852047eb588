#pragma once

#include "scan/classes/FileClassification.h"
#include "scan/walk/FolderTask.h"
#include "scan/walk/FolderWalk.h"
#include "scan/walk/InnerMountPoints.h"

#include <memory>
#include <stop_token>
#include <string>

// What every reader of one walk shares; read-only while the walk runs.
struct FolderReadContext {
    std::string rootPath;
    dev_t rootDevice = 0;
    InnerMountPoints innerMounts;
    const ScanTestSeams::StatusRewrite *rewriteStatus = nullptr;
    std::stop_token stop;
};

// Takes the sub-folders a reader has found in a folder it is still listing,
// so that other readers may read them meanwhile.
class SubfolderSpreading
{
public:
    // `count` tasks from `first` on, the next sub-folders of `folder`.
    virtual void spread(FolderTask &folder, FolderTask *first, std::uint32_t count) = 0;

protected:
    ~SubfolderSpreading() = default;
};

// Reads folders into listings: each item's status relative to the folder's
// descriptor, its kind, allocated bytes, identity and class. Everything an
// item's row needs except what depends on the rows before it (hard links,
// the running total), which the table's builder settles. One per thread.
class FolderReader
{
public:
    explicit FolderReader(const FolderReadContext &context);

    // Lists the folder open at `descriptor` into `task`, in directory order,
    // and prepares its sub-folders as tasks, handing them to `spreading` in
    // batches as they are found when there are many. A folder that cannot be
    // listed to the end is marked unreadable with what could be read. False
    // when the walk was stopped meanwhile; the listing is then cut short.
    bool read(FolderTask &task, int descriptor, SubfolderSpreading &spreading);

    // The path of `name` in the folder of `task` as the fts walker spells it.
    static void spellPath(const FolderReadContext &context, const FolderTask &task, std::string_view name,
                          std::string &path);

private:
    // False when the listing cannot hold another name.
    bool listItem(FolderTask &task, int descriptor, std::string_view name);
    bool closesACycle(const FolderTask &task, const struct stat &status) const;
    std::string_view itemPath(const FolderTask &task, std::string_view name);
    void spreadBatch(FolderTask &task, SubfolderSpreading &spreading);
    void prepareSubfolders(FolderTask &task);

    const FolderReadContext &m_context;
    ExtensionMemo m_memo;
    std::unique_ptr<char[]> m_entries; // the kernel's directory records
    std::string m_path;
    // Of the folder being read: the items whose sub-folders are spread, and
    // the sub-folders listed after them.
    std::size_t m_itemsSpread = 0;
    std::uint32_t m_subfoldersNotSpread = 0;
};
