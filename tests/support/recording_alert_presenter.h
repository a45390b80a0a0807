// A stand-in for the shell's alert dialogs: records what the engine asked to
// show and answers as told. Installs itself for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "core/alerts/alert_presenter.h"

namespace trellion::testing {

class RecordingAlertPresenter : public AlertPresenter {
  public:
    struct ShownAlert {
        std::int32_t kind;
        std::u16string title;
        std::u16string message;
        std::int32_t helpTopic;
        bool keepTicking;
    };
    struct AskedQuestion {
        std::u16string title;
        std::u16string message;
        int buttons;
        bool keepTicking;
    };

    RecordingAlertPresenter() { setAlertPresenter(this); }
    ~RecordingAlertPresenter() override { setAlertPresenter(nullptr); }
    RecordingAlertPresenter(const RecordingAlertPresenter&) = delete;
    RecordingAlertPresenter& operator=(const RecordingAlertPresenter&) = delete;

    int showAlert(const AlertDialogRequest& request) override {
        alerts.push_back({request.kind, std::u16string(request.title),
                          std::u16string(request.message), request.helpTopic, request.keepTicking});
        return request.kind == kAlertKindNotice ? kAlertButtonOk : kAlertButtonCancel;
    }

    int showPlainMessageBox(const MessageBoxRequest& request) override {
        questions.push_back({std::u16string(request.title), std::u16string(request.message),
                             request.buttons, request.keepTicking});
        return questionAnswer;
    }

    std::vector<ShownAlert> alerts;
    std::vector<AskedQuestion> questions;
    // The button the next questions are answered with.
    int questionAnswer = kAlertButtonYes;
};

}  // namespace trellion::testing
