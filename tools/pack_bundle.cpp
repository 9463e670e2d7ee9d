// pack_bundle.cpp -- a story with the Windows player beside it, as one zip file.
//
// The player plays the one scenario beside it, so tvaro.exe and the story's
// package in one folder are all a reader needs: unzip, double-click. The zip
// stores its files as they are (no compression: the package's pictures are
// already as small as the player reads them, and the format stays simple),
// names in UTF-8.
//
// Sections: FILES, ZIP, MAIN.
#include "tools/pack_bundle.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/platform.h"
#include "tools/pack_files.h"
#include "tvaro_licence.h"

namespace {

const int64_t largestEntry = 0x7FFFFFFF;  // a stored zip entry without the 64-bit extension

const char readmeText[] =
    "%s\r\n"
    "\r\n"
    "【日本語】\r\n"
    "このフォルダーの tvaro.exe をダブルクリックすると、物語 %s が始まります。\r\n"
    "Down キー(またはクリック)で先へ、Up キー(またはホイール)で読んだページへ戻り、\r\n"
    "Space キー(または右クリック)で絵だけを見ます。選択肢はボタンを押して選びます。\r\n"
    "インストールは要りません。フォルダーごと消せば、何も残りません(しおりは除く)。\r\n"
    "\r\n"
    "[English]\r\n"
    "Double-click tvaro.exe in this folder and the story %s begins.\r\n"
    "Down (or a click) reads on, Up (or the wheel) pages back through what you read,\r\n"
    "Space (or a right click) shows the picture alone; at a choice, press a button.\r\n"
    "Nothing is installed: deleting the folder removes it (bookmarks aside).\r\n"
    "\r\n"
    "tvaro is free software under the MIT licence; see LICENSE.txt.\r\n";

// ---------------------------------------------------------------- FILES

int readWhole(const std::string& path, std::string& bytes) {
    std::string reason;
    if (hostReadFile(path, bytes, reason)) return 1;
    fault(path, "cannot be read: " + reason);
    return 0;
}

// The folder of the Windows build: $TVARO_WINDOWS_DIR, else build-win/
// (where scripts/build-windows puts it) beside this program's build or in
// the folder the tool runs in.
std::string windowsFolder() {
    std::vector<std::string> candidates;
    if (const char* given = std::getenv("TVARO_WINDOWS_DIR")) candidates.push_back(given);
    char exe[4096];
    if (platExecutablePath(exe, sizeof exe)) {
        std::filesystem::path here = std::filesystem::path(exe).parent_path();
        candidates.push_back((here / "build-win").string());
        candidates.push_back((here.parent_path() / "build-win").string());
    }
    candidates.push_back("build-win");
    std::error_code error;
    for (const std::string& c : candidates)
        if (std::filesystem::is_regular_file(std::filesystem::path(c) / "tvaro.exe", error)) return c;
    return std::string();
}


// The licence the tool was built with, its lines ended in CR LF for Notepad.
std::string licenceText() {
    std::string text;
    for (const char* p = tvaroLicence; *p; ++p) text += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    return text;
}

// ---------------------------------------------------------------- ZIP

uint32_t crc32(const std::string& bytes) {
    static uint32_t table[256];
    if (!table[1])
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void le16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void le32(std::string& out, uint32_t v) {
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

struct ZipEntry {
    std::string name;  // UTF-8, '/' between folders
    std::string bytes;
};

// A zip of stored entries: each local header and its bytes, then the
// central directory and its end record.
std::string zipOf(const std::vector<ZipEntry>& entries) {
    const uint32_t utf8Names = 1u << 11, storedVersion = 20, dosDate = (2026 - 1980) << 9 | 1 << 5 | 1;
    std::string out, directory;
    for (const ZipEntry& e : entries) {
        uint32_t crc = crc32(e.bytes), size = static_cast<uint32_t>(e.bytes.size()), offset = static_cast<uint32_t>(out.size());
        std::string common;
        le16(common, storedVersion);
        le16(common, utf8Names);
        le16(common, 0);  // stored
        le16(common, 0);  // time
        le16(common, dosDate);
        le32(common, crc);
        le32(common, size);
        le32(common, size);
        le16(common, static_cast<uint32_t>(e.name.size()));
        le16(common, 0);  // no extra field
        le32(out, 0x04034B50);
        out += common + e.name + e.bytes;
        le32(directory, 0x02014B50);
        le16(directory, storedVersion);
        directory += common;
        le16(directory, 0);  // no comment
        le16(directory, 0);  // disk
        le16(directory, 0);  // internal attributes
        le32(directory, 0);  // external attributes
        le32(directory, offset);
        directory += e.name;
    }
    uint32_t at = static_cast<uint32_t>(out.size());
    out += directory;
    le32(out, 0x06054B50);
    le16(out, 0);
    le16(out, 0);
    le16(out, static_cast<uint32_t>(entries.size()));
    le16(out, static_cast<uint32_t>(entries.size()));
    le32(out, static_cast<uint32_t>(directory.size()));
    le32(out, at);
    le16(out, 0);
    return out;
}

std::string withText(const char* format, const std::string& a, const std::string& b, const std::string& c) {
    std::vector<char> text(sizeof readmeText + 3 * (a.size() + 16));
    std::snprintf(text.data(), text.size(), format, a.c_str(), b.c_str(), c.c_str());
    return text.data();
}

}  // namespace

// ---------------------------------------------------------------- MAIN

int bundleWindows(const std::string& story, const std::string& outZip, int allowOutside, PackScenario packScenario) {
    std::string windows = windowsFolder();
    if (windows.empty()) {
        fault(outZip, "cannot be made: the Windows player tvaro.exe is not found; make it with scripts/build-windows "
                      "(or scripts/package-windows), or name its folder in TVARO_WINDOWS_DIR");
        return 1;
    }
    std::filesystem::path storyPath(story);
    std::string stem = storyPath.stem().string();
    if (stem.empty()) stem = "story";
    std::string ending = storyPath.extension().string();
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    std::string package;
    if (ending == ".qxt") {
        std::string temporary = outZip + ".qxn.part";
        int packed = packScenario(story, temporary, allowOutside) == 0 && readWhole(temporary, package);
        std::remove(temporary.c_str());
        if (!packed) return 1;
    } else if (!readWhole(story, package)) {
        return 1;
    }
    std::vector<ZipEntry> entries = {{stem + "/tvaro.exe", ""}, {stem + "/" + stem + ".qxn", package},
                                     {stem + "/README.txt", withText(readmeText, stem, stem, stem)},
                                     {stem + "/LICENSE.txt", licenceText()}};
    if (!readWhole((std::filesystem::path(windows) / "tvaro.exe").string(), entries[0].bytes)) return 1;
    for (const ZipEntry& e : entries)
        if (static_cast<int64_t>(e.bytes.size()) > largestEntry) {
            fault(outZip, e.name + " is larger than a zip of this tool holds (2 GiB)");
            return 1;
        }
    std::string zip = zipOf(entries), reason;
    Output out = {std::string(), nullptr, 0};
    if (!notAnInput(outZip) || !createOutput(out, outZip, 1)) return 1;
    if (!writeOutput(out, zip.data(), zip.size()) || !closeOutput(out)) {
        discardOutput(out);
        return 1;
    }
    return 0;
}
