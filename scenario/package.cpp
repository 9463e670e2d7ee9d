// package.cpp -- owns packageFile: reads a compiled scenario package and finds its graphics.
//
// The layout is in package_format.h.
// The file is distrusted: a header cut short, a script running past the end
// and records outside the file are refused before anything is taken over.
#include "scenario/package.h"

#include <cstdlib>
#include <cstring>

#include "resources/names.h"
#include "scenario/text_scenario.h"
#include "script/interpreter_reset.h"

PackageState package;

namespace {

int64_t& packageSize = package.packageSize;

// Reads count bytes, in as many calls as the host needs; returns 0 when the
// file ends first.
int readFully(HostFile file, uint8_t* buffer, uint32_t count) {
    while (count > 0) {
        uint32_t got = platReadFile(file, buffer, count);
        if (got == 0 || got > count) return 0;
        buffer += got;
        count -= got;
    }
    return 1;
}

void refusePackage(const char* path) { platMessageBox(path, captionConfigIrregular); }

}  // namespace

void loadPackage(const char* path) {
    packageFile = platOpenFile(path);
    if (!packageFile) {
        platMessageBox(path, captionConfigNotOpen);
        return;
    }
    // The whole header is read and checked before any of it is taken over:
    // a refused package leaves the tables as the shared steps reset them.
    uint8_t header[packageHeaderBytes];
    uint32_t got = platReadFile(packageFile, header, packageHeaderBytes);
    if (got < packageHeaderBytes || std::memcmp(header, packageMagic, packageMagicBytes) != 0) {
        refusePackage(path);
        return;
    }
    int64_t fileSize = platFileSize(packageFile);
    // A script length past the end of the file, or beyond what any script
    // may be, is refused like a wrong magic: no script, no scenes, no size.
    uint32_t scriptLength = le32(header + packageScriptLengthOffset);
    if (scriptLength > fileSize - packageHeaderBytes || scriptLength > maxScriptBytes) {
        refusePackage(path);
        return;
    }
    // One byte more than the script, so an empty script is a real block too;
    // a block that cannot be had is a script that cannot be read.
    uint8_t* script = static_cast<uint8_t*>(std::malloc(size_t{scriptLength} + 1));
    if (!script || !readFully(packageFile, script, scriptLength)) {
        std::free(script);
        refusePackage(path);
        return;
    }
    uint8_t mask = maskOfScript(script, scriptLength);
    for (uint32_t i = 0; i < scriptLength; ++i) script[i] ^= mask;

    packageSize = fileSize;
    scenarioWidth = static_cast<int>(le16(header + packageSizeOffset));
    scenarioHeight = static_cast<int>(le16(header + packageSizeOffset + 2));
    // A slot byte of 100 or more names no directory entry: the slot is empty.
    // The packing tool writes 255 for an empty slot.
    for (int s = 0; s < sceneCount; ++s)
        for (int k = 0; k < sceneSlots; ++k) {
            int value = header[packageSceneTableOffset + sceneSlots * s + k];
            sceneTable[s][k] = value < graphicCount ? value : -1;
        }
    scriptData = script;
    scriptSize = static_cast<int>(scriptLength);
    // A new script starts the story over. This and the text form's are the
    // loader's only calls up into the interpreter.
    resetInterpreter();
}

int lookupPackageGraphic(int n, int& x, int& y, uint32_t& length) {
    if (!packageFile || packageSize == 0 || n < 0 || n >= graphicCount) return 0;
    uint8_t entry[4];
    if (!platSeekFile(packageFile, packageDirectoryOffset + 4 * n, seekBegin) ||
        !readFully(packageFile, entry, sizeof entry))
        return 0;
    // A record inside the header (an unused entry holds 0) or past the end
    // of the file is no record.
    int64_t offset = le32(entry);
    if (offset < packageHeaderBytes || offset + packageRecordHeaderBytes > packageSize) return 0;
    uint8_t record[packageRecordHeaderBytes];
    if (!platSeekFile(packageFile, offset, seekBegin) || !readFully(packageFile, record, sizeof record))
        return 0;
    x = static_cast<int>(le16(record));
    y = static_cast<int>(le16(record + 2));
    // A bitmap length running past the end of the file ends with the file.
    int64_t available = packageSize - offset - packageRecordHeaderBytes;
    length = le32(record + 4);
    if (length > available) length = static_cast<uint32_t>(available);
    return 1;
}

void resetPackage() { package = PackageState{}; }
