// qt_speech.cpp -- View > Read Aloud on the desktop window: its menu
// item, the voice and rate that Preferences choose (kept in desktop.ini),
// and the speech engine (Qt TextToSpeech), made only once something is to
// be said, so that a run without Read Aloud never starts one.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QSlider>
#include <QTemporaryFile>
#include <QTextToSpeech>
#include <QTimer>
#include <QVoice>

#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_settings_file.h"
#include "platform/qt/qt_view_internal.h"

void (*desktopReadAloudChosen)(int on);
void (*desktopSpeechEnded)();

namespace {

// Marked for the translations; each is looked up where it is shown.
const char itemText[] = QT_TRANSLATE_NOOP("Menu", "Read A&loud");
const char noEngineText[] = QT_TRANSLATE_NOOP("Menu", "Read A&loud (No Speech Engine Found)");

QString menuText(const char* text) { return QCoreApplication::translate("Menu", text); }
const char preferredEngine[] = "speechd";  // speech-dispatcher, with espeak-ng beneath it on Debian

// The stories are Japanese: the voice speaks Japanese whatever the desktop's language.
QLocale storyLocale() { return QLocale(QLocale::Japanese, QLocale::Japan); }

QPointer<QTextToSpeech> engine;  // a child of the frame, made at the first word, gone with it
QPointer<QMainWindow> frame;
int engineMissing;  // making it failed since Read Aloud was last turned on
QString waiting;    // given since the last stop, said once the window is idle
int flushQueued;    // a flush of waiting is posted
int saying;         // something given is still being said
int sawSpeaking;    // the engine began speaking since the last say
int says;           // says so far: a late check of an earlier one is passed over
const int startLimitMs = 3000;  // an engine that has not begun by then will not: Auto goes on
QAction* readAloudAction;
SpeechSettings chosen = {0, 0, std::string()};
int chosenLoaded;

void ended() {
    if (!saying) return;
    saying = 0;
    if (desktopSpeechEnded) desktopSpeechEnded();
}

void useChosenVoice(QTextToSpeech* tts) {
    tts->setRate(chosen.rate / double(maxSpeechRate));
    if (chosen.voice.empty()) return;
    const QString name = QString::fromStdString(chosen.voice);
    for (const QVoice& v : tts->availableVoices())
        if (v.name() == name) return tts->setVoice(v);
}

void engineStateChanged(QTextToSpeech::State state) {
    if (state == QTextToSpeech::Speaking) sawSpeaking = 1;
    // Ready again after speaking: said to its end. An error ends it too,
    // or Auto would wait for a voice that never finishes.
    if ((state == QTextToSpeech::Ready && sawSpeaking) || state == QTextToSpeech::Error) ended();
}

QTextToSpeech* speechEngine() {
    if (engine) return engine;
    if (engineMissing) return nullptr;
    const QStringList engines = QTextToSpeech::availableEngines();
    QTextToSpeech* made = nullptr;
    if (!engines.isEmpty()) {
        QString name = engines.contains(QLatin1String(preferredEngine)) ? QString::fromLatin1(preferredEngine) : engines.first();
        QObject* owner = frame ? static_cast<QObject*>(frame.data()) : QCoreApplication::instance();
        made = new QTextToSpeech(name, owner);
    }
    // An engine that reached its server but has no voice for the desktop's
    // own language reports an error too; it is given Japanese below.
    if (!made || (made->state() == QTextToSpeech::Error &&
                  made->errorReason() == QTextToSpeech::ErrorReason::Initialization)) {
        delete made;
        engineMissing = 1;
        // Said once, in the item itself; reading goes on without a voice.
        if (readAloudAction) readAloudAction->setText(menuText(noEngineText));
        return nullptr;
    }
    made->setLocale(storyLocale());
    useChosenVoice(made);
    QObject::connect(made, &QTextToSpeech::stateChanged, engineStateChanged);
    engine = made;
    return engine;
}

void flush() {
    flushQueued = 0;
    if (waiting.isEmpty() || !engine) return;
    QString text = waiting;
    waiting.clear();
    sawSpeaking = 0;
    int said = ++says;
    engine->say(text);
    // A server that takes the text and never speaks it (a broken output
    // module) would keep Auto waiting for ever.
    QTimer::singleShot(startLimitMs, engine, [said] {
        if (said == says && saying && !sawSpeaking) ended();
    });
}

void chooseFromMenu(bool on) {
    chosen.readAloud = on ? 1 : 0;
    engineMissing = 0;
    if (readAloudAction) readAloudAction->setText(menuText(itemText));
    saveSpeechSettings(chosen);
    if (desktopReadAloudChosen) desktopReadAloudChosen(chosen.readAloud);
}

}  // namespace

SpeechSettings loadSpeechSettings() {
    QTemporaryFile copy;
    openSettingsCopy(copy);
    QSettings s(copy.fileName(), QSettings::IniFormat);
    SpeechSettings p = {0, 0, std::string()};
    p.readAloud = s.value(QStringLiteral("speech/readAloud"), false).toBool() ? 1 : 0;
    bool ok = false;
    int rate = s.value(QStringLiteral("speech/rate"), 0).toInt(&ok);
    if (ok && rate >= minSpeechRate && rate <= maxSpeechRate) p.rate = rate;
    // The file is the user's to edit: a name longer than any voice's is none.
    QString voice = s.value(QStringLiteral("speech/voice")).toString();
    if (voice.size() <= maxVoiceNameChars) p.voice = voice.toStdString();
    return p;
}

void saveSpeechSettings(const SpeechSettings& p) {
    QTemporaryFile copy;
    if (!openSettingsCopy(copy)) return;
    QSettings s(copy.fileName(), QSettings::IniFormat);
    s.setValue(QStringLiteral("speech/readAloud"), p.readAloud != 0);
    s.setValue(QStringLiteral("speech/rate"), p.rate);
    s.setValue(QStringLiteral("speech/voice"), QString::fromStdString(p.voice));
    s.sync();
    keepSettingsCopy(copy);
}

void speechWindowMade(QMainWindow* w, QMenu* view) {
    speechWindowGone();
    frame = w;
    chosen = loadSpeechSettings();
    chosenLoaded = 1;
    readAloudAction = view->addAction(menuText(engineMissing ? noEngineText : itemText));
    readAloudAction->setCheckable(true);
    readAloudAction->setChecked(chosen.readAloud != 0);
    QObject::connect(readAloudAction, &QAction::triggered, chooseFromMenu);
}

// The engine goes with its frame; a new window starts one afresh.
void speechWindowGone() {
    readAloudAction = nullptr;
    if (engine && engine->parent() == frame.data()) delete engine;
    frame = nullptr;
    engineMissing = 0;
    waiting.clear();
    flushQueued = 0;
    saying = 0;
}

int desktopSpeak(const std::string& utf8) {
    if (!speechEngine()) return 0;
    if (!waiting.isEmpty()) waiting += QLatin1Char('\n');
    waiting += QString::fromStdString(utf8);
    saying = 1;
    // Posted: a step's blocks are said as one, and a choice's question is
    // said while its dialog waits for the reader.
    if (!flushQueued) {
        flushQueued = 1;
        QTimer::singleShot(0, engine, flush);
    }
    return 1;
}

void desktopStopSpeech() {
    waiting.clear();
    if (engine && saying) engine->stop();
    ended();
}

int desktopSpeaking() { return saying; }

// ---------------------------------------------------------------- Preferences

SpeechRows speechRows(QFormLayout* form) {
    if (!chosenLoaded) chosen = loadSpeechSettings();
    SpeechRows rows = {new QComboBox, new QSlider(Qt::Horizontal)};
    rows.voice->addItem(QCoreApplication::translate("Dialog", "The engine's own"), QString());
    // The voices are the engine's: it is started for them only where Read
    // Aloud is on, so opening Preferences never starts a speech server.
    QTextToSpeech* tts = chosen.readAloud ? speechEngine() : engine.data();
    if (tts)
        for (const QVoice& v : tts->availableVoices()) rows.voice->addItem(v.name(), v.name());
    const QString kept = QString::fromStdString(chosen.voice);
    if (!kept.isEmpty() && rows.voice->findData(kept) < 0) rows.voice->addItem(kept, kept);
    if (engineMissing) {
        rows.voice->setItemText(0, QCoreApplication::translate("Dialog", "No speech engine found"));
        rows.voice->setEnabled(false);
    }
    rows.rate->setRange(minSpeechRate, maxSpeechRate);
    rows.rate->setPageStep(2);
    form->addRow(QCoreApplication::translate("Dialog", "Reading aloud, &voice:"), rows.voice);
    form->addRow(QCoreApplication::translate("Dialog", "Reading aloud, r&ate:"), rows.rate);
    showSpeechRows(rows, chosen);
    return rows;
}

void showSpeechRows(const SpeechRows& rows, const SpeechSettings& p) {
    int at = rows.voice->findData(QString::fromStdString(p.voice));
    rows.voice->setCurrentIndex(at >= 0 ? at : 0);
    rows.rate->setValue(p.rate);
}

void speechRowsChosen(const SpeechRows& rows) {
    std::string voice = rows.voice->currentData().toString().toStdString();
    int rate = rows.rate->value();
    // Written only once changed: a reader who never chose keeps the file as it was.
    if (voice == chosen.voice && rate == chosen.rate) return;
    chosen.voice = voice;
    chosen.rate = rate;
    saveSpeechSettings(chosen);
    if (engine) {
        if (chosen.voice.empty()) engine->setLocale(storyLocale());  // its default voice again
        useChosenVoice(engine);
    }
}
