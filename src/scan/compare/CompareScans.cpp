#include "scan/compare/CompareScans.h"

#include "scan/table/ScanReporter.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t noEntry = 0xFFFFFFFF;
constexpr std::uint32_t noRow = 0xFFFFFFFF;

struct NamedChild {
    std::string_view name;
    std::uint32_t id;
};

bool byName(const NamedChild &a, const NamedChild &b)
{
    return a.name != b.name ? a.name < b.name : a.id < b.id;
}

// How an item is told that only one of the scans has below its folder.
enum class Unmatched : std::uint8_t {
    addedOrGone, // both scans read the folder through: the item is new, or gone
    unknown,     // one scan could not: its absence there says nothing
};

// An item waiting for its row: its entries in both scans and its folder's row.
struct Pending {
    std::uint32_t oldId;
    std::uint32_t newId;
    std::uint32_t parentRow;
    Unmatched unmatched;
};

ChangeKind kindByBytes(std::int64_t before, std::int64_t after)
{
    return after > before ? ChangeKind::grown : after < before ? ChangeKind::shrunk : ChangeKind::same;
}

QString decoded(std::string_view path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

} // namespace

// Walks both trees in step, depth first with a stack of pending items rather
// than recursion, which the depth of a scan would outgrow: a folder's
// children are pushed in reverse of the order their rows take, so the stack
// hands them out in that order, each followed by its subtree.
class ScanComparisonBuilder
{
public:
    ScanComparisonBuilder(std::shared_ptr<const DiskScan> oldScan, std::shared_ptr<const DiskScan> newScan,
                          const std::stop_token &stop, const CompareProgressHandler &progress)
        : m_old(*oldScan)
        , m_new(*newScan)
        , m_stop(stop)
        , m_progress(progress)
    {
        m_result.m_old = std::move(oldScan);
        m_result.m_new = std::move(newScan);
    }

    std::optional<ScanComparison> build()
    {
        // Gone rows are few beside the later scan's; room for some of them
        // spares the columns a doubling at the end.
        const auto expected = static_cast<std::size_t>(m_new.entryCount() + m_new.entryCount() / 16 + 16);
        m_result.m_oldIds.reserve(expected);
        m_result.m_ends.reserve(expected);
        m_result.m_kinds.reserve(expected);

        m_pending.push_back({0, 0, noRow, Unmatched::addedOrGone});
        while (!m_pending.empty()) {
            const std::size_t rows = m_result.m_kinds.size();
            if (rows % 1024 == 0 && m_stop.stop_requested())
                return std::nullopt;
            if (rows % 65536 == 0 && m_progress)
                m_progress(static_cast<double>(m_newDone) / static_cast<double>(m_new.entryCount()));
            const Pending next = m_pending.back();
            m_pending.pop_back();
            closeFoldersUpTo(next.parentRow);
            add(next);
        }
        closeFoldersUpTo(noRow);
        if (m_stop.stop_requested())
            return std::nullopt;
        if (m_progress)
            m_progress(1.0);
        return std::move(m_result);
    }

private:
    std::uint32_t nextRow() const { return static_cast<std::uint32_t>(m_result.m_kinds.size()); }

    // Ends the subtrees of the open folders below `row`: the next row is not theirs.
    void closeFoldersUpTo(std::uint32_t row)
    {
        while (!m_openFolders.empty() && m_openFolders.back() != row) {
            m_result.m_ends[m_openFolders.back()] = nextRow();
            m_openFolders.pop_back();
        }
    }

    std::uint32_t appendRow(std::uint32_t oldId, ChangeKind kind)
    {
        const std::uint32_t row = nextRow();
        m_result.m_oldIds.push_back(oldId);
        m_result.m_ends.push_back(row + 1);
        m_result.m_kinds.push_back(kind);
        return row;
    }

    void add(const Pending &item)
    {
        if (item.newId == noEntry) {
            const bool known = item.unmatched == Unmatched::addedOrGone
                            && m_old.kind(item.oldId) != EntryKind::unavailable;
            const std::uint32_t row = appendRow(item.oldId, known ? ChangeKind::gone : ChangeKind::unknown);
            m_result.m_goneRows.push_back({row, item.parentRow});
            return;
        }
        Q_ASSERT(item.newId == m_newDone); // the later scan's entries take the rows in id order
        ++m_newDone;
        const EntryKind newKind = m_new.kind(item.newId);
        if (item.oldId == noEntry) {
            const bool known = item.unmatched == Unmatched::addedOrGone && newKind != EntryKind::unavailable;
            const std::uint32_t row = appendRow(noEntry, known ? ChangeKind::added : ChangeKind::unknown);
            pushNewOnlyChildren(item.newId, row, known ? Unmatched::addedOrGone : Unmatched::unknown);
            return;
        }
        const EntryKind oldKind = m_old.kind(item.oldId);
        const bool bothFolders = oldKind == EntryKind::directory && newKind == EntryKind::directory;
        if (!bothFolders) {
            // Only an unavailable side, or the roots, pair a folder with something else.
            const bool known = oldKind != EntryKind::unavailable && newKind != EntryKind::unavailable
                            && (oldKind == EntryKind::directory) == (newKind == EntryKind::directory);
            const ChangeKind kind = known ? kindByBytes(m_old.bytes(item.oldId), m_new.bytes(item.newId))
                                          : ChangeKind::unknown;
            const std::uint32_t row = appendRow(item.oldId, kind);
            pushNewOnlyChildren(item.newId, row, Unmatched::unknown);
            return;
        }
        const bool complete = readChildren(m_old, item.oldId, m_oldChildren)
                            & readChildren(m_new, item.newId, m_newChildren);
        const ChangeKind kind = complete ? kindByBytes(m_old.bytes(item.oldId), m_new.bytes(item.newId))
                                         : ChangeKind::unknown;
        const std::uint32_t row = appendRow(item.oldId, kind);
        pushMatchedChildren(row, complete ? Unmatched::addedOrGone : Unmatched::unknown);
    }

    // Collects a folder's children with their names, sorted by name; false
    // when the folder itself holds trouble, beyond what its children hold:
    // items that could not be read or not be named.
    static bool readChildren(const DiskScan &scan, std::uint32_t folder, std::vector<NamedChild> &into)
    {
        into.clear();
        std::int64_t childrenTrouble = 0;
        for (const std::uint32_t child : scan.children(folder)) {
            into.push_back({scan.name(child), child});
            childrenTrouble += scan.skipped(child);
        }
        std::sort(into.begin(), into.end(), byName);
        return scan.skipped(folder) == childrenTrouble;
    }

    // Pairs the children read last by name and pushes them: the gone ones to
    // come last, the later scan's in its id order before them.
    void pushMatchedChildren(std::uint32_t row, Unmatched unmatched)
    {
        m_pairs.clear();
        m_oldOnly.clear();
        auto older = m_oldChildren.begin();
        auto newer = m_newChildren.begin();
        while (older != m_oldChildren.end() || newer != m_newChildren.end()) {
            if (newer == m_newChildren.end() || (older != m_oldChildren.end() && older->name < newer->name)) {
                m_oldOnly.push_back(older++->id);
            } else if (older == m_oldChildren.end() || newer->name < older->name) {
                m_pairs.push_back({newer++->id, noEntry});
            } else if (isReplaced(older->id, newer->id)) {
                m_oldOnly.push_back(older++->id);
                m_pairs.push_back({newer++->id, noEntry});
            } else {
                m_pairs.push_back({newer++->id, older++->id});
            }
        }
        if (!m_pairs.empty() || !m_oldOnly.empty())
            m_openFolders.push_back(row);
        std::sort(m_oldOnly.begin(), m_oldOnly.end(), std::greater<>());
        for (const std::uint32_t old : m_oldOnly)
            m_pending.push_back({old, noEntry, row, unmatched});
        std::sort(m_pairs.begin(), m_pairs.end(), std::greater<>());
        for (const auto &[newer, old] : m_pairs)
            m_pending.push_back({old, newer, row, unmatched});
    }

    // A folder where a file was, or the reverse: two items of one name.
    bool isReplaced(std::uint32_t oldId, std::uint32_t newId) const
    {
        const EntryKind oldKind = m_old.kind(oldId);
        const EntryKind newKind = m_new.kind(newId);
        if (oldKind == EntryKind::unavailable || newKind == EntryKind::unavailable)
            return false;
        return (oldKind == EntryKind::directory) != (newKind == EntryKind::directory);
    }

    // Pushes the children of an item the earlier scan has no folder for:
    // each is then added or unknown like the item.
    void pushNewOnlyChildren(std::uint32_t folder, std::uint32_t row, Unmatched unmatched)
    {
        const std::span<const std::uint32_t> children = m_new.children(folder);
        if (children.empty())
            return;
        m_openFolders.push_back(row);
        m_ids.assign(children.begin(), children.end());
        std::sort(m_ids.begin(), m_ids.end(), std::greater<>());
        for (const std::uint32_t child : m_ids)
            m_pending.push_back({noEntry, child, row, unmatched});
    }

    const DiskScan &m_old;
    const DiskScan &m_new;
    const std::stop_token &m_stop;
    const CompareProgressHandler &m_progress;
    ScanComparison m_result;
    std::uint32_t m_newDone = 0; // the later scan's entries with a row

    std::vector<Pending> m_pending;
    std::vector<std::uint32_t> m_openFolders; // rows whose subtrees are not complete yet
    // Scratch for one folder at a time.
    std::vector<NamedChild> m_oldChildren;
    std::vector<NamedChild> m_newChildren;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_pairs; // the later entry, and its earlier one or none
    std::vector<std::uint32_t> m_oldOnly;
    std::vector<std::uint32_t> m_ids;
};

QString CompareFailure::localizedDescription(const DiskScan &oldScan, const DiskScan &newScan) const
{
    const QString before = decoded(oldScan.rootPath());
    const QString after = decoded(newScan.rootPath());
    switch (kind) {
    case Kind::otherRoot:
        return QCoreApplication::translate("CompareScans", "两次扫描的位置不同：“%1”与“%2”").arg(before, after);
    case Kind::otherTopFolder:
        return QCoreApplication::translate("CompareScans", "两次扫描的顶层文件夹名称不同：“%1”与“%2”")
            .arg(before, after);
    case Kind::tooManyEntries:
        return QCoreApplication::translate("CompareScans", "“%1”与“%2”的两次扫描合起来项目太多，无法逐项比较")
            .arg(before, after);
    case Kind::cancelled:
        break;
    }
    return {};
}

CompareResult compareScans(std::shared_ptr<const DiskScan> oldScan, std::shared_ptr<const DiskScan> newScan,
                           const CompareOptions &options, std::stop_token stop, const CompareProgressHandler &progress)
{
    if (oldScan->rootPath() != newScan->rootPath()) {
        if (!options.acceptOtherRoot)
            return CompareFailure{CompareFailure::Kind::otherRoot};
        if (rootEntryName(oldScan->rootPath()) != rootEntryName(newScan->rootPath()))
            return CompareFailure{CompareFailure::Kind::otherTopFolder};
    }
    // Rows are counted in 32 bits, and every entry of either scan may take one.
    if (oldScan->entryCount() + newScan->entryCount() >= std::int64_t(noRow))
        return CompareFailure{CompareFailure::Kind::tooManyEntries};
    ScanComparisonBuilder builder(std::move(oldScan), std::move(newScan), stop, progress);
    std::optional<ScanComparison> comparison = builder.build();
    if (!comparison)
        return CompareFailure{CompareFailure::Kind::cancelled};
    return std::move(*comparison);
}
