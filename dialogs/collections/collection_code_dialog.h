// The dialog that asks for the code of an online collection: a Roomcode of
// the lesson service (kind 0) or a Bazaar Key of the sharing service (kind
// 1). OK stays disabled until the code holds something besides spaces and is
// shorter than the length the caller allows.
#pragma once

#include <QString>
#include <string>

#include "dialogs/framework/vqd_dialog.h"

class QLineEdit;
class QPushButton;

namespace trellion {

namespace collection_code_id {
inline constexpr int Code = 1442;
inline constexpr int Label = 1443;
inline constexpr int Explanation = 1444;
}  // namespace collection_code_id

// The string group of the online collection dialogs' texts, and one of them.
inline constexpr int kOnlineCollectionDialogGroup = 30;
QString onlineCollectionText(int item);

inline constexpr int kRoomcodeKind = 0;
inline constexpr int kBazaarKeyKind = 1;

class CTCQDialog : public CVQDDialog {
  public:
    CTCQDialog(int kind, const QString& text, int allowedLength, int helpTopic,
               QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    int kind() const { return kind_; }

  protected:
    bool doDataExchange(DataExchange& exchange) override;
    void initDialog() override;

  private:
    void updateOk();

    int kind_;
    QString text_;
    int allowedLength_;
    QLineEdit* edit_;
    QPushButton* ok_;
};

// Runs the dialog prefilled with `code`; on OK the code becomes the typed
// text cut to `allowedLength` characters. false on Cancel.
bool runTcqDialog(int kind, std::u16string& code, int allowedLength, int helpTopic);
// The dialog of File row 17 (Roomcode) or 18 (Bazaar Key).
bool askCollectionCode(int row, std::u16string& code, int limit);

}  // namespace trellion
