// The application object: start-up (command line, preferences path, single
// instance, the engine's counted steps, the main frame), the one engine
// ticker, and exit, which saves the two window settings and undoes the
// start-up steps that completed.
#pragma once

#include <QStringList>
#include <memory>

#include "shell/command_line.h"
#include "shell/startup_steps.h"

namespace trellion {

class CMainFrame;
class EngineTicker;

class CVQDApp {
  public:
    explicit CVQDApp(StartupStepEntries steps = defaultStartupSteps());
    ~CVQDApp();
    CVQDApp(const CVQDApp&) = delete;
    CVQDApp& operator=(const CVQDApp&) = delete;

    // False when the program must end now: a step failed, or another running
    // copy took the documents over.
    bool initInstance(const QStringList& arguments, const QString& workingFolder);
    // Saves the window settings and undoes the start-up; the exit code.
    int exitInstance();

    CMainFrame* mainFrame() const { return frame_.get(); }
    EngineTicker* ticker() const { return ticker_.get(); }
    const StartupSettings& settings() const { return settings_; }

  private:
    void installShellServices();
    void removeShellServices();

    StartupStepEntries steps_;
    StartupSettings settings_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<EngineTicker> ticker_;
};

}  // namespace trellion
