// qt_language.cpp -- the desktop player's own texts in the reader's
// language: its translations (i18n/, built into the program) and Qt's own
// for the toolkit's dialogs, the hook the toolkit-free texts pass through,
// and the reader's kept choice in desktop.ini ([view] language).
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTemporaryFile>
#include <QTranslator>

#include <cstdio>
#include <map>
#include <string>

#include "platform/ui_language.h"
#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_settings_file.h"
#include "platform/ui_text.h"

namespace {

const char ownTranslations[] = ":/i18n/tvaro_%1.qm";  // %1: the language's code
const char languageKey[] = "view/language";

int shownLanguage = uiEnglish;  // the language the player's texts are in now
int ownLoaded;                  // ownTranslator holds shownLanguage's texts
int installed;                  // both translators are the application's

QTranslator& ownTranslator() {
    static QTranslator t;
    return t;
}

QTranslator& toolkitTranslator() {
    static QTranslator t;
    return t;
}

// Each text once translated, kept for the process: the hook hands out its
// bytes, which callers hold no longer than a message's showing.
std::map<std::string, std::string>& translatedTexts() {
    static std::map<std::string, std::string> texts;
    return texts;
}

const char* translated(const char* context, const char* text) {
    if (!ownLoaded) return text;
    std::string key = std::string(context) + '\x04' + text;
    std::map<std::string, std::string>& texts = translatedTexts();
    auto found = texts.find(key);
    if (found == texts.end()) {
        QString shown = ownTranslator().translate(context, text);
        found = texts.emplace(key, shown.isEmpty() ? std::string(text) : shown.toStdString()).first;
    }
    return found->second.c_str();
}

void uninstall() {
    if (!installed) return;
    QCoreApplication::removeTranslator(&ownTranslator());
    QCoreApplication::removeTranslator(&toolkitTranslator());
    installed = 0;
}

}  // namespace

void desktopUseLanguage(int language) {
    uninstall();
    translatedTexts().clear();
    ownLoaded = 0;
    uiTextHook = nullptr;
    shownLanguage = uiEnglish;
    // English is the texts as written: nothing is loaded, nothing changes.
    if (language <= uiEnglish || language >= uiLanguageCount) return;
    QString code = QString::fromLatin1(uiLanguageCode(language));
    if (!ownTranslator().load(QString::fromLatin1(ownTranslations).arg(code))) return;
    ownLoaded = 1;
    shownLanguage = language;
    uiTextHook = translated;
    // Qt's own words (OK, Cancel, the file dialog's): missing ones stay English.
    if (!toolkitTranslator().load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        std::fprintf(stderr, uiText("Message", "tvaro: Qt's own texts in %s are not installed (qt6-translations-l10n)\n"),
                     uiLanguageCode(language));
    desktopInstallLanguage();
}

void desktopInstallLanguage() {
    if (!ownLoaded || installed || !QCoreApplication::instance()) return;
    QCoreApplication::installTranslator(&toolkitTranslator());
    QCoreApplication::installTranslator(&ownTranslator());
    installed = 1;
}

int desktopLanguage() { return shownLanguage; }

int loadLanguageSetting() {
    QTemporaryFile copy;
    openSettingsCopy(copy);
    QSettings s(copy.fileName(), QSettings::IniFormat);
    return uiLanguageOfCode(s.value(QString::fromLatin1(languageKey)).toString().toLatin1().constData());
}

void saveLanguageSetting(int language) {
    QTemporaryFile copy;
    if (!openSettingsCopy(copy)) return;
    QSettings s(copy.fileName(), QSettings::IniFormat);
    if (language >= 0 && language < uiLanguageCount)
        s.setValue(QString::fromLatin1(languageKey), QString::fromLatin1(uiLanguageCode(language)));
    else
        s.remove(QString::fromLatin1(languageKey));
    s.sync();
    keepSettingsCopy(copy);
}
