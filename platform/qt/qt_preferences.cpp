// qt_preferences.cpp -- Edit > Preferences: what the menus set one by
// one (zoom, the window's form, resuming, Skip and Auto's pace) in one
// dialog, kept in the same settings file; the model is the reader's view's.
// The player's language is chosen here too.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_view_internal.h"
#include "platform/ui_language.h"

namespace {

const int previewChars = 40;  // the preview's page: a line of this many characters
const int baseStepMs = 100;
const int perCharStepMs = 5;

// The widgets have no owner when made; the dialog's layouts take them over, so these pointers hold
// only while the box in desktopPreferences lives. The plain functions below take a Form instead of
// capturing widgets.
struct Form {
    QComboBox* zoom;
    QCheckBox* classic;
    QCheckBox* resume;
    QCheckBox* unread;
    QSlider* base;
    QSlider* perChar;
    QLabel* baseShown;
    QLabel* perCharShown;
    QLabel* preview;
    // Kept apart from ReaderPreferences: read() and show() leave these rows alone, and
    // speechRowsChosen takes them on OK.
    SpeechRows speech;
    QComboBox* language;  // the system's, then each language by its own name
};

// The language combo's rows, after the first (the system's): each
// language named in itself, so that a reader finds their own.
const char* const languageNames[] = {
    "English",            // uiEnglish
    "\u65E5\u672C\u8A9E",  // uiJapanese
};
// Checks the count only. The order must follow the language numbers too, since a row's index less
// one is the language saved.
static_assert(sizeof languageNames / sizeof languageNames[0] == uiLanguageCount, "one row per language");

// The combo's rows: 1x to 4x, then Fit.
int rowOfZoom(int zoom) { return zoom == fitZoomChoice ? maxMenuZoom : zoom - 1; }
// The inverse of rowOfZoom: row 0 is zoom 1, and the row numbered maxMenuZoom is Fit. The names
// added in desktopPreferences must keep that order.
int zoomOfRow(int row) { return row == maxMenuZoom ? fitZoomChoice : row + 1; }

// Filled by position, so the order here must match the fields of ReaderPreferences.
ReaderPreferences read(const Form& f) {
    return {zoomOfRow(f.zoom->currentIndex()), f.classic->isChecked() ? 1 : 0, f.resume->isChecked() ? 1 : 0,
            f.unread->isChecked() ? 1 : 0, f.base->value(), f.perChar->value()};
}

// A slider signals only when its value really changes, so callers run showPace afterwards rather
// than count on the signal.
void show(Form& f, const ReaderPreferences& p) {
    f.zoom->setCurrentIndex(rowOfZoom(p.zoom));
    f.classic->setChecked(p.classicWindow != 0);
    f.resume->setChecked(p.resume != 0);
    f.unread->setChecked(p.skipUnread != 0);
    f.base->setValue(p.autoBaseMs);
    f.perChar->setValue(p.autoPerCharMs);
}

// Works from what the sliders hold now, not from what is saved: a base of 1500 ms reads "1.5 s",
// and the preview follows before anything is kept.
void showPace(Form& f) {
    ReaderPreferences p = read(f);
    f.baseShown->setText(QCoreApplication::translate("Dialog", "%1 s").arg(p.autoBaseMs / 1000.0, 0, 'f', 1));
    f.perCharShown->setText(QCoreApplication::translate("Dialog", "%1 ms").arg(p.autoPerCharMs));
    f.preview->setText(QCoreApplication::translate("Dialog", "Auto turns a page of %1 characters after %2 s.")
                           .arg(previewChars)
                           .arg(preferredAutoPauseMs(p, previewChars) / 1000.0, 0, 'f', 1));
}

// A page step is five single steps: 500 ms for the pause slider, 25 ms for the one per character.
QSlider* slider(int low, int high, int step) {
    QSlider* s = new QSlider(Qt::Horizontal);
    s->setRange(low, high);
    s->setSingleStep(step);
    s->setPageStep(step * 5);
    return s;
}

// The preferences as they stand: the view's, and the pace's (the speed's own
// pause where none of the reader's is kept).
ReaderPreferences current(PaceSettings& pace) {
    ViewSettings& kept = viewRemembered();
    pace = loadPaceSettings();
    // The kept speed comes from a settings file and indexes the preset tables below, so a number
    // outside them falls back to normal.
    int speed = pace.autoSpeed >= 0 && pace.autoSpeed < autoPresetCount ? pace.autoSpeed : normalAutoSpeed;
    // Zoom and window form are asked of the running desktop, the rest of the kept settings. A kept
    // pause of 0 means none of the reader's own, and the speed's preset stands in for it.
    ReaderPreferences p = {desktopZoomChoice(), desktopClassicWindow(), kept.resume, pace.skipUnread,
                           pace.autoBaseMs ? pace.autoBaseMs : autoPresetBaseMs[speed],
                           pace.autoPerCharMs ? pace.autoPerCharMs : autoPresetPerCharMs[speed]};
    return settlePreferences(p);
}

// Pace arrives as it was loaded, so that fields the dialog has no row for, such as autoSpeed, are
// carried through to the save.
void apply(QMainWindow* w, const ReaderPreferences& was, const ReaderPreferences& chosen, PaceSettings pace,
           int keptLanguage, int language) {
    ReaderPreferences p = settlePreferences(chosen);
    ViewSettings& kept = viewRemembered();
    kept.resume = p.resume;
    kept.classicWindow = p.classicWindow;
    saveViewSettings(kept);
    pace.skipUnread = p.skipUnread;
    int speed = pace.autoSpeed >= 0 && pace.autoSpeed < autoPresetCount ? pace.autoSpeed : normalAutoSpeed;
    // Both numbers are kept or neither. Moving only the pause slider stores the per-character
    // value as well, even if it equals the preset; with both at the preset, zeros are stored and
    // the pace follows the chosen speed again.
    bool ownPace = p.autoBaseMs != autoPresetBaseMs[speed] || p.autoPerCharMs != autoPresetPerCharMs[speed];
    pace.autoBaseMs = ownPace ? p.autoBaseMs : 0;
    pace.autoPerCharMs = ownPace ? p.autoPerCharMs : 0;
    // This also saves the pace, ticks the View menu's items and hands the values to the front
    // end's hooks.
    paceChosen(pace);
    if (p.zoom != was.zoom) viewChooseZoom(w, p.zoom);
    // The window's form is the window's making: it is made again, at this page.
    // So is its language, kept for the runs to come.
    if (language != keptLanguage) saveLanguageSetting(language);
    // Changing the row from the system's to the very language already showing is saved, but gives
    // no reason to make the window again.
    int shown = chosenUiLanguage(-1, language) != desktopLanguage() && language != keptLanguage;
    // Last, because the form and language the new window needs must be saved by now.
    if ((p.classicWindow != was.classicWindow || shown) && desktopOpenStory)
        desktopOpenStory(std::string(), desktopOpenWindowChanged);
}

}  // namespace

void desktopPreferences(QMainWindow* w) {
    // No second dialog opens while a modal one is up.
    if (!w || desktopModalDepth > 0) return;
    PaceSettings pace;
    const ReaderPreferences was = current(pace);
    QDialog box(w);
    box.setWindowTitle(QCoreApplication::translate("Dialog", "Preferences"));
    Form f = {};
    f.zoom = new QComboBox;
    for (const char* name : {"1\u00D7", "2\u00D7", "3\u00D7", "4\u00D7", QT_TRANSLATE_NOOP("Dialog", "Fit")})
        f.zoom->addItem(QCoreApplication::translate("Dialog", name));
    f.classic = new QCheckBox(QCoreApplication::translate("Dialog", "&Window as the story sets it"));
    f.resume = new QCheckBox(QCoreApplication::translate("Dialog", "&Resume where I left off"));
    f.unread = new QCheckBox(QCoreApplication::translate("Dialog", "Skip goes on past &unread text"));
    f.language = new QComboBox;
    f.language->setObjectName(QStringLiteral("language"));
    f.language->addItem(QCoreApplication::translate("Dialog", "As the System Says"));
    for (const char* name : languageNames) f.language->addItem(QString::fromUtf8(name));
    const int keptLanguage = loadLanguageSetting();
    // The system's choice is -1 and takes row 0, so language 0 is row 1; the OK path subtracts the
    // one again.
    f.language->setCurrentIndex(keptLanguage + 1);
    f.base = slider(minAutoBaseMs, maxAutoBaseMs, baseStepMs);
    f.perChar = slider(minAutoPerCharMs, maxAutoPerCharMs, perCharStepMs);
    f.baseShown = new QLabel;
    f.perCharShown = new QLabel;
    f.preview = new QLabel;
    QFormLayout* form = new QFormLayout;
    form->addRow(QCoreApplication::translate("Dialog", "&Zoom:"), f.zoom);
    form->addRow(f.classic);
    form->addRow(f.resume);
    form->addRow(f.unread);
    QHBoxLayout* baseRow = new QHBoxLayout;
    baseRow->addWidget(f.base);
    baseRow->addWidget(f.baseShown);
    form->addRow(QCoreApplication::translate("Dialog", "Auto's &pause:"), baseRow);
    QHBoxLayout* perCharRow = new QHBoxLayout;
    perCharRow->addWidget(f.perChar);
    perCharRow->addWidget(f.perCharShown);
    form->addRow(QCoreApplication::translate("Dialog", "&Each character:"), perCharRow);
    form->addRow(f.preview);
    f.speech = speechRows(form);
    form->addRow(QCoreApplication::translate("Dialog", "&Language:"), f.language);
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* reset = buttons->addButton(QCoreApplication::translate("Dialog", "Reset to &Defaults"), QDialogButtonBox::ResetRole);
    QVBoxLayout* all = new QVBoxLayout(&box);
    all->addLayout(form);
    all->addWidget(buttons);
    // Filled before the signals are connected, hence the explicit showPace.
    show(f, was);
    showPace(f);
    // Capturing f by reference works because exec() returns before f leaves scope.
    QObject::connect(f.base, &QSlider::valueChanged, [&f] { showPace(f); });
    QObject::connect(f.perChar, &QSlider::valueChanged, [&f] { showPace(f); });
    // Reset changes only the form; the preferences are stored by apply, after OK.
    QObject::connect(reset, &QPushButton::clicked, [&f] {
        show(f, defaultPreferences());
        showPace(f);
        showSpeechRows(f.speech, {0, 0, std::string()});
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    // exec() runs its own event loop, so menu commands can arrive meanwhile; the raised depth
    // turns them away here. It is lowered before either way out.
    ++desktopModalDepth;
    ++desktopDialogsShown;
    int accepted = box.exec() == QDialog::Accepted;
    --desktopModalDepth;
    if (!accepted) return;
    // Before apply, which may have the window made again.
    speechRowsChosen(f.speech);
    apply(w, was, read(f), pace, keptLanguage, f.language->currentIndex() - 1);
}
