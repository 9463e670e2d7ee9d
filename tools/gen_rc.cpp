// gen_rc.cpp -- writes the Windows resource script (the menu and dialogs 102-107) from resources/dialogs.cpp.
//
//   gen_rc OUT.rc ICON.ico MANIFEST
//
// A host tool run by the Windows build, so that the templates the Windows
// dialog manager builds from and the ones the other drivers lay out are one
// set of data. Texts are written in code page 932, the code page the script
// declares; a text that cannot be written so stops the tool (status 1).
// The program's icon, the About box, which only Windows draws from the
// script, and the program's manifest are written after them.
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/shift_jis.h"
#include "resources/dialogs.h"
#include "resources/names.h"
#include "tvaro_version.h"

namespace {

// Styles every template and control of its kind gets; what differs between
// templates (a caption bar, a sorted list) comes from the data.
const char dialogStyle[] = "WS_POPUP | DS_MODALFRAME | DS_SETFONT";
const char captionStyle[] = " | WS_CAPTION | WS_SYSMENU";
const char listBoxStyle[] =
    "WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT";
const char buttonStyle[] = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON";
const int lastDialogId = bookmarkLoadDialogId;  // the scenario list, the choices, the bookmark lists

// File > About, in dialog units: the icon, then one line of text a row.
struct AboutLine {
    const char* text;
    int y, cy;
};
const char aboutCaption[] = "About tvaro";
const AboutLine aboutLines[] = {
    {"tvaro " TVARO_VERSION, 10, 10},                           // name and version
    {"Plays illustrated stories told in Japanese text.", 22, 10},  // what it is
    {"Copyright (c) 2026 the tvaro authors.", 38, 10},            // the licence, as LICENSE has it
    {"Released under the MIT License.", 48, 10},
};
const int aboutWidth = 270, aboutHeight = 86, aboutTextX = 40;

// UTF-8 to a quoted code page 932 string of the script; 0 when it cannot be
// converted or a character would end in a quote or backslash byte, which
// the resource compiler would read as the string's end or an escape.
int quoted(const char* text, std::string& out) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == (iconv_t)-1) return 0;
    std::string bytes(std::strlen(text) * 2 + 1, '\0');
    char* in = const_cast<char*>(text);  // iconv's signature; only read
    size_t inLeft = std::strlen(text), outLeft = bytes.size();
    char* to = &bytes[0];
    size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (done == (size_t)-1 || inLeft != 0) return 0;
    bytes.resize(bytes.size() - outLeft);
    out = "\"";
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (isShiftJisLeadByte(b) && i + 1 < bytes.size()) {
            unsigned char trail = static_cast<unsigned char>(bytes[i + 1]);
            if (trail == '"' || trail == '\\') return 0;
            out += bytes[i];
            out += bytes[++i];
        } else if (b == '"') {
            out += "\"\"";
        } else if (b == '\\') {
            out += "\\\\";
        } else {
            out += bytes[i];
        }
    }
    out += "\"";
    return 1;
}

int fault(const char* what, const char* text) {
    std::fprintf(stderr, "gen_rc: %s cannot be written in code page 932: %s\n", what, text);
    return 0;
}

int writeMenu(std::string& rc) {
    rc += std::string(menuName) + " MENU\nBEGIN\n";
    int level = 0;
    for (int i = 0; i < mainMenuCount; ++i) {
        const MenuItem& item = mainMenu[i];
        for (; level > item.level; --level) rc += std::string(2 * level, ' ') + "END\n";
        std::string indent(2 * item.level + 2, ' ');
        if (!item.text) {
            rc += indent + "MENUITEM SEPARATOR\n";
            continue;
        }
        std::string text;
        if (!quoted(item.text, text)) return fault("a menu item", item.text);
        if (item.command == 0) {
            rc += indent + "POPUP " + text + "\n" + indent + "BEGIN\n";
            level = item.level + 1;
        } else {
            rc += indent + "MENUITEM " + text + ", " + std::to_string(item.command) + "\n";
        }
    }
    for (; level > 0; --level) rc += std::string(2 * level, ' ') + "END\n";
    rc += "END\n\n";
    return 1;
}

std::string box(int x, int y, int cx, int cy) {
    return std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(cx) + ", " + std::to_string(cy);
}

int writeDialog(const DialogTemplate& t, std::string& rc) {
    rc += std::to_string(t.id) + " DIALOG " + box(t.x, t.y, t.cx, t.cy) + "\n";
    rc += std::string("STYLE ") + dialogStyle + (t.caption ? captionStyle : "") + "\n";
    std::string text;
    if (t.caption) {
        if (!quoted(t.caption, text)) return fault("a dialog caption", t.caption);
        rc += "CAPTION " + text + "\n";
    }
    if (!quoted(t.fontFace, text)) return fault("a dialog font", t.fontFace);
    rc += "FONT " + std::to_string(t.fontPoints) + ", " + text + "\nBEGIN\n";
    for (int i = 0; i < t.controlCount && i < maxTemplateControls; ++i) {
        const DialogControlTemplate& c = t.controls[i];
        if (!quoted(c.text, text)) return fault("a control's text", c.text);
        bool list = c.kind == controlListBox;
        std::string style = list ? std::string(listBoxStyle) + (c.sorted ? " | LBS_SORT" : "") : buttonStyle;
        rc += "  CONTROL " + text + ", " + std::to_string(c.id) + (list ? ", \"ListBox\", " : ", \"Button\", ") +
              style + ", " + box(c.x, c.y, c.cx, c.cy) + "\n";
    }
    rc += "END\n\n";
    return 1;
}

// The icon by its path as the resource compiler is given it.
int writeIcon(const char* path, std::string& rc) {
    std::string name;
    if (!quoted(path, name)) return fault("the icon's path", path);
    rc += std::to_string(programIconId) + " ICON " + name + "\n\n";
    return 1;
}

// The manifest the system reads when the program starts (resource 1 of
// type 24, RT_MANIFEST), by its path.
int writeManifest(const char* path, std::string& rc) {
    std::string name;
    if (!quoted(path, name)) return fault("the manifest's path", path);
    rc += "1 24 " + name + "\n\n";
    return 1;
}

int writeAbout(std::string& rc) {
    std::string text;
    rc += std::to_string(aboutDialogId) + " DIALOG " + box(0, 0, aboutWidth, aboutHeight) + "\n";
    rc += std::string("STYLE ") + dialogStyle + captionStyle + " | DS_CENTER\n";
    if (!quoted(aboutCaption, text)) return fault("a dialog caption", aboutCaption);
    rc += "CAPTION " + text + "\n";
    const DialogTemplate* font = findDialogTemplate(scenarioListDialogId);  // the face every dialog has
    if (!quoted(font->fontFace, text)) return fault("a dialog font", font->fontFace);
    rc += "FONT " + std::to_string(font->fontPoints) + ", " + text + "\nBEGIN\n";
    rc += "  ICON " + std::to_string(programIconId) + ", -1, 10, 10, 0, 0\n";
    for (const AboutLine& line : aboutLines) {
        if (!quoted(line.text, text)) return fault("a control's text", line.text);
        rc += "  LTEXT " + text + ", -1, " + box(aboutTextX, line.y, aboutWidth - aboutTextX - 10, line.cy) + "\n";
    }
    rc += "  DEFPUSHBUTTON \"OK\", IDOK, " + box(aboutWidth - 60, aboutHeight - 22, 50, 14) + "\n";
    rc += "END\n\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: gen_rc OUT.rc ICON.ico MANIFEST\n");
        return 2;
    }
    std::string rc =
        "// Generated from resources/dialogs.cpp by tools/gen_rc.cpp; edit those, not this.\n"
        "#include <windows.h>\n"
        "#pragma code_page(932)\n"
        "LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT\n\n";
    if (!writeMenu(rc)) return 1;
    for (int id = scenarioListDialogId; id <= lastDialogId; ++id) {
        const DialogTemplate* t = findDialogTemplate(id);
        if (!t) {
            std::fprintf(stderr, "gen_rc: dialog %d is missing from resources/dialogs.cpp\n", id);
            return 1;
        }
        if (!writeDialog(*t, rc)) return 1;
    }
    if (!writeIcon(argv[2], rc) || !writeAbout(rc) || !writeManifest(argv[3], rc)) return 1;
    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(rc.data(), 1, rc.size(), f) != rc.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "gen_rc: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
