// The built program run from a terminal with no display: orvella --compare
// prints the largest changes between an earlier scan of a place and a later
// one, read from folders, scan files or standard input, and refuses what it
// cannot do.

#include "TerminalProgram.h"

#include "support/ChangingTree.h"
#include "support/ChildProcess.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace {

const std::vector<std::string> inEnglish = {"LANGUAGE=en", "LC_ALL=C.UTF-8"};

ProgramRun orvella(const std::vector<std::string> &arguments)
{
    return orvellaOnTerminal(arguments, inEnglish);
}

std::string quoted(const std::string &path)
{
    std::string text = "'";
    for (const char c : path)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

std::string bytesText(const std::optional<std::int64_t> &bytes)
{
    return bytes ? std::to_string(*bytes) : "-";
}

// The changes the later tree shows, with the name its scan counts the disc
// image at, as --top tells.
std::vector<ExpectedChange> changesOf(const ChangingTree &place)
{
    const ProgramRun top = orvella({"--top", "100", place.place()});
    EXPECT_EQ(top.status, 0) << said(top);
    const bool countedAtNewName = top.output.find(place.place() + "/" + ChangingTree::newName + "\n")
                               != std::string::npos;
    std::vector<ExpectedChange> changes = place.changes();
    for (const ExpectedChange &linked : place.linkedChanges(countedAtNewName))
        changes.push_back(linked);
    return changes;
}

// What --compare prints for these changes: growth, losses, each largest
// first, then the unknown.
std::string linesOf(std::vector<ExpectedChange> changes, const std::string &place)
{
    std::stable_sort(changes.begin(), changes.end(), [](const ExpectedChange &a, const ExpectedChange &b) {
        const auto rank = [](const ExpectedChange &change) {
            return change.kind == "unknown" ? 2 : change.difference() > 0 ? 0 : 1;
        };
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return std::abs(a.difference()) > std::abs(b.difference());
    });
    std::string lines;
    for (const ExpectedChange &change : changes) {
        if (change.kind != "unknown" && change.difference() == 0)
            continue;
        const std::string sign = change.difference() > 0 ? "+" : "";
        lines += (change.kind == "unknown" ? "?" : sign + std::to_string(change.difference())) + "\t"
               + bytesText(change.oldBytes) + "\t" + bytesText(change.newBytes) + "\t" + place + "/" + change.path
               + "\n";
    }
    return lines;
}

// How the test hands the earlier state of the place to --compare.
struct EarlierSource {
    const char *what;
    // Makes the source while `place` is in its earlier state; returns the
    // path of it, or nothing when it cannot be made here.
    std::function<std::optional<std::string>(const TemporaryTree &, const ChangingTree &)> make;
};

const EarlierSource earlierSources[] = {
    {"our export",
     [](const TemporaryTree &tree, const ChangingTree &place) -> std::optional<std::string> {
         const ProgramRun run = orvella({"--export", tree.path("earlier.json.zst"), place.place()});
         EXPECT_EQ(run.status, 0) << said(run);
         return tree.path("earlier.json.zst");
     }},
    {"ncdu's export",
     [](const TemporaryTree &tree, const ChangingTree &place) -> std::optional<std::string> {
         const std::string ncdu = installedProgram("ncdu");
         if (ncdu.empty())
             return std::nullopt;
         const ProgramRun run = ncduExport(ncdu, place.place(), tree.path("ncdu.json"));
         EXPECT_EQ(run.status, 0) << run.errors;
         return tree.path("ncdu.json");
     }},
};

} // namespace

// The largest changes of a real tree, the earlier scan read from a scan
// file, ours or ncdu's (where it is installed); the JSON document tells the
// same, with totals that add up.
TEST(CompareCommand, PrintsTheLargestChangesOfATreeWithoutADisplay)
{
    for (const EarlierSource &source : earlierSources) {
        SCOPED_TRACE(source.what);
        TemporaryTree tree;
        ChangingTree place(tree);
        const std::optional<std::string> earlier = source.make(tree, place);
        if (!earlier)
            continue;
        place.change();
        const std::vector<ExpectedChange> changes = changesOf(place);

        std::vector<std::string> arguments = {"--compare", *earlier, place.place()};
        const ProgramRun run = orvella(arguments);
        EXPECT_EQ(run.status, 0) << said(run);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.output, linesOf(changes, place.place()));

        arguments.push_back("--json");
        const ProgramRun json = orvella(arguments);
        ASSERT_EQ(json.status, 0) << said(json);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json.output), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << json.output;
        std::int64_t grown = 0;
        std::int64_t lost = 0;
        for (const ExpectedChange &change : changes) {
            if (change.kind != "unknown")
                (change.difference() > 0 ? grown : lost) += std::abs(change.difference());
        }
        const QJsonObject totals = document[QLatin1String("totals")].toObject();
        EXPECT_EQ(totals[QLatin1String("grown")].toInteger(), grown);
        EXPECT_EQ(totals[QLatin1String("lost")].toInteger(), lost);
        EXPECT_EQ(totals[QLatin1String("unknownItems")].toInteger(), 1);
        std::string lines;
        for (const QJsonValue item : document[QLatin1String("changes")].toArray()) {
            const QJsonObject change = item.toObject();
            const qint64 difference = change[QLatin1String("change")].toInteger();
            const auto bytes = [&](const char *key) {
                const QJsonValue value = change[QLatin1String(key)];
                return value.isNull() ? std::string("-") : std::to_string(value.toInteger());
            };
            lines += (difference > 0 ? "+" : "") + std::to_string(difference) + "\t" + bytes("then") + "\t"
                   + bytes("now") + "\t" + change[QLatin1String("path")].toString().toStdString() + "\n";
        }
        const std::string text = linesOf(changes, place.place());
        EXPECT_EQ(lines, text.substr(0, text.find("?\t"))) << "the changes as the lines list them";

        // Three lines: the three largest differences, growth first.
        const ProgramRun three = orvella({"--compare", *earlier, place.place(), "--top", "3"});
        EXPECT_EQ(three.status, 0) << said(three);
        EXPECT_EQ(std::count(three.output.begin(), three.output.end(), '\n'), 3 + 1)
            << three.output << "and the one unknown item";
    }
}

// A copy of the earlier tree elsewhere is compared only when asked, since
// its top folder has the same name.
TEST(CompareCommand, ComparesACopyElsewhereWhenAskedFor)
{
    TemporaryTree earlierTree;
    const ChangingTree earlier(earlierTree);
    TemporaryTree tree;
    ChangingTree place(tree);
    place.change();

    expectRefusal(orvella({"--compare", earlier.place(), place.place()}), 2, "add --other-root");
    const ProgramRun run = orvella({"--compare", "--other-root", earlier.place(), place.place()});
    EXPECT_EQ(run.status, 0) << said(run);
    EXPECT_EQ(run.output, linesOf(changesOf(place), place.place()));
}

// Scan files come through a pipe or a redirection, plain or compressed,
// read once through: the list is the one the file itself gives.
TEST(CompareCommand, ReadsAScanFileFromStandardInput)
{
    TemporaryTree tree;
    ChangingTree place(tree);
    const std::string plain = tree.path("earlier.json");
    const std::string compressed = tree.path("earlier.json.gz");
    for (const std::string &file : {plain, compressed})
        ASSERT_EQ(orvella({"--export", file, place.place()}).status, 0);
    place.change();
    const ProgramRun fromFile = orvella({"--compare", plain, place.place()});
    ASSERT_EQ(fromFile.status, 0) << said(fromFile);
    ASSERT_NE(fromFile.output, "");

    const std::string later = quoted(place.place());
    for (const std::string &script : {
             "\"$ORVELLA\" --compare - " + later + " < " + quoted(plain),
             "cat " + quoted(plain) + " | \"$ORVELLA\" --compare - " + later,
             "cat " + quoted(compressed) + " | \"$ORVELLA\" --compare - " + later,
         }) {
        SCOPED_TRACE(script);
        const ProgramRun run = orvellaThroughShell(script, inEnglish);
        EXPECT_EQ(run.status, 0) << said(run);
        EXPECT_EQ(run.output, fromFile.output);
    }
    // The later scan through the pipe, as another command writes it.
    const ProgramRun laterFromPipe = orvellaThroughShell("\"$ORVELLA\" --export - " + later
                                                             + " | \"$ORVELLA\" --compare " + quoted(plain) + " -",
                                                         inEnglish);
    EXPECT_EQ(laterFromPipe.status, 0) << said(laterFromPipe);
    EXPECT_EQ(laterFromPipe.output, fromFile.output);
    // The other commands read standard input the same way.
    const ProgramRun top = orvellaThroughShell("cat " + quoted(compressed) + " | \"$ORVELLA\" --top 3 -", inEnglish);
    EXPECT_EQ(top.status, 0) << said(top);
    EXPECT_EQ(top.output, orvella({"--top", "3", plain}).output);
    // So does the window, which shows the scan once it is read.
    const std::string picture = tree.path("window.png");
    const ProgramRun window = orvellaThroughShell("cat " + quoted(compressed) + " | \"$ORVELLA\" --screenshot "
                                                      + quoted(picture) + " -",
                                                  {"LANGUAGE=en", "LC_ALL=C.UTF-8", "QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(window.status, 0) << said(window);
    EXPECT_EQ(::access(picture.c_str(), F_OK), 0) << "no window was shown";
}

// --compare-with at launch: the window opens on the folder compared with
// the scan file, and settles (here: takes its picture) once the comparison
// is shown; its arguments are refused as the other commands' are.
TEST(CompareCommand, TheWindowComparesWithAScanFileAtLaunch)
{
    TemporaryTree tree;
    ChangingTree place(tree);
    const std::string earlier = tree.path("earlier.json");
    ASSERT_EQ(orvella({"--export", earlier, place.place()}).status, 0);
    place.change();

    const std::string plain = tree.path("plain.png");
    const std::string compared = tree.path("compared.png");
    const ProgramRun plainRun = orvellaOnADisplay({"--screenshot", plain, place.place()});
    ASSERT_EQ(plainRun.status, 0) << said(plainRun);
    const ProgramRun comparedRun = orvellaOnADisplay(
        {"--compare-with", earlier, "--screenshot", compared, place.place()});
    ASSERT_EQ(comparedRun.status, 0) << said(comparedRun);
    ASSERT_EQ(::access(compared.c_str(), F_OK), 0) << "no window was pictured";
    EXPECT_NE(QImage(QString::fromStdString(plain)), QImage(QString::fromStdString(compared)))
        << "the window showed no comparison";

    const std::string folder = place.place();
    const struct {
        const char *what;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"standard input", {"--compare-with", "-", folder}, "--compare-with needs a scan file on this computer"},
        {"a URL of another machine",
         {"--compare-with", "sftp://server/earlier.json", folder},
         "--compare-with needs a scan file on this computer"},
        {"with --top", {"--compare-with", earlier, "--top", "3", folder}, "--compare-with shows the comparison"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusal(orvella(c.arguments), 2, c.message);
    }
}

TEST(CompareCommand, RefusesWhatItCannotCompareInPlainWords)
{
    TemporaryTree tree;
    makeSourcesToRefuse(tree);
    const std::string folder = tree.path("folder");
    const struct {
        const char *what;
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {"one source", {"--compare", folder}, 2, "--compare needs two scans"},
        {"a bad count", {"--compare", folder, folder, "--top", "0"}, 2, "--top needs a whole number of at least 1"},
        {"a plain file", {"--compare", tree.path("plain.txt"), folder}, 2, "neither a folder nor a scan file"},
        {"a scan file cut short",
         {"--compare", folder, tree.path("broken.json")},
         1,
         "cannot read " + tree.path("broken.json")},
        {"a missing folder", {"--compare", tree.path("missing"), folder}, 1, "cannot read " + tree.path("missing")},
        {"two different places", {"--compare", folder, tree.root()}, 2, "different places"},
        {"standard input twice", {"--compare", "-", "-"}, 2, "standard input can be read only once"},
        {"a window's option", {"--compare", folder, folder, "--type", "video"}, 2, "--compare shows no window"},
        {"json alone", {"--json", folder}, 2, "--json and --other-root go with --compare"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusal(orvella(c.arguments), c.status, c.message);
    }
    // A pipe that carries no scan file is a scan that cannot be read.
    expectRefusal(orvellaThroughShell("echo nothing | \"$ORVELLA\" --compare - " + quoted(folder), inEnglish), 1,
                  "cannot read standard input");
}
