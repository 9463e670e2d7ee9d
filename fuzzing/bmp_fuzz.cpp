// bmp_fuzz.cpp -- fuzzes the graphic loader: the input is one BMP file,
// loaded as graphic 1 from its own file (the text form) and again from the
// record of a package built around it (the compiled form). Whatever is
// drawn must stay inside the 640 x 240 rectangle the graphic is placed at.
#include <cstring>
#include <string>

#include "fuzzing/fuzz_engine.h"
#include "render/surfaces.h"
#include "scenario/discovery.h"
#include "render/graphic_loader.h"
#include "scenario/package.h"
#include "scenario/text_scenario.h"
#include "app/startup.h"

namespace {

const int placeX = 100, placeY = 100;
const uint8_t background = 0x5A;  // every channel of the untouched picture
const int trailerBytes = 64;      // behind the record: bytes no decoder may take as its own

// Bytes of the picture from (x, y) on, count pixels, all still the background.
bool untouched(int x, int y, int count) {
    static uint8_t row[3 * 800];
    if (!row[0]) std::memset(row, background, sizeof row);
    // Rows are stored bottom row first, 3 bytes a pixel.
    size_t at = (static_cast<size_t>(bufferHeight - 1 - y) * bufferWidth + x) * 3;
    return count <= 0 || std::memcmp(picBuf + at, row, 3 * static_cast<size_t>(count)) == 0;
}

// Nothing outside columns placeX to placeX + 639 and rows placeY to placeY + 239 changed.
void checkPlacement() {
    const int right = placeX + machineWidth;
    for (int y = 0; y < bufferHeight; ++y) {
        bool holds = y >= placeY && y < placeY + machineHeight
                         ? untouched(0, y, placeX) && untouched(right, y, bufferWidth - right)
                         : untouched(0, y, bufferWidth);
        fuzzCheck(holds, "a graphic draws only inside its placed rectangle");
    }
}

// A package whose graphic 1 is the bitmap, placed like the file form's, and
// whose script is one line; bytes of 0xFF follow the record.
std::string packageAround(const uint8_t* data, size_t size) {
    std::string script = "x\r\n";
    uint8_t header[packageHeaderBytes] = {};
    std::memcpy(header, packageMagic, packageMagicBytes);
    putLe16(header + packageSizeOffset, 640);
    putLe16(header + packageSizeOffset + 2, 240);
    std::memset(header + packageSceneTableOffset, packageEmptySlot, sceneCount * sceneSlots);
    putLe32(header + packageScriptLengthOffset, static_cast<uint32_t>(script.size()));
    uint32_t record = static_cast<uint32_t>(packageHeaderBytes + script.size());
    putLe32(header + packageDirectoryOffset + 4 * 1, record);
    uint8_t recordHeader[packageRecordHeaderBytes];
    putLe16(recordHeader, placeX);
    putLe16(recordHeader + 2, placeY);
    putLe32(recordHeader + 4, static_cast<uint32_t>(size));

    std::string out(reinterpret_cast<const char*>(header), sizeof header);
    for (char c : script) out += static_cast<char>(c ^ scriptMask);
    out.append(reinterpret_cast<const char*>(recordHeader), sizeof recordHeader);
    out.append(reinterpret_cast<const char*>(data), size);
    out.append(trailerBytes, static_cast<char>(0xFF));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetEngine();
    fuzzWriteFile("g.bmp", data, size);
    std::strcpy(programDirectory, fuzzScratchDirectory().c_str());
    std::strcpy(graphicTable[1].fileName, "g.bmp");
    graphicTable[1].x = placeX;
    graphicTable[1].y = placeY;
    compiledScenario = 0;
    fuzzUsePictureSurfaces(background);
    loadGraphic(1);
    checkPlacement();

    fuzzWriteFile("s.qxn", packageAround(data, size));
    std::strcpy(scenarioFileName, "s.qxn");
    compiledScenario = 1;
    loadScenario();
    fuzzCheck(scriptData != nullptr, "the package around the bitmap is read");
    fuzzUsePictureSurfaces(background);
    loadGraphic(1);
    checkPlacement();
    return 0;
}
