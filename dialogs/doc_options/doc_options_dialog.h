// Document Options: the front document's pages and custom tools in one
// list, by the Pages or the Tools view: renaming, reordering by dragging,
// adding (a blank or copied page, a tool of another document) and
// removing. Pages change at once; the opener keeps or restores them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialogs/framework/vqd_dialog.h"

class QAction;
class QMenu;

namespace trellion {

class CDocOptListBox;
class CMenuButton;
struct DocumentRecord;
struct PageWorkingCopy;
struct ToolWorkingCopy;

namespace doc_options_id {
inline constexpr int Name = 1154;
inline constexpr int NameLabel = 1274;
inline constexpr int List = 1181;
inline constexpr int Add = 1177;
inline constexpr int Remove = 1178;
inline constexpr int Check = 1159;
inline constexpr int SelectButtons = 1200;
inline constexpr int BrokenText = 1201;
inline constexpr int BrokenGroup = 1202;
inline constexpr int NoTools = 1278;
inline constexpr int ToolsView = 1272;
inline constexpr int PagesView = 1273;
}  // namespace doc_options_id

struct OpenDocumentEntry {
    std::u16string name;
    DocumentRecord* record = nullptr;
};

// What the dialog asks of the program; empty entries: none there.
struct DocOptionsServices {
    std::function<std::vector<OpenDocumentEntry>()> openDocuments;
    std::function<bool()> scriptViewShown;
    std::function<void(bool shown)> showScriptView;
};
void setDocOptionsServices(DocOptionsServices services);
const DocOptionsServices& docOptionsServices();

class CDocOptions : public CVQDDialog {
  public:
    CDocOptions(DocumentRecord* document, PageWorkingCopy& pages, ToolWorkingCopy& tools, bool pagesView);

    bool pagesView() const { return pagesView_; }
    CDocOptListBox* list() const { return list_; }
    CMenuButton* addButton() const { return add_; }
    // How a pop-up menu is shown; answers the chosen action (tests choose).
    std::function<QAction*(QMenu* menu, QPoint at)> execPopup;

    void setView(bool pages);
    void fillList(int index);
    void updateControls();
    // Stores the name edit as the selected entry's title.
    void commitName();
    void removeSelected();

  protected:
    void initDialog() override;

  private:
    QWidget* control(int id) const;
    int count() const;
    void setViewTexts();
    void selectionChanged(int row);
    void moveEntry(int from, int to);
    void showAddPageMenu();
    void showCopyToolMenu();
    void copyPages(DocumentRecord* source, const std::u16string& name, int onlyIndex);

    DocumentRecord* document_;
    PageWorkingCopy& pages_;
    ToolWorkingCopy& tools_;
    bool pagesView_;
    int toolsSelection_ = 0;
    int current_ = 0;
    bool inPlace_ = false;
    bool filling_ = false;
    CDocOptListBox* list_;
    CMenuButton* add_;
    int fullHeight_ = 0;
};

// Puts the Document Options command (handler 42) and the dialog runner in
// place.
void installDocumentOptionsCommand();
void removeDocumentOptionsCommand();

}  // namespace trellion
