// check_package.cpp -- the checks of a compiled package: its header, scene table, graphic records and bitmaps, then its script.
//
// The header and the records are binary: their diagnostics have line 0 and
// name the scene, slot or graphic with the byte offset of the field. The
// script is text, judged with its own lines and columns.
#include <cstring>
#include <string>
#include <vector>

#include "scenario/package_format.h"
#include "tools/check_parts.h"

namespace {

std::string at(int64_t offset) { return " (byte " + std::to_string(offset) + ")"; }

// One graphic's record, as the player's lookup finds it.
struct Record {
    int valid;         // 1: the lookup finds it
    // Set even when valid is 0, so that checkPackage can tell an entry of zero from one that
    // points somewhere unusable.
    int64_t offset;    // of the record
    int64_t x, y;
    int64_t length;    // of its bitmap, cut at the end of the file
    int cut;           // 1: the stated length ran past the end
};

// Fills all graphicCount records from the directory, whose entries are 4-byte offsets from the
// start of the file. A record that starts inside the header, or whose own header does not fit in
// the file, stays invalid with zero position and length.
void readRecords(HostFile file, const uint8_t* header, int64_t fileSize, Record* records) {
    for (int n = 0; n < graphicCount; ++n) {
        Record& r = records[n];
        // Clears what an earlier package left here, since the caller's array outlives a call.
        r = Record{0, le32(header + packageDirectoryOffset + 4 * n), 0, 0, 0, 0};
        uint8_t record[packageRecordHeaderBytes];
        if (r.offset < packageHeaderBytes || r.offset + packageRecordHeaderBytes > fileSize ||
            !readFileAt(file, r.offset, record, sizeof record))
            continue;
        r.valid = 1;
        r.x = le16(record);
        r.y = le16(record + 2);
        r.length = le32(record + 4);
        // Not negative, because the test above made sure the record header fits. With 500 bytes
        // left, a stated length of 800 becomes 500 and cut is set.
        int64_t available = fileSize - r.offset - packageRecordHeaderBytes;
        if (r.length > available) {
            r.length = available;
            r.cut = 1;
        }
    }
}

}  // namespace

// Header faults end the check at once, as the later offsets and sizes rest on the header; faults
// of slots and graphics are listed and the check goes on. Once the file is open, each way out
// closes it.
void checkPackage(const std::string& path, CheckList& list) {
    HostFile file = platOpenFile(path.c_str());
    if (!file) {
        addDiagnostic(list, path, 0, 0, true, "cannot be opened (the player shows 'File not Open (config)')");
        return;
    }
    int64_t fileSize = platFileSize(file);
    uint8_t header[packageHeaderBytes];
    if (fileSize < packageHeaderBytes || !readFileAt(file, 0, header, packageHeaderBytes) ||
        std::memcmp(header, packageMagic, packageMagicBytes) != 0) {
        addDiagnostic(list, path, 0, 0, true,
                      "not a package: it does not begin with QXN and a zero byte, or is shorter than its " +
                          std::to_string(packageHeaderBytes) + "-byte header (the player shows 'File irregal (config)')");
        platCloseFile(file);
        return;
    }
    uint32_t scriptLength = le32(header + packageScriptLengthOffset);
    // Bounds the length by the real file before the script buffer is allocated from it. The
    // subtraction cannot go below zero, as shorter files were turned away above.
    if (scriptLength > fileSize - packageHeaderBytes || scriptLength > maxScriptBytes) {
        addDiagnostic(list, path, 0, 0, true,
                      "the script length " + std::to_string(scriptLength) + at(packageScriptLengthOffset) +
                          " runs past the end of the file or beyond 256 MiB (the player shows 'File irregal (config)')");
        platCloseFile(file);
        return;
    }
    int width = static_cast<int>(le16(header + packageSizeOffset));
    int height = static_cast<int>(le16(header + packageSizeOffset + 2));

    // Static storage keeps its values between calls, so each field has to be set again before it
    // is used.
    static Record records[graphicCount];
    readRecords(file, header, fileSize, records);
    static ScriptSetting setting;
    setting.scenesKnown = 1;
    int used[graphicCount] = {};
    for (int s = 0; s < sceneCount; ++s) {
        setting.sceneDefined[s] = 0;
        for (int k = 0; k < sceneSlots; ++k) {
            int offset = packageSceneTableOffset + sceneSlots * s + k;
            int g = header[offset];
            std::string slot = "scene " + std::to_string(s) + " slot " + std::to_string(k) + at(offset);
            // Also guards the indexing of used and records below, which hold graphicCount entries.
            if (g >= graphicCount) {
                // The packing tool writes 255 for an empty slot.
                if (g != packageEmptySlot)
                    addDiagnostic(list, path, 0, 0, false,
                                  slot + " holds " + std::to_string(g) +
                                      ", which names no graphic: the player leaves the slot empty");
                continue;
            }
            // Set before the record is looked up: a scene whose graphic has no record still counts
            // as defined for checkScript.
            setting.sceneDefined[s] = 1;
            // A graphic named only by scene 0 is therefore not marked used, and its faults stay
            // warnings.
            if (s == 0) continue;  // scene 0 shows the background alone
            used[g] = 1;
            if (!records[g].valid)
                addDiagnostic(list, path, 0, 0, true,
                              slot + " names graphic " + std::to_string(g) +
                                  ", for which the package holds no record (the player shows 'File Irregal')");
        }
    }
    // Runs after the whole scene table, because used decides between error and warning.
    for (int n = 0; n < graphicCount; ++n) {
        const Record& r = records[n];
        int64_t entry = packageDirectoryOffset + 4 * n;
        if (!r.valid) {
            // A used graphic without a record was reported at its slot already, and a zero entry
            // is passed over in silence. An unused entry of 2, inside the header, gets the
            // warning.
            if (r.offset != 0 && !used[n])
                addDiagnostic(list, path, 0, 0, false,
                              "graphic " + std::to_string(n) + "'s directory entry" + at(entry) +
                                  " points outside the package");
            continue;
        }
        std::string what = "graphic " + std::to_string(n) + " (record at byte " + std::to_string(r.offset) + ")";
        if (r.cut)
            addDiagnostic(list, path, 0, 0, used[n] != 0, what + " runs past the end of the package: cut there");
        BitmapPlace place = {path, 0, 0, what, used[n] != 0};
        // The bitmap starts right behind its record header, and the trimmed length keeps its reads
        // inside the package.
        checkBitmap(file, r.offset + packageRecordHeaderBytes, r.length, r.x, r.y, width, height, place, list);
    }

    std::vector<uint8_t> script(scriptLength);
    if (scriptLength && !readFileAt(file, packageHeaderBytes, script.data(), scriptLength)) {
        addDiagnostic(list, path, 0, 0, true, "its script cannot be read");
        platCloseFile(file);
        return;
    }
    platCloseFile(file);
    // Taken from the stored bytes, so it must be computed before the loop changes them. One mask
    // byte serves the whole script: with 0x5A, a stored 0x7F becomes 0x25, a percent sign.
    uint8_t mask = maskOfScript(script.data(), script.size());
    for (uint8_t& b : script) b ^= mask;
    setting.file = path;
    // The setting borrows the script's bytes, so the vector must live until checkScript returns;
    // the file is no longer needed by then.
    setting.script = script.data();
    setting.size = script.size();
    setting.width = width;
    setting.height = height;
    checkScript(setting, list);
}
