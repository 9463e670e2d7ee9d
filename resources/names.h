// names.h -- the message captions and texts, and the window's class, title and menu names, as one list.
//
// Every spelling here is kept exactly as stored scenarios and scripts expect
// it, mistakes and all ("TAVRO", "irregal", "Irregal"): readers' tools find
// the window by its class and title, and the messages are what players of
// the stories have always seen.
#pragma once

// ---- Message captions.
const char captionFileNotOpen[] = "File not Open";                   // a script or a graphic that cannot be opened
const char captionConfigNotOpen[] = "File not Open (config)";        // a configuration or package that cannot be opened
const char captionGraphicListNotOpen[] = "File not Open (graphic)";  // a graphic list that cannot be opened
const char captionConfigIrregular[] = "File irregal (config)";       // a package refused
const char captionGraphicIrregular[] = "File Irregal";               // a bitmap refused
const char captionError[] = "Error";
const char captionWarning[] = "Warning";

// ---- Message texts said from more than one place.
const char textNoScenario[] = "No scenario file exists";

// ---- The main window.
const char windowClassName[] = "TAVRO Paint";  // window class; on X11 the object name and WM_CLASS
const char windowTitle[] = "TVARO Novel";
const char menuName[] = "IDR_MENU";            // the menu resource
