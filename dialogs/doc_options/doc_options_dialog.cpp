#include "dialogs/doc_options/doc_options_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

#include "commands/rows/command_handlers.h"
#include "commands/pages/document_options_run.h"
#include "commands/pages/page_copy.h"
#include "commands/pages/page_editing.h"
#include "commands/pages/page_links.h"
#include "commands/pages/page_working_copy.h"
#include "commands/tools/tool_list_editing.h"
#include "core/hooks/hook_tables.h"
#include "core/text/string_groups.h"
#include "dialogs/framework/active_dialog_pause.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/doc_options/doc_opt_list_box.h"
#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "interact/tools/custom_tool_menu.h"
#include "interact/tools/tool_folder.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch_copy.h"
#include "model/sketch/current_sketch.h"
#include "shell/menus/menu_button.h"

namespace trellion {
namespace {

using K = ControlKind;
namespace id = doc_options_id;

constexpr int kHelpTopic = 48;
constexpr int kGroupGap = 12;
constexpr int kBlankPageCommand = 1;
constexpr int kFirstPageCommand = 2;

DocOptionsServices services;

struct ViewTexts {
    QString name, add, remove, check;
};
const ViewTexts kPagesTexts{"&Page Name:", "&Add Page", "&Remove Page", "Show Page &Tabs"};
const ViewTexts kToolsTexts{"&Tool Name:", "&Copy Tool", "&Remove Tool", "Show &Script View"};

DialogTemplate docOptionsTemplate() {
    const auto c = [](int controlId, ControlKind kind, const QString& text, QRect bounds, bool groupStart = false) {
        return TemplateControl{.id = controlId, .kind = kind, .text = text, .bounds = bounds, .groupStart = groupStart};
    };
    return {.caption = "Document Options", .size = {230, 214}, .controls = {
        c(0, K::Label, "&View:", {8, 8, 26, 10}),
        c(id::PagesView, K::RadioButton, "Pages", {36, 6, 44, 12}, true),
        c(id::ToolsView, K::RadioButton, "Tools", {82, 6, 44, 12}),
        c(id::NameLabel, K::Label, {}, {8, 26, 50, 10}),
        c(id::Name, K::Edit, {}, {60, 24, 104, 12}),
        c(id::List, K::ListBox, {}, {8, 42, 156, 96}),
        c(id::NoTools, K::Label,
          "This document contains no tools. To add one, select the objects of a construction and choose "
          "Create New Tool from the Custom Tool menu, or copy a tool from another document.",
          {8, 42, 156, 96}),
        c(id::Remove, K::PushButton, {}, {170, 62, 54, 14}),
        c(id::Check, K::CheckBox, {}, {8, 144, 156, 12}),
        c(id::BrokenGroup, K::GroupBox, "Broken Links", {6, 162, 218, 40}),
        c(id::BrokenText, K::Label, "This page contains buttons that link to missing pages.", {12, 174, 140, 22}),
        c(id::SelectButtons, K::PushButton, "Select &Buttons", {156, 176, 62, 14}),
        c(dialog_id::Ok, K::DefaultButton, "OK", {170, 6, 54, 14}),
        c(dialog_id::Cancel, K::PushButton, "Cancel", {170, 24, 54, 14}),
        c(dialog_id::Help, K::PushButton, "&Help", {170, 140, 54, 14}),
    }};
}

QString qText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The Add Page menu's texts.
constexpr int kAddPageTextGroup = 3;
constexpr int kOtherOpenDocumentsItem = 23;
constexpr int kAllPagesItem = 24;
constexpr int kBlankPageItem = 25;
constexpr int kDuplicateItem = 26;
constexpr int kFromThisDocumentItem = 27;

QString addPageText(int item) {
    const std::u16string_view text = groupStringView(kAddPageTextGroup, item);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString escaped(std::u16string_view text) {
    return qText(escapeMenuText(text));
}

std::u16string pageTitleOf(DocumentRecord* document, int index) {
    std::u16string title;
    getPageTitle(&title, document, index);
    return title;
}

}  // namespace

void setDocOptionsServices(DocOptionsServices installed) {
    services = std::move(installed);
}

const DocOptionsServices& docOptionsServices() {
    return services;
}
TRELLION_HOOK_TABLE(DocOptionsServices, docOptionsServices())

CDocOptions::CDocOptions(DocumentRecord* document, PageWorkingCopy& pages, ToolWorkingCopy& tools, bool pagesView)
    : CVQDDialog(docOptionsTemplate()),
      document_(document),
      pages_(pages),
      tools_(tools),
      pagesView_(pagesView),
      list_(nullptr),
      add_(nullptr) {
    setHelpTopic(kHelpTopic);
    // The list is our own list box, in the template's place.
    QWidget* placeholder = control(id::List);
    list_ = new CDocOptListBox(this);
    list_->setGeometry(placeholder->geometry());
    setControlId(list_, id::List);
    delete placeholder;
    const QRect removeAt = control(id::Remove)->geometry();
    add_ = new CMenuButton(kPagesTexts.add, id::Add, this);
    add_->setGeometry(removeAt.translated(0, -removeAt.height() - 4));
    fullHeight_ = height();
    execPopup = [](QMenu* menu, QPoint at) { return menu->exec(at); };

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { selectionChanged(row); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (!pagesView_) return;
        commitName();
        accept();
    });
    list_->moveEntry = [this](int from, int to) { moveEntry(from, to); };
    auto* name = qobject_cast<QLineEdit*>(control(id::Name));
    // A tool is renamed at once; a page keeps its title until the name is
    // stored, but its entry shows what is typed.
    connect(name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (filling_ || current_ < 0 || current_ >= count()) return;
        QString shown;
        if (pagesView_) {
            shown = text.left(static_cast<int>(kPageTitleUnits));
        } else {
            setToolListTitle(tools_, current_, text.left(static_cast<int>(kToolTitleUnits)).toStdU16String());
            shown = qText(getToolListTitle(tools_, current_));
        }
        inPlace_ = true;
        if (QListWidgetItem* item = list_->item(current_)) item->setText(shown);
        inPlace_ = false;
    });
    connect(name, &QLineEdit::editingFinished, this, [this] { commitName(); });
    for (int view : {id::PagesView, id::ToolsView})
        connect(qobject_cast<QAbstractButton*>(control(view)), &QAbstractButton::clicked, this,
                [this, view] { setView(view == id::PagesView); });
    connect(qobject_cast<QAbstractButton*>(control(id::Remove)), &QAbstractButton::clicked, this,
            [this] { removeSelected(); });
    connect(qobject_cast<QAbstractButton*>(control(id::SelectButtons)), &QAbstractButton::clicked, this, [this] {
        selectPageLinkButtons(document_->currentPage, document_, true);
        fillList(current_);
    });
    connect(qobject_cast<QAbstractButton*>(control(id::Check)), &QAbstractButton::clicked, this, [this](bool on) {
        if (pagesView_) {
            document_->pageTabsShown = on ? 1 : 0;
            if (documentShellServices().refreshViewsForDocument) documentShellServices().refreshViewsForDocument(document_);
        } else if (services.showScriptView) {
            services.showScriptView(on);
        }
    });
    connect(qobject_cast<QAbstractButton*>(control(dialog_id::Ok)), &QAbstractButton::clicked, this, [this] {
        commitName();
        accept();
    });
    connect(qobject_cast<QAbstractButton*>(control(dialog_id::Cancel)), &QAbstractButton::clicked, this,
            [this] { reject(); });
    connect(qobject_cast<QAbstractButton*>(control(dialog_id::Help)), &QAbstractButton::clicked, this,
            [this] { showHelp(); });
    add_->sendCommand = [this](int command) {
        if (command != id::Add + kMenuButtonCommandOffset) return;
        if (pagesView_) showAddPageMenu();
        else showCopyToolMenu();
    };
}

QWidget* CDocOptions::control(int controlId) const {
    return dialogControl(const_cast<CDocOptions*>(this), controlId);
}

int CDocOptions::count() const {
    return pagesView_ ? static_cast<int>(document_->pages.size()) : toolWorkingCount(tools_);
}

void CDocOptions::initDialog() {
    qobject_cast<QAbstractButton*>(control(pagesView_ ? id::PagesView : id::ToolsView))->setChecked(true);
    setViewTexts();
    fillList(pagesView_ ? std::max(currentPageIndex(document_), 0) : 0);
}

void CDocOptions::setViewTexts() {
    const ViewTexts& texts = pagesView_ ? kPagesTexts : kToolsTexts;
    qobject_cast<QLabel*>(control(id::NameLabel))->setText(texts.name);
    add_->setText(texts.add);
    qobject_cast<QAbstractButton*>(control(id::Remove))->setText(texts.remove);
    qobject_cast<QAbstractButton*>(control(id::Check))->setText(texts.check);
}

void CDocOptions::setView(bool pages) {
    if (pages == pagesView_) return;
    commitName();
    if (!pagesView_) toolsSelection_ = current_;
    pagesView_ = pages;
    qobject_cast<QAbstractButton*>(control(pages ? id::PagesView : id::ToolsView))->setChecked(true);
    qobject_cast<QAbstractButton*>(control(pages ? id::ToolsView : id::PagesView))->setChecked(false);
    setViewTexts();
    fillList(pages ? std::max(currentPageIndex(document_), 0) : toolsSelection_);
    update();
}

void CDocOptions::fillList(int index) {
    const int total = count();
    if (index < 0) index = std::max(list_->currentRow(), 0);
    if (index >= total) index = total - 1;
    filling_ = true;
    list_->clear();
    for (int i = 0; i < total; ++i)
        list_->addItem(qText(pagesView_ ? pageTitleOf(document_, i) : getToolListTitle(tools_, i)));
    auto* name = qobject_cast<QLineEdit*>(control(id::Name));
    name->setText(index >= 0 ? list_->item(index)->text() : QString());
    if (index >= 0) list_->setCurrentRow(index);
    current_ = index;
    filling_ = false;
    // The sketch window follows the selection.
    if (pagesView_ && index >= 0 && pageAt(index, document_) != document_->currentPage)
        switchPage(currentPageIndex(document_), document_, index);
    updateControls();
}

void CDocOptions::updateControls() {
    const int total = count();
    bool copyable = false;
    if (!pagesView_ && services.openDocuments)
        for (const OpenDocumentEntry& other : services.openDocuments())
            copyable = copyable || (other.record != document_ && other.record != nullptr && !other.record->tools.empty());
    for (const ToolFolderDocument& folder : toolFolderTools())
        copyable = copyable || (folder.tools != nullptr && !folder.tools->entries.empty());
    add_->setEnabled(pagesView_ || copyable);
    const bool listShown = pagesView_ || total > 0;
    for (int shown : {id::List, id::Name, id::NameLabel}) control(shown)->setVisible(listShown);
    control(id::NoTools)->setVisible(!listShown);
    control(id::Remove)->setEnabled(pagesView_ ? current_ >= 0 && total >= 2 : total > 0);
    auto* check = qobject_cast<QAbstractButton*>(control(id::Check));
    if (pagesView_) {
        check->setEnabled(total > 1);
        check->setChecked(document_->pageTabsShown != 0);
    } else {
        check->setEnabled(static_cast<bool>(services.showScriptView));
        check->setChecked(services.scriptViewShown && services.scriptViewShown());
    }
    const bool broken = pagesView_ && selectPageLinkButtons(document_->currentPage, document_, false) > 0;
    for (int part : {id::SelectButtons, id::BrokenText, id::BrokenGroup}) {
        control(part)->setVisible(broken);
        control(part)->setEnabled(broken);
    }
    const QRect group = control(id::BrokenGroup)->geometry();
    setMinimumSize(0, 0);
    resize(width(), broken ? group.bottom() + 1 + kGroupGap : group.top());
}

void CDocOptions::selectionChanged(int row) {
    if (filling_ || inPlace_ || row < 0) return;
    commitName();
    current_ = row;
    qobject_cast<QLineEdit*>(control(id::Name))->setText(list_->item(row)->text());
    if (pagesView_ && pageAt(row, document_) != document_->currentPage)
        switchPage(currentPageIndex(document_), document_, row);
    updateControls();
}

void CDocOptions::commitName() {
    if (filling_ || current_ < 0 || current_ >= count()) return;
    const std::u16string text =
        qobject_cast<QLineEdit*>(control(id::Name))->text().left(static_cast<int>(kPageTitleUnits)).toStdU16String();
    if (pagesView_) setPageTitle(text, document_, current_);
    else setToolListTitle(tools_, current_, text);
    inPlace_ = true;
    if (QListWidgetItem* item = list_->item(current_))
        item->setText(qText(pagesView_ ? pageTitleOf(document_, current_) : getToolListTitle(tools_, current_)));
    list_->setCurrentRow(current_);
    inPlace_ = false;
}

void CDocOptions::removeSelected() {
    if (current_ < 0) return;
    if (pagesView_) {
        if (count() < 2) return;
        deletePage(document_, current_, workingCopyPages(pages_));
    } else {
        removeToolListEntry(tools_, current_);
    }
    fillList(current_);
}

void CDocOptions::moveEntry(int from, int to) {
    commitName();
    if (pagesView_) movePage(document_, from, to);
    else moveToolListEntry(tools_, from, to);
    fillList(to);
    update();
}

void CDocOptions::copyPages(DocumentRecord* source, const std::u16string& name, int onlyIndex) {
    const int sourceCount = static_cast<int>(source->pages.size());
    const DocumentShellServices& shell = documentShellServices();
    if (shell.beginBusyProgress) shell.beginBusyProgress(1, 0);
    for (int i = 0; i < sourceCount; ++i) {
        if (onlyIndex >= 0 && i != onlyIndex) continue;
        const VqdErrTag code = copyPageIntoDocument(source->pages[static_cast<std::size_t>(i)], document_);
        // A failed copy adds nothing; a warned one keeps its own name.
        const bool named = onlyIndex >= 0 ? !isErrorCode(code) : code == 0;
        if (named && source != document_) nameCopiedPage(document_, name, sourceCount, i);
    }
    if (shell.endBusyProgress) shell.endBusyProgress();
}

void CDocOptions::showAddPageMenu() {
    commitName();
    struct Choice {
        DocumentRecord* document;
        std::u16string name;
        int index;  // -1: all pages
    };
    std::vector<Choice> choices;
    QMenu menu(this);
    menu.addAction(add_->text())->setEnabled(false);
    menu.addSeparator();
    menu.addAction(addPageText(kBlankPageItem))->setData(kBlankPageCommand);
    QMenu* duplicate = menu.addMenu(addPageText(kDuplicateItem));
    duplicate->addAction(addPageText(kFromThisDocumentItem))->setEnabled(false);
    const auto addPageEntry = [&choices](QMenu* into, const QString& text, DocumentRecord* document,
                                         const std::u16string& name, int index) {
        choices.push_back({document, name, index});
        into->addAction(text)->setData(kFirstPageCommand + static_cast<int>(choices.size()) - 1);
    };
    for (int i = 0; i < static_cast<int>(document_->pages.size()); ++i)
        addPageEntry(duplicate, escaped(pageTitleOf(document_, i)), document_, {}, i);
    // The page shown is the one to copy unless another is chosen: the submenu
    // opens with it chosen, so that Enter copies it (otherwise a click on
    // Duplicate and Enter left the menu open with nothing chosen).
    QAction* shownPage = nullptr;
    if (const int shown = currentPageIndex(document_); shown >= 0 && shown + 1 < duplicate->actions().size())
        shownPage = duplicate->actions()[shown + 1];
    connect(duplicate, &QMenu::aboutToShow, duplicate, [duplicate, shownPage] {
        // After the menu's own choice of an entry as it opens.
        QTimer::singleShot(0, duplicate, [duplicate, shownPage] {
            if (shownPage != nullptr && duplicate->isVisible()) duplicate->setActiveAction(shownPage);
        });
    });
    bool headed = false;
    const std::vector<OpenDocumentEntry> open = services.openDocuments ? services.openDocuments() : std::vector<OpenDocumentEntry>{};
    for (const OpenDocumentEntry& other : open) {
        if (other.record == document_ || other.record == nullptr || other.record->pages.empty()) continue;
        if (!headed) {
            menu.addSeparator();
            menu.addAction(addPageText(kOtherOpenDocumentsItem))->setEnabled(false);
            headed = true;
        }
        if (other.record->pages.size() == 1) {
            addPageEntry(&menu, escaped(other.name), other.record, other.name, 0);
            continue;
        }
        QMenu* sub = menu.addMenu(escaped(other.name));
        for (int i = 0; i < static_cast<int>(other.record->pages.size()); ++i)
            addPageEntry(sub, escaped(pageTitleOf(other.record, i)), other.record, other.name, i);
        sub->addSeparator();
        addPageEntry(sub, addPageText(kAllPagesItem), other.record, other.name, -1);
    }
    QAction* chosen = execPopup(&menu, add_->mapToGlobal(QPoint(0, 0)));
    if (chosen == nullptr || !chosen->data().isValid()) return;
    const int command = chosen->data().toInt();
    if (command == kBlankPageCommand) {
        addBlankPage(document_);
    } else if (command - kFirstPageCommand < static_cast<int>(choices.size())) {
        const Choice& choice = choices[static_cast<std::size_t>(command - kFirstPageCommand)];
        copyPages(choice.document, choice.name, choice.index);
    }
    if (documentShellServices().refreshViewsForDocument) documentShellServices().refreshViewsForDocument(document_);
    fillList(count() - 1);
}

void CDocOptions::showCopyToolMenu() {
    ToolMenuInputs inputs;
    inputs.mode = kToolMenuCopy;
    inputs.front = {{}, document_, &document_->tools};
    if (services.openDocuments)
        for (const OpenDocumentEntry& other : services.openDocuments())
            if (other.record != document_ && other.record != nullptr)
                inputs.others.push_back({other.name, other.record, &other.record->tools});
    for (const ToolFolderDocument& folder : toolFolderTools())
        if (folder.tools != nullptr) inputs.folder.push_back({folder.title, folder.tools, &folder.tools->entries});
    const ToolMenuBuild build = buildCustomToolMenu(inputs, kCustomToolMenuFirstId);
    QMenu menu(this);
    menu.addAction(add_->text())->setEnabled(false);
    std::vector<QMenu*> nested{&menu};
    for (const ToolMenuRow& row : build.rows) {
        QMenu* into = nested.back();
        if (row.kind == kMenuRowSeparator) {
            into->addSeparator();
        } else if (row.kind == kMenuRowSubmenu) {
            nested.push_back(into->addMenu(qText(row.text)));
        } else if (row.kind == kMenuRowSubmenuEnd) {
            if (nested.size() > 1) nested.pop_back();
        } else {
            QAction* action = into->addAction(qText(row.text));
            action->setEnabled(row.enabled);
            action->setData(row.id);
        }
    }
    QAction* chosen = execPopup(&menu, add_->mapToGlobal(QPoint(0, 0)));
    const ToolMenuEntry* entry = chosen != nullptr && chosen->data().isValid()
                                     ? findToolMenuEntry(build, chosen->data().toInt())
                                     : nullptr;
    if (entry == nullptr || entry->list == nullptr) return;
    const std::vector<ToolElement>* tools = nullptr;
    for (const ToolMenuSource& source : inputs.others)
        if (source.list == entry->list) tools = source.tools;
    for (const ToolMenuSource& source : inputs.folder)
        if (source.list == entry->list) tools = source.tools;
    if (tools == nullptr || entry->index < 0 || entry->index >= static_cast<int>(tools->size())) return;
    Sketch* copy = nullptr;
    Sketch* original = (*tools)[static_cast<std::size_t>(entry->index)].sketch;
    if (original == nullptr || isErrorCode(copyToolSketch(original, &copy)) || copy == nullptr) return;
    if (insertPage(copy, document_, kToolList, document_->owner) != 0) {
        freeToolSketch(copy);
        return;
    }
    addToolListEntry(tools_);
    fillList(count() - 1);
}

namespace {

bool runDocOptionsDialog(DocumentRecord* document, PageWorkingCopy& pages, ToolWorkingCopy& tools, bool pagesView) {
    ActiveDialogPause pause;
    CDocOptions dialog(document, pages, tools, pagesView);
    return dialog.doModal() == dialog_result::Ok;
}

std::int32_t documentOptionsHandler(std::int32_t) {
    runDocumentOptions(1);
    return 0;
}

}  // namespace

void installDocumentOptionsCommand() {
    setDocumentOptionsDialogRunner(runDocOptionsDialog);
    setCommandHandler(handler_slot::DocumentOptions, documentOptionsHandler);
}

void removeDocumentOptionsCommand() {
    setCommandHandler(handler_slot::DocumentOptions, nullptr);
    setDocumentOptionsDialogRunner(nullptr);
    setDocOptionsServices({});
}

}  // namespace trellion
