/*
 * Maps extensions and file names to classes through three fixed word tables. Each table splits its
 * rows into lower-case keys when it is constructed and indexes them in an open-addressing hash
 * table, which lookups then only read. Keys and classes stand in parallel vectors and a slot
 * refers to a position in both, so the two must grow together. The accessors at the end build
 * their table on the first call and return the same one afterwards.
 */
#include "scan/classes/FileClassTables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

std::uint64_t hashKey(std::string_view key)
{
    // FNV-1a: keys are a few bytes long, where it is as good as anything.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // Read as unsigned char, since a negative char would be sign-extended and change the upper
    // bits of the hash too.
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

FileClassWordTable::FileClassWordTable(std::initializer_list<Row> rows)
{
    for (const Row &row : rows) {
        std::string_view words(row.words);
        while (!words.empty()) {
            const std::size_t space = words.find(' ');
            const std::string_view word = words.substr(0, space);
            // At the last word `space` is npos, and npos + 1 would wrap to 0, remove nothing and
            // repeat the word forever; so the whole rest is removed instead.
            words.remove_prefix(space == std::string_view::npos ? words.size() : space + 1);
            // Two spaces in a row give an empty word, which must not become a key.
            if (word.empty())
                continue;
            std::string key(word);
            for (char &c : key) {
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            }
            m_longestKey = std::max(m_longestKey, key.size());
            m_keys.push_back(std::move(key));
            m_classes.push_back(row.spectrum);
        }
    }

    // A power of two lets a mask replace the modulo, and three slots per key leave empty ones to
    // end each probe. With 20 keys at least 60 slots are needed, so 16 doubles to 64.
    std::size_t slotCount = 16;
    while (slotCount < m_keys.size() * 3)
        slotCount *= 2;
    m_slots.assign(slotCount, 0);
    for (std::size_t index = 0; index < m_keys.size(); ++index) {
        std::size_t slot = hashKey(m_keys[index]) & (slotCount - 1);
        // Walks on from the hashed slot to the first empty one. Meeting the same word on the way
        // stops the program, even when both rows give the same class.
        for (; m_slots[slot]; slot = (slot + 1) & (slotCount - 1)) {
            if (m_keys[m_slots[slot] - 1] == m_keys[index]) {
                std::fprintf(stderr, "orvella: classification word listed twice: %s\n", m_keys[index].c_str());
                std::abort();
            }
        }
        // Position + 1 keeps 0 free to mean empty; 16 bits limit a table to 65535 words.
        m_slots[slot] = static_cast<std::uint16_t>(index + 1);
    }
}

std::optional<FileSpectrum> FileClassWordTable::find(std::string_view lowerCaseKey) const
{
    // A key longer than the longest listed word can't match, so it is turned away before it is
    // hashed.
    if (lowerCaseKey.size() > m_longestKey || m_slots.empty())
        return std::nullopt;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hashKey(lowerCaseKey) & mask; m_slots[slot]; slot = (slot + 1) & mask) {
        const std::size_t index = m_slots[slot] - 1;
        if (m_keys[index] == lowerCaseKey)
            return m_classes[index];
    }
    return std::nullopt;
}

std::size_t FileClassWordTable::count(FileSpectrum spectrum) const
{
    std::size_t matching = 0;
    for (FileSpectrum listed : m_classes)
        matching += listed == spectrum;
    return matching;
}

const FileClassWordTable &extensionTable()
{
    // Adjacent literals are joined with nothing between them, so each line that continues on the
    // next must end in a space: without it "r3d" and "braw" would become the single word
    // "r3dbraw".
    static const FileClassWordTable table{
        {FileSpectrum::video,
         "mov mp4 m4v mkv avi webm wmv asf mpg mpeg m2v m2ts mts vob 3gp 3g2 flv f4v rm rmvb ogv dv mxf qt r3d "
         "braw insv prproj fcpxml drp aep aepx srt vtt ass ssa"},
        {FileSpectrum::image,
         "jpg jpeg jpe jfif png apng gif heic heif hif webp avif bmp dib tif tiff svg svgz ico icns jxl jp2 j2k "
         "exr hdr tga psd psb ai eps fig sketch afdesign afphoto indd idml xcf kra ora procreate clip raw dng cr2 "
         "cr3 nef nrw arw srf sr2 raf orf rw2 pef x3f iiq rwl erf fbx blend glb gltf stl usdz usd usda usdc 3ds "
         "dae ttf otf ttc woff woff2"},
        {FileSpectrum::audio,
         "wav wave aif aiff aifc caf mp3 m4a m4b m4p aac flac ogg oga opus alac wma mka au snd amr ac3 eac3 dts "
         "dff dsf mid midi kar spx aup3 als flp sesx rpp ptx rex rx2"},
        {FileSpectrum::document,
         "pdf doc docx docm dot dotx odt ott pages rtf rtfd txt text md markdown adoc rst wiki tex xls xlsx xlsm "
         "xlsb xltx ods ots numbers csv tsv psv ppt pptx pptm pps ppsx potx odp otp key epub mobi azw azw3 fb2 "
         "cbz djvu eml mbox ics vcf db sqlite sqlite3 duckdb dbf parquet avro arrow feather orc rdata rds"},
        {FileSpectrum::source,
         "swift m mm h hh hpp c cc cpp cxx cs java kt kts scala groovy go rs zig lua py pyw ipynb rb php pl pm r "
         "jl dart ex exs erl hrl clj cljs fs fsx vb pas asm s sh bash zsh fish ps1 bat cmd sql graphql gql proto "
         "thrift js jsx mjs cjs ts tsx mtsx cts vue svelte astro html htm xhtml css scss sass less styl json "
         "jsonc jsonl ndjson xml xsd xsl xslt yaml yml toml ini conf cfg cmake gradle xcconfig entitlements plist "
         "pbxproj xib storyboard xcstrings strings stringsdict lock sum map wasm o a pdb dsym"},
        {FileSpectrum::application,
         "app appex pkg mpkg dmg iso img udf toast sparseimage exe msi msix msixbundle appx appxbundle apk aab "
         "ipa deb rpm appimage flatpak snap crx jar war ear dylib so dll ocx sys kext"},
        {FileSpectrum::archive,
         "zip zipx 7z rar tar tgz tbz tbz2 txz tzst gz bz bz2 xz zst lz lz4 lzma cab arj lha lzh ace cpio xip xar "
         "sit sitx hqx tarball bak backup bkp old qcow qcow2 vmdk vdi vhd vhdx pvm vbox"},
    };
    return table;
}

// classifyEntry looks here only for names with no full stop or with their last one at the very
// start, so a word such as "build.txt" would never be found.
const FileClassWordTable &wholeNameTable()
{
    static const FileClassWordTable table{
        {FileSpectrum::source,
         "makefile gnumakefile dockerfile containerfile gemfile rakefile podfile vagrantfile brewfile gradlew "
         ".gitignore .gitattributes .gitmodules .editorconfig .npmrc .zshrc .bashrc"},
        {FileSpectrum::document, "readme license license-mit copying authors changelog"},
    };
    return table;
}

// Used for folders only, so a word may stand both here and among the file extensions, as "app" and
// "key" do; only a repeat within one table aborts.
const FileClassWordTable &packageTable()
{
    static const FileClassWordTable table{
        {FileSpectrum::application, "app appex bundle framework plugin kext prefpane xpc pkg mpkg xcframework"},
        {FileSpectrum::image, "photoslibrary photolibrary aplibrary lrdata"},
        {FileSpectrum::video, "fcpbundle imovielibrary"},
        {FileSpectrum::audio, "logicx band"},
        {FileSpectrum::document, "pages numbers key rtfd"},
        {FileSpectrum::source, "xcodeproj xcworkspace playground"},
        {FileSpectrum::archive, "sparsebundle backupbundle"},
    };
    return table;
}
