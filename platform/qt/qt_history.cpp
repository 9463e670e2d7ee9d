// qt_history.cpp -- View > History on the desktop window: the pages
// read as a modal list, searched with Ctrl+F, copied with Ctrl+C; a click
// hands the page to the front end, which shows it through the backlog.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_view_internal.h"
#include "resources/dialogs.h"

int (*desktopWheelUpTaken)();

namespace {

const int historyWidth = 520;   // at zoom 1; the list wraps each page's text to it
const int historyHeight = 420;

// The entry at or before from (going to older pages, round to the newest)
// whose text holds what; -1 for none.
int findEntry(const QListWidget* list, const QString& what, int from) {
    int n = list->count();
    if (what.isEmpty() || n == 0) return -1;
    for (int k = 0; k < n; ++k) {
        int row = ((from - k) % n + n) % n;
        if (list->item(row)->text().contains(what, Qt::CaseInsensitive)) return row;
    }
    return -1;
}

void copySelection(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected()) texts << list->item(row)->text();
    if (!texts.isEmpty()) QApplication::clipboard()->setText(texts.join(QStringLiteral("\n")));
}

// Ctrl+F and Ctrl+C on the list, taken before the list's own handling (its
// Copy takes the current entry alone) and without the window's shortcuts,
// which need the window active.
class ListKeys : public QObject {
public:
    ListKeys(QListWidget* list, QLineEdit* search) : list(list), search(search) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        QKeyEvent* key = static_cast<QKeyEvent*>(event);
        bool find = key->matches(QKeySequence::Find), copy = key->matches(QKeySequence::Copy);
        if (!find && !copy) return QObject::eventFilter(watched, event);
        event->accept();
        if (event->type() == QEvent::ShortcutOverride) return true;  // the key comes as a press
        if (copy) copySelection(list);
        if (find) {
            search->show();
            search->setFocus();
            search->selectAll();
        }
        return true;
    }

private:
    QListWidget* list;
    QLineEdit* search;
};

}  // namespace

void historyWindowMade(QMainWindow* w, QMenu* view) {
    QAction* history = view->addAction(QStringLiteral("History"));
    history->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    w->addAction(history);  // Ctrl+H works with the menu hidden too
    QObject::connect(history, &QAction::triggered, [] {
        HostWindow main = desktopWindow();
        if (desktopFrame() && main && !main->destroyed) platSendMessage(main, msgCommand, menuHistory, 0);
    });
}

void desktopShowHistory(const std::vector<std::string>& pages, const std::string& note,
                        const char* (*showPage)(int index)) {
    QDialog dialog(desktopFrame());
    dialog.setObjectName(QStringLiteral("history"));
    dialog.setWindowTitle(QCoreApplication::translate("Dialog", "History"));
    int scale = desktopViewPlacement().scale;
    dialog.resize(historyWidth * (scale > 0 ? scale : 1), historyHeight * (scale > 0 ? scale : 1));
    QVBoxLayout* layout = new QVBoxLayout(&dialog);
    QLineEdit* search = new QLineEdit(&dialog);
    search->setObjectName(QStringLiteral("historySearch"));
    search->setPlaceholderText(QCoreApplication::translate("Dialog", "Find (Enter: the next older match)"));
    search->hide();
    layout->addWidget(search);
    if (!note.empty()) layout->addWidget(new QLabel(QString::fromUtf8(note.c_str()), &dialog));
    QLabel* said = new QLabel(&dialog);
    said->setObjectName(QStringLiteral("historySaid"));
    said->setWordWrap(true);
    said->hide();
    layout->addWidget(said);
    QListWidget* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("historyList"));
    list->setWordWrap(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (const std::string& page : pages) list->addItem(QString::fromUtf8(page.c_str()));
    layout->addWidget(list);
    // The newest page is at the bottom, and shown first.
    if (list->count() > 0) {
        list->setCurrentRow(list->count() - 1);
        list->scrollToBottom();
    }
    QObject::connect(list, &QListWidget::itemClicked, [list, said, showPage](QListWidgetItem* item) {
        const char* line = showPage ? showPage(list->row(item)) : nullptr;
        said->setText(QString::fromUtf8(line ? line : ""));
        said->setVisible(line && *line);
    });
    ListKeys keys(list, search);
    list->installEventFilter(&keys);
    auto findNext = [list, search](int from) {
        int row = findEntry(list, search->text(), from);
        if (row < 0) return;
        list->setCurrentRow(row);
        list->scrollToItem(list->item(row));
    };
    QObject::connect(search, &QLineEdit::textEdited, [list, findNext] { findNext(list->currentRow()); });
    QObject::connect(search, &QLineEdit::returnPressed, [list, findNext] { findNext(list->currentRow() - 1); });
    list->setFocus();
    ++desktopModalDepth;
    ++desktopDialogsShown;
    dialog.exec();
    --desktopModalDepth;
}
