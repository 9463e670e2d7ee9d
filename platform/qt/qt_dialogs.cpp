// qt_dialogs.cpp -- the desktop driver's modal dialogs, built
// from the dialog model, and its message boxes.
//
// Sections: CAPTIONS, WIDGETS, LAYOUT, DRIVER.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QFileDialog>
#include <QFontDatabase>
#include <QProcess>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWindow>


#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "resources/dialogs.h"
#include "platform/cp932_encoder.h"
#include "platform/qt/qt_driver.h"
#include "platform/reader_view.h"
#include "platform/text_engine.h"

namespace {

// ---------------------------------------------------------------- CAPTIONS

// Choice captions are drawn by the engine's own text engine, so that they
// wrap exactly where the dialog procedure measured them. They are drawn on
// one scratch surface, kept for the process like the engine's surfaces.
const int captionSurfaceWidth = 1024;   // wider or taller buttons show their caption clipped
const int captionSurfaceHeight = 1024;
const int captionInset = 4;             // the text's left and right margin inside a button
const int measureBottom = 999;          // a rectangle bottom no caption reaches
const int dialogDpi = 96;
const int defaultDialogPoints = 9;
const int maxDialogPoints = 720;

HostBitmap captionBitmap;
uint8_t* captionBits;
HostContext captionContext;

bool haveCaptionSurface() {
    if (captionContext) return true;
    if (!captionBitmap) captionBitmap = platCreateBitmap(captionSurfaceWidth, captionSurfaceHeight, &captionBits);
    if (!captionBitmap) return false;
    captionContext = platCreateContext();
    if (!captionContext) return false;
    platSelectBitmap(captionContext, captionBitmap);
    return true;
}

// The caption's glyphs, word-wrapped and centred in a button of width x
// height, as a mask in colour over transparency.
QImage captionImage(const std::string& text, HostFont font, int width, int height, QColor colour) {
    QImage image(width > 0 ? width : 1, height > 0 ? height : 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (text.empty() || !haveCaptionSurface()) return image;
    const int stride = (captionSurfaceWidth * 3 + 3) & ~3;
    std::memset(captionBits, 0xFF, static_cast<size_t>(stride) * captionSurfaceHeight);
    HostFont old = platSelectFont(captionContext, font);
    Rect measure = {captionInset, 0, width - captionInset, measureBottom};
    int textHeight = platDrawText(captionContext, text.c_str(), &measure, textWordBreak | textCenter | textMeasureOnly);
    int top = height > textHeight ? (height - textHeight) / 2 : 0;
    Rect r = {captionInset, top, width - captionInset, top + textHeight};
    platDrawText(captionContext, text.c_str(), &r, textWordBreak | textCenter);
    platSelectFont(captionContext, old);
    QRgb ink = colour.rgb();
    int w = width < captionSurfaceWidth ? width : captionSurfaceWidth;
    int h = height < captionSurfaceHeight ? height : captionSurfaceHeight;
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = captionBits + static_cast<size_t>(captionSurfaceHeight - 1 - y) * stride;
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            if (in[3 * x] == 0 && in[3 * x + 1] == 0 && in[3 * x + 2] == 0) out[x] = ink;
    }
    return image;
}

// ---------------------------------------------------------------- WIDGETS

// A push button whose caption the text engine draws. Over a zoomed window
// the caption is drawn at zoom 1 and each pixel made a block, as the page's
// own text is: it wraps where the dialog procedure measured it, and its
// glyphs are the page's glyphs, only larger.
class ChoiceButton : public QPushButton {
public:
    std::string caption;  // scenario text, drawn by the text engine
    HostFont font = nullptr;
    int scale = 1;        // the zoom the dialog is shown at
    int readerKeys = 0;   // a choice in the reader's view: the focus ring and the pointer's highlight

    void render() {
        QColor ink = palette().color(QPalette::ButtonText);
        if (scale <= 1) {
            glyphs = captionImage(caption, font, width(), height(), ink);
            return;
        }
        glyphs = captionImage(caption, font, width() / scale, height() / scale, ink)
                     .scaled(width() / scale * scale, height() / scale * scale, Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        if (readerKeys && underMouse()) {
            QColor over = palette().color(QPalette::Highlight);
            over.setAlpha(70);
            painter.fillRect(rect(), over);
        }
        painter.drawImage(0, 0, glyphs);
        if (readerKeys && hasFocus()) {
            // Clearly the one Return takes: two pixels of the caption's colour, as thick as the zoom makes them.
            const int ring = 2 * (scale > 1 ? scale : 1);
            QColor ink = palette().color(QPalette::ButtonText);
            painter.fillRect(0, 0, width(), ring, ink);
            painter.fillRect(0, height() - ring, width(), ring, ink);
            painter.fillRect(0, 0, ring, height(), ink);
            painter.fillRect(width() - ring, 0, ring, height(), ink);
        }
    }

    void enterEvent(QEnterEvent* event) override {
        QPushButton::enterEvent(event);
        update();
    }

    void leaveEvent(QEvent* event) override {
        QPushButton::leaveEvent(event);
        update();
    }

    void resizeEvent(QResizeEvent* event) override {
        QPushButton::resizeEvent(event);
        render();
    }

private:
    QImage glyphs;
};

// The thin frame of a dialog without a caption bar, drawn over its buttons,
// which take the dialog's whole area; as thick as the zoom.
class ThinFrame : public QWidget {
public:
    int scale = 1;

    explicit ThinFrame(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (scale > 1) {
            QColor line = palette().color(QPalette::Shadow);
            painter.fillRect(0, 0, width(), scale, line);
            painter.fillRect(0, height() - scale, width(), scale, line);
            painter.fillRect(0, 0, scale, height(), line);
            painter.fillRect(width() - scale, 0, scale, height(), line);
            return;
        }
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
};

class ModalDialog : public QDialog {
public:
    HostDialog model;
    std::vector<QWidget*> controls;  // one per model control, same order
    ThinFrame* thinFrame = nullptr;
    HostFont dialogFont = nullptr;   // for buttons the procedure gave no font
    QWidget* initialFocus = nullptr; // where the keyboard focus is when it opens
    int scale = 1;                   // the main window's zoom, where it owns the dialog

    explicit ModalDialog(HostDialog m) : model(m) {}

    // A choice dialog of the reader's view: 1-4 choose, Up and Down move
    // the focus, Return and Space take the focused button.
    int choiceKeys = 0;

    std::vector<ChoiceButton*> buttons() const {
        std::vector<ChoiceButton*> list;
        for (QWidget* c : controls)
            if (ChoiceButton* b = dynamic_cast<ChoiceButton*>(c)) list.push_back(b);
        return list;
    }

    bool choiceKey(const QKeyEvent* event) {
        std::vector<ChoiceButton*> list = buttons();
        const int n = static_cast<int>(list.size());
        int focus = -1;
        for (int i = 0; i < n; ++i)
            if (list[i]->hasFocus()) focus = i;
        int chosen = choiceOfKey(event->key(), n);
        if (chosen >= 0) {
            list[chosen]->click();
            return true;
        }
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
            int next = stepChoiceFocus(focus, event->key() == Qt::Key_Up ? -1 : 1, n);
            if (next >= 0) list[next]->setFocus(Qt::TabFocusReason);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (focus >= 0) list[focus]->click();
            return true;
        default:
            return false;
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (choiceKeys && event->type() == QEvent::KeyPress && choiceKey(static_cast<QKeyEvent*>(event))) return true;
        return QDialog::eventFilter(watched, event);
    }

    // Sends a command to the dialog procedure; ends the dialog when it did.
    void command(int id, int notification) {
        if (model->ended) return;  // a press queued behind the one that ended it
        writeBackSelections();
        model->proc(model, msgCommand, static_cast<uintptr_t>(id) | (static_cast<uintptr_t>(notification) << 16), 0);
        if (model->ended) done(model->result);
    }

    void writeBackSelections() {
        for (size_t i = 0; i < controls.size(); ++i) {
            QListWidget* list = dynamic_cast<QListWidget*>(controls[i]);
            if (!list) continue;
            QListWidgetItem* current = list->currentItem();
            model->controls[i].selection = current && current->isSelected() ? list->row(current) : -1;
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (choiceKeys && choiceKey(event)) return;
        switch (event->key()) {
        case Qt::Key_Escape:
            command(commandCancel, 0);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter presses the focused button; with none it is the dialog's OK.
            if (QAbstractButton* b = dynamic_cast<QAbstractButton*>(focusWidget())) b->click();
            else command(commandOk, 0);
            return;
        default:
            QDialog::keyPressEvent(event);
        }
    }

    // Given again once shown: the window system's activation may move it.
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (initialFocus) initialFocus->setFocus();
    }

    // The close box is the dialog's cancel command; the procedure decides.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (!model->ended) command(commandCancel, 0);
    }
};

// ---------------------------------------------------------------- LAYOUT

QRect boxOf(const Rect& r) {
    int w = r.right - r.left, h = r.bottom - r.top;
    return QRect(r.left, r.top, w > 1 ? w : 1, h > 1 ? h : 1);
}

QRect scaled(const QRect& r, int s) { return s == 1 ? r : QRect(r.topLeft() * s, r.size() * s); }

// The player's own dialogs (the bookmark slots) speak the reader's language;
// the stories' dialogs keep their words.
[[maybe_unused]] const char* const ownDialogWords[] = {
    QT_TRANSLATE_NOOP("Dialog", "Save"),    // dialog 106's caption, as its template has it
    QT_TRANSLATE_NOOP("Dialog", "Load"),    // dialog 107's
    QT_TRANSLATE_NOOP("Dialog", "OK"),      // their buttons
    QT_TRANSLATE_NOOP("Dialog", "Cancel"),
};
bool ownDialog(HostDialog m) {
    return m->source && (m->source->id == bookmarkSaveDialogId || m->source->id == bookmarkLoadDialogId);
}

// A button's caption in the reader's language, as the text engine takes
// it (code page 932); the caption as it was where a character has no code.
std::string ownCaption(const std::string& caption) {
    QString shown = QCoreApplication::translate("Dialog", caption.c_str());
    std::string bytes;
    for (char32_t c : shown.toUcs4()) {
        unsigned char code[2];
        int n = encodeCp932(c, code);
        if (n == 0) return caption;
        bytes.append(reinterpret_cast<const char*>(code), static_cast<size_t>(n));
    }
    return bytes;
}

// Places the dialog and its controls where the model says, in pixels; over
// a zoomed main window in its pixels, where the window shows the picture.
void applyModel(ModalDialog& box) {
    HostDialog m = box.model;
    QRect outer;
    box.scale = desktopMapDialog(m, outer);
    // With a caption bar the controls lie in the client area, which takes
    // the model's size; the window system adds its frame around it.
    box.setFixedSize(outer.size());
    box.move(outer.topLeft());
    for (size_t i = 0; i < box.controls.size(); ++i) {
        const DialogControl& c = m->controls[i];
        box.controls[i]->setGeometry(scaled(boxOf(c.box), box.scale));
        if (ChoiceButton* b = dynamic_cast<ChoiceButton*>(box.controls[i])) {
            b->scale = box.scale;
            b->caption = ownDialog(m) ? ownCaption(c.scenarioText) : c.scenarioText;
            b->font = c.font ? c.font : box.dialogFont;
            b->render();
            b->update();
        }
    }
    if (box.thinFrame) {
        box.thinFrame->scale = box.scale;
        box.thinFrame->setGeometry(0, 0, outer.width(), outer.height());
        box.thinFrame->raise();
    }
}

QWidget* makeList(ModalDialog& box, const DialogControl& c) {
    QListWidget* list = new QListWidget(&box);
    for (const std::string& e : c.entries) list->addItem(QString::fromUtf8(e.c_str()));
    // Pictures beside their entries, each pixel a block at the dialog's zoom.
    QSize iconSize;
    for (size_t i = 0; i < c.pictures.size() && i < static_cast<size_t>(list->count()); ++i) {
        const ListPicture& p = c.pictures[i];
        if (p.width <= 0 || p.height <= 0) continue;
        QImage image(p.rgb.data(), p.width, p.height, p.width * 3, QImage::Format_RGB888);
        QImage shown = image.scaled(p.width * box.scale, p.height * box.scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        list->item(static_cast<int>(i))->setIcon(QIcon(QPixmap::fromImage(shown)));
        iconSize = iconSize.expandedTo(shown.size());
    }
    if (iconSize.isValid()) list->setIconSize(iconSize);
    if (c.selection >= 0 && c.selection < list->count()) list->setCurrentRow(c.selection);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QObject::connect(list, &QListWidget::itemSelectionChanged, [&box] { box.writeBackSelections(); });
    int id = c.id;
    QObject::connect(list, &QListWidget::itemDoubleClicked,
                     [&box, id](QListWidgetItem*) { box.command(id, listDoubleClick); });
    return list;
}

QWidget* makeButton(ModalDialog& box, const DialogControl& c) {
    ChoiceButton* button = new ChoiceButton;
    button->setParent(&box);
    // Enter goes to the focused button only, never to a default one.
    button->setAutoDefault(false);
    button->setDefault(false);
    int id = c.id;
    QObject::connect(button, &QPushButton::clicked, [&box, id] { box.command(id, 0); });
    return button;
}

// The dialog's own font, for buttons the procedure gave none.
HostFont makeDialogFont(int points) {
    if (points <= 0 || points > maxDialogPoints) points = defaultDialogPoints;
    LogFont description = {};
    description.height = -((points * dialogDpi + 36) / 72);
    description.weight = 400;
    description.charSet = 128;
    return platCreateFont(&description);
}

void build(ModalDialog& box) {
    HostDialog m = box.model;
    const DialogTemplate* t = m->source;
    bool captioned = t && t->caption;
    if (captioned) {
        box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        box.setWindowTitle(ownDialog(m) ? QCoreApplication::translate("Dialog", t->caption) : QString::fromUtf8(t->caption));
    } else {
        box.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    }
    int baseX = 0, baseY = 0;
    textEngineDialogUnits(t ? t->fontPoints : 0, baseX, baseY);
    QRect onScreen;
    int scale = desktopMapDialog(m, onScreen);
    QFont font = box.font();
    font.setPixelSize((baseY > 0 ? baseY : 12) * scale);
    box.setFont(font);
    box.dialogFont = makeDialogFont(t ? t->fontPoints : 0);
    box.scale = scale > 0 ? scale : 1;  // the lists' pictures are shown at it
    for (const DialogControl& c : m->controls)
        box.controls.push_back(c.kind == controlListBox ? makeList(box, c) : makeButton(box, c));
    if (!captioned) box.thinFrame = new ThinFrame(&box);
    const int choiceId = t ? t->id - choiceDialogFirstId : -1;
    box.choiceKeys = desktopReaderChoices() && choiceId >= 0 && choiceId < 3;
    if (box.choiceKeys) {
        for (ChoiceButton* b : box.buttons()) {
            b->readerKeys = 1;
            b->setAttribute(Qt::WA_Hover);
            b->installEventFilter(&box);
        }
        // What it is, for the window system and screen readers.
        box.setWindowTitle(QCoreApplication::translate("Dialog", "Choice"));
        box.setAccessibleName(QCoreApplication::translate("Dialog", "Choice"));
    }
    applyModel(box);
    // The focus the procedure gave; with none, the dialog itself holds it so
    // that no button has the focus when it opens.
    box.setFocusPolicy(Qt::StrongFocus);
    QWidget* focus = &box;
    for (size_t i = 0; i < box.controls.size(); ++i)
        if (m->controls[i].id == m->focus) focus = box.controls[i];
    // Over the whole page the first choice has the focus, so that Return chooses at once.
    if (box.choiceKeys && focus == &box && !box.buttons().empty() && !desktopClassicWindow())
        focus = box.buttons().front();
    box.initialFocus = focus;
    focus->setFocus();
}

// Keeps the dialog above the main window where the window system stacks windows.
void stackOverOwner(ModalDialog& box) {
    QWidget* owner = desktopFrame();
    if (!owner || !owner->windowHandle()) return;
    box.winId();
    if (box.windowHandle()) box.windowHandle()->setTransientParent(owner->windowHandle());
}

// A message box, modal, at the page's zoom.
void runMessageBox(QMessageBox& box) {
    // Over a zoomed window the box is as large as the page's text around it.
    int scale = desktopViewPlacement().scale;
    if (scale > 1) {
        QFont font = box.font();
        if (font.pixelSize() > 0) font.setPixelSize(font.pixelSize() * scale);
        else font.setPointSizeF(font.pointSizeF() * scale);
        box.setFont(font);
    }
    // In the reader's view it is centred on the window, not the screen:
    // shown first (so that it has its size), then moved, then run.
    QWidget* frame = desktopFrame();
    if (desktopReaderChoices() && frame && frame->isVisible()) {
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        box.move(frame->frameGeometry().center() - QPoint(box.frameGeometry().width() / 2, box.frameGeometry().height() / 2));
    }
    ++desktopModalDepth;
    box.exec();
    --desktopModalDepth;
}

}  // namespace

// ---------------------------------------------------------------- DRIVER

// The dialog has no parent widget: the main window may be destroyed while
// it is open, and its modality blocks the main window's input all the same.
// It is made on the heap: one made at the stack address of the dialog before
// it opened with the focus on itself, as if the toolkit still knew it active.
int desktopDialogsShown;

void desktopRunDialog(HostDialog dialog) {
    ++desktopDialogsShown;
    std::unique_ptr<ModalDialog> made(new ModalDialog(dialog));
    ModalDialog& box = *made;
    box.setModal(true);
    build(box);
    stackOverOwner(box);
    dialog->driverData = &box;
    ++desktopModalDepth;
    // The loop ends when the procedure ends the dialog, or when the program
    // quits under it: then the dialog is abandoned, never entered again.
    if (!dialog->ended && !desktopQuitPosted()) box.exec();
    --desktopModalDepth;
    dialog->driverData = nullptr;
    platDeleteFont(box.dialogFont);
}

void desktopMoveDialog(HostDialog dialog) {
    if (ModalDialog* box = static_cast<ModalDialog*>(dialog->driverData)) applyModel(*box);
}

void desktopMessageBox(const char* text, const char* caption) {
    ++desktopDialogsShown;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(caption), QString::fromUtf8(text), QMessageBox::Ok);
    runMessageBox(box);
}

// Unowned as the message boxes are, with the program's icon where it is installed.
void desktopAboutBox(const char* caption, const char* text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(caption), QString::fromUtf8(text), QMessageBox::Ok);
    QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) box.setIconPixmap(icon.pixmap(64, 64));
    runMessageBox(box);
}

int desktopAskSavePath(const char* caption, const std::string& suggested, std::string& chosen) {
    ++desktopModalDepth;
    QString path = QFileDialog::getSaveFileName(nullptr, QString::fromUtf8(caption), QString::fromStdString(suggested),
                                                QCoreApplication::translate("Dialog", "Packages (*.qxn)"));
    --desktopModalDepth;
    chosen = path.toStdString();
    return !path.isEmpty();
}

void desktopShowReport(const char* caption, const std::string& text) {
    ++desktopDialogsShown;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(caption), QString::fromUtf8(text.c_str()), QMessageBox::Ok);
    box.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    runMessageBox(box);
}

int desktopRunProgram(const std::string& program, const std::vector<std::string>& args, std::string& output) {
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QString::fromStdString(program), list);
    if (!process.waitForStarted() || !process.waitForFinished(-1)) return -1;
    output = process.readAll().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
