// The small dialogs of custom tools: New Tool names a tool being created
// (and shows or hides the Script View at once), Missing Assumed Objects
// tells which assumed objects a tool did not find, growing to its message.
#pragma once

#include <QString>
#include <string>

#include "dialogs/framework/vqd_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace trellion {

struct MfsNode;
class CMfsButton;

namespace tool_dialog_id {
inline constexpr int NameLabel = 1060;
inline constexpr int NameEdit = 1059;
inline constexpr int ShowScriptView = 1362;
inline constexpr int Message = 1731;
}  // namespace tool_dialog_id

class CNameDialog : public CVQDDialog {
  public:
    explicit CNameDialog(const QString& name, QWidget* parent = nullptr);
    QString name() const { return name_; }

  protected:
    bool doDataExchange(DataExchange& exchange) override;
    void initDialog() override;

  private:
    QString name_;
    QLineEdit* edit_;
    QCheckBox* scriptView_;
};

class CMissingGivens : public CVQDDialog {
  public:
    // Shows the message as formatted text; the tree stays the caller's.
    explicit CMissingGivens(const MfsNode* message, QWidget* parent = nullptr);
    // The message as plain text.
    QString messageText() const { return text_; }
    CMfsButton* messageButton() const { return message_; }
    // One place for this dialog, remembered while the program runs.
    bool rememberedPosition(bool store, QPoint* point) override;

  private:
    // Grows the dialog by what the message needs (before it first shows).
    void fitToMessage();
    QString text_;
    CMfsButton* message_ = nullptr;
};

// Runs New Tool with `text`: 1 on OK with the edited text in it, else 0.
int runNameDialog(std::u16string& text);
// The name of a tool being created: "Tool #n" offered first; a name the
// front document's tools already bear asks whether to replace that tool
// (No: New Tool again with the name). 1 with the name, 0 when cancelled.
int nameNewTool(std::u16string& name);
// Runs Missing Assumed Objects; the answer of its modal run.
int runMissingGivens(const MfsNode* message);

}  // namespace trellion
