// qt_panel.cpp -- the reading panel's dock: the page's text in a
// read-only text view whose lines leave room above them for the readings,
// painted over each kanji part; the entry of the word under the pointer
// below it; the text size and the panel's place kept in desktop.ini.
//
// Sections: SETTINGS, TEXT VIEW, DOCK, DRIVER.
#include "platform/qt/qt_panel.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFrame>
#include <QVBoxLayout>

#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_settings_file.h"
#include "platform/qt/qt_view_internal.h"

void (*desktopPanelShown)(int open);
std::string (*desktopPanelEntry)(const std::string& lookUp);

namespace {

// ---------------------------------------------------------------- SETTINGS

const int minTextSize = 10;  // the panel's text, in points
const int maxTextSize = 48;
const int defaultTextSize = 16;

struct PanelSettings {
    int open;      // 0 or 1
    int right;     // 1: beside the page; 0: below it
    int textSize;  // minTextSize to maxTextSize
};

PanelSettings loadPanelSettings() {
    QTemporaryFile copy;
    openSettingsCopy(copy);
    QSettings s(copy.fileName(), QSettings::IniFormat);
    PanelSettings p = {0, 0, defaultTextSize};
    p.open = s.value(QStringLiteral("panel/open"), false).toBool() ? 1 : 0;
    p.right = s.value(QStringLiteral("panel/area")).toString() == QStringLiteral("right") ? 1 : 0;
    bool ok = false;
    int size = s.value(QStringLiteral("panel/textSize"), defaultTextSize).toInt(&ok);
    if (ok && size >= minTextSize && size <= maxTextSize) p.textSize = size;
    return p;
}

// Written only once the reader touched the panel: a desktop.ini of one who
// never opened it stays as it was.
void savePanelSettings(const PanelSettings& p) {
    QTemporaryFile copy;
    if (!openSettingsCopy(copy)) return;
    QSettings s(copy.fileName(), QSettings::IniFormat);
    s.setValue(QStringLiteral("panel/open"), p.open != 0);
    s.setValue(QStringLiteral("panel/area"), p.right ? QStringLiteral("right") : QStringLiteral("bottom"));
    s.setValue(QStringLiteral("panel/textSize"), p.textSize);
    s.sync();
    keepSettingsCopy(copy);
}

// ---------------------------------------------------------------- TEXT VIEW

struct ShownRuby {
    int start, end;  // the part in the document, in its characters (UTF-16 units)
    QString ruby;
};
struct ShownWord {
    int start, end;
    std::string lookUp;
};

// The readings are half the text's size; each line has their height free above it.
class RubyTextView : public QTextEdit {
public:
    RubyTextView() {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setObjectName(QStringLiteral("panelText"));
        viewport()->setMouseTracking(true);
    }
    void show(const std::vector<PanelWord>& words, int points) {
        rubies.clear();
        shownWords.clear();
        pointed = nullptr;
        QString text;
        for (const PanelWord& w : words) {
            int wordStart = static_cast<int>(text.size());
            for (const RubyPart& p : w.parts) {
                int start = static_cast<int>(text.size());
                text += QString::fromStdString(p.text);
                if (!p.ruby.empty()) rubies.push_back({start, static_cast<int>(text.size()), QString::fromStdString(p.ruby)});
            }
            if (!w.lookUp.empty()) shownWords.push_back({wordStart, static_cast<int>(text.size()), w.lookUp});
        }
        setPlainText(text);
        setSize(points);
    }
    void setSize(int points) {
        QFont f = font();
        f.setPointSize(points);
        document()->setDefaultFont(f);
        rubyFont = f;
        rubyFont.setPointSizeF(points / 2.0);
        int room = QFontMetrics(rubyFont).height();
        // Room above every line: the frame's top margin for the first, a
        // distance below each line for the next.
        QTextFrameFormat frame = document()->rootFrame()->frameFormat();
        frame.setTopMargin(room);
        document()->rootFrame()->setFrameFormat(frame);
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        QTextBlockFormat block;
        block.setLineHeight(room, QTextBlockFormat::LineDistanceHeight);
        all.mergeBlockFormat(block);
        viewport()->update();
    }
    // The word under point of the viewport; null for none.
    const ShownWord* wordAt(const QPoint& point) const {
        QPoint inDocument = point + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        int at = document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
        for (const ShownWord& w : shownWords)
            if (at >= w.start && at < w.end) return &w;
        return nullptr;
    }
    std::vector<ShownRuby> rubies;
    std::vector<ShownWord> shownWords;
    void (*wordPointed)(const ShownWord* word) = nullptr;

protected:
    // Ctrl+C with a selection copies it, before the window's Copy Text
    // (the page's whole text) can take the key.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy) &&
            textCursor().hasSelection()) {
            e->accept();
            return true;
        }
        return QTextEdit::event(e);
    }
    // The reading keys read on from the panel too: a reader who selected a
    // word there need not click the page to go on.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Copy) && textCursor().hasSelection()) {
            copy();
            e->accept();
            return;
        }
        if (isReadingKey(e) && desktopClientArea()) {
            QCoreApplication::sendEvent(desktopClientArea(), e);
            return;
        }
        QTextEdit::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (isReadingKey(e) && desktopClientArea()) {
            QCoreApplication::sendEvent(desktopClientArea(), e);
            return;
        }
        QTextEdit::keyReleaseEvent(e);
    }
    static int isReadingKey(const QKeyEvent* e) {
        if (e->modifiers() & ~Qt::KeypadModifier) return 0;
        switch (e->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter: return 1;
        default: return 0;
        }
    }
    void paintEvent(QPaintEvent* event) override {
        QTextEdit::paintEvent(event);
        QPainter painter(viewport());
        painter.setFont(rubyFont);
        painter.setPen(palette().color(QPalette::Text));
        QFontMetrics m(rubyFont);
        for (const ShownRuby& r : rubies) {
            QTextCursor c(document());
            c.setPosition(r.start);
            QRect from = cursorRect(c);
            c.setPosition(r.end);
            QRect to = cursorRect(c);
            // A part broken over two lines takes its reading over the first line's piece.
            int right = to.top() == from.top() ? to.left() : viewport()->width();
            QRect over(from.left(), from.top() - m.height(), std::max(right - from.left(), 1), m.height());
            if (!over.intersects(event->rect())) continue;
            painter.drawText(over, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip, r.ruby);
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        QTextEdit::mouseMoveEvent(event);
        if (!(event->buttons() & Qt::LeftButton)) point(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QTextEdit::mouseReleaseEvent(event);
        if (!textCursor().hasSelection()) point(event->position().toPoint());
    }

private:
    void point(const QPoint& at) {
        const ShownWord* w = wordAt(at);
        if (w != pointed && wordPointed) wordPointed(w);
        pointed = w;
    }
    QFont rubyFont;
    const ShownWord* pointed = nullptr;
};

// ---------------------------------------------------------------- DOCK

QAction* panelAction;

// The dock's own close button is View > Reading Panel unchecked. Only the
// button closes the dock itself: a frame going hides it, which the reader
// did not ask for, and the panel stays open for the next window.
class PanelDock : public QDockWidget {
public:
    PanelDock(const QString& title, QWidget* parent) : QDockWidget(title, parent) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        QDockWidget::closeEvent(event);
        if (panelAction && panelAction->isChecked()) panelAction->setChecked(false);
    }
};

PanelSettings kept;
QDockWidget* dock;  // child of the frame; null while there is none
int panelShown;     // 1 while the panel is open on the frame
RubyTextView* textView;
QLabel* noteLabel;
QLabel* entryLabel;
std::vector<PanelWord> shownWords;

void showEntry(const ShownWord* w) {
    if (!entryLabel) return;
    std::string text = w && desktopPanelEntry ? desktopPanelEntry(w->lookUp) : std::string();
    if (w && text.empty()) text = w->lookUp + "\n" + QCoreApplication::translate("ReadingPanel", "(not in the dictionary)").toStdString();
    entryLabel->setText(QString::fromStdString(text));
}

QDockWidget* makeDock(QMainWindow* w) {
    QDockWidget* d = new PanelDock(QCoreApplication::translate("ReadingPanel", "Reading Panel"), w);
    d->setObjectName(QStringLiteral("readingPanel"));
    d->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea);
    d->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    QWidget* inside = new QWidget(d);
    QVBoxLayout* column = new QVBoxLayout(inside);
    QHBoxLayout* top = new QHBoxLayout;
    noteLabel = new QLabel(inside);
    noteLabel->setObjectName(QStringLiteral("panelNote"));
    noteLabel->setWordWrap(true);
    noteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(noteLabel, 1);
    QLabel* sizeLabel = new QLabel(QCoreApplication::translate("ReadingPanel", "Text &size:"), inside);
    QSpinBox* size = new QSpinBox(inside);
    size->setObjectName(QStringLiteral("panelSize"));
    size->setRange(minTextSize, maxTextSize);
    size->setValue(kept.textSize);
    sizeLabel->setBuddy(size);
    top->addWidget(sizeLabel);
    top->addWidget(size);
    column->addLayout(top);
    textView = new RubyTextView;
    textView->wordPointed = showEntry;
    column->addWidget(textView, 1);
    entryLabel = new QLabel(inside);
    entryLabel->setObjectName(QStringLiteral("panelEntry"));
    entryLabel->setWordWrap(true);
    entryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    entryLabel->setMinimumHeight(entryLabel->fontMetrics().height() * 3);
    entryLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(entryLabel);
    d->setWidget(inside);
    QObject::connect(size, &QSpinBox::valueChanged, [](int points) {
        kept.textSize = points;
        savePanelSettings(kept);
        if (textView) textView->setSize(points);
    });
    QObject::connect(d, &QDockWidget::dockLocationChanged, [](Qt::DockWidgetArea area) {
        int right = area == Qt::RightDockWidgetArea ? 1 : 0;
        if (right == kept.right) return;
        kept.right = right;
        savePanelSettings(kept);
    });
    w->addDockWidget(kept.right ? Qt::RightDockWidgetArea : Qt::BottomDockWidgetArea, d);
    return d;
}

// Opens or closes the panel; the frame grows by it (or gives its room
// back) so that the page keeps its zoom.
void setPanelOpen(QMainWindow* w, int open) {
    if (open && !dock) dock = makeDock(w);
    if (!dock || (open != 0) == panelShown) return;
    panelShown = open ? 1 : 0;
    dock->setVisible(open != 0);
    if (desktopPanelShown) desktopPanelShown(open);
    // A frame still being made takes its size once its client area is there.
    if (desktopClientArea() && w->isVisible()) desktopApplyRequested(w);
}

}  // namespace

// ---------------------------------------------------------------- DRIVER

void panelWindowMade(QMainWindow* w, QMenu* view) {
    panelWindowGone();
    kept = loadPanelSettings();
    panelAction = view->addAction(QCoreApplication::translate("ReadingPanel", "Readin&g Panel"));
    panelAction->setCheckable(true);
    panelAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    w->addAction(panelAction);
    QObject::connect(panelAction, &QAction::toggled, [w](bool on) {
        kept.open = on ? 1 : 0;
        savePanelSettings(kept);
        setPanelOpen(w, on ? 1 : 0);
    });
    if (kept.open) {
        const QSignalBlocker quiet(panelAction);
        panelAction->setChecked(true);
        setPanelOpen(w, 1);
    }
}

void panelWindowGone() {
    dock = nullptr;
    panelShown = 0;
    textView = nullptr;
    noteLabel = entryLabel = nullptr;
    panelAction = nullptr;
    if (desktopPanelShown) desktopPanelShown(0);
}

QSize panelExtent() {
    if (!dock || !panelShown || dock->isFloating()) return QSize(0, 0);
    QSize hint = dock->sizeHint().expandedTo(dock->size());
    // The separator the reader drags to resize it lies between it and the page.
    int separator = dock->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, dock);
    return kept.right ? QSize(hint.width() + separator, 0) : QSize(0, hint.height() + separator);
}

void desktopShowPanelText(const std::vector<PanelWord>& words, const std::string& note) {
    shownWords = words;
    if (!textView) return;
    textView->show(words, kept.textSize);
    noteLabel->setText(QString::fromStdString(note));
    noteLabel->setVisible(!note.empty());
    showEntry(nullptr);
}

int desktopPanelOpen() { return dock && panelShown; }
