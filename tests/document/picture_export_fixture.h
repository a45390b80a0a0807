// A sketch in a document with a view: what picture export and the clipboard
// copy draw. The view is a port on white; pictures never touch its pixels.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "document/open_document/document_record.h"
#include "document/printing/picture_export.h"
#include "draw/port/draw_port.h"
#include "draw/view_services.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"
#include "support/sketch_construction.h"

namespace trellion::testing {

// Qt allows one application object per process, so this makes one only where none exists. It is
// not deleted and stays for all later tests.
inline void ensureGuiApplication() {
    // QGuiApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "test_document";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application =
        QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)application;
}

// Answers the engine's window questions with a fixed client area of 400 by 300 and a port of its
// own. The port handed out belongs to this object, so it must not be used after the fixture is
// gone.
class ViewOnWhite : public ShellServices {
  public:
    ViewOnWhite() { port.backgroundColor = 0xFFFFFF; }
    void refreshDocumentViews(DocumentRecord*, bool) override {}
    bool getActiveViewPort(DocumentRecord*, DrawPort** out) override {
        *out = &port;
        return true;
    }
    bool syncVisibleRectFromMainView(DocumentRecord*) override { return true; }
    DeviceRect viewClientRect(void*) override { return {0, 0, 400, 300}; }
    void sendMainWindowCommand(int) override {}
    void showFormatBarIfWanted() override {}
    DrawPort port;
};

class PictureSketchTest : public EngineTest {
  protected:
    void SetUp() override {
        ensureGuiApplication();
        EngineTest::SetUp();
        sketch = newSketch(nullptr);
        // The sketch is made without a document and linked by hand to the fixture's record, so
        // TearDown also undoes the link by hand.
        sketch->document = &document;
        sketch->window = {0, 0, 400, 300};
        setCurrentSketch(sketch);
        previousShell = shellServices();
        setShellServices(&view);
        // A fixed resolution keeps results from depending on the machine's screen.
        globalPreferences().liveResolution = 96;
    }
    void TearDown() override {
        // The view is a member and goes with the fixture, so the earlier services must be back in
        // place first. Likewise the current sketch is cleared before the sketch is freed, or the
        // global would point to freed memory.
        setShellServices(previousShell);
        setCurrentSketch(nullptr);
        sketch->document = nullptr;
        freeSketch(sketch);
        EngineTest::TearDown();
    }
    // A red segment and a blue circle inside (100, 50)-(300, 250).
    void drawSomething() {
        GObj* a = freePointInSketch(120, 80);
        GObj* b = freePointInSketch(280, 220);
        GObj* segment = constructInSketch(constraint::Segment, {a, b});
        // Red sits in the lowest byte of a colour, so 0x0000FF is red and 0xFF0000 below is blue.
        segment->color = 0x0000FF;
        // The rim lies 60 to the right of the centre, so the circle spans 140 to 260 across and 90
        // to 210 down.
        GObj* centre = freePointInSketch(200, 150);
        GObj* rim = freePointInSketch(260, 150);
        GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {centre, rim});
        circle->color = 0xFF0000;
    }

    DocumentRecord document;
    ViewOnWhite view;
    ShellServices* previousShell = nullptr;
    Sketch* sketch = nullptr;
};

}  // namespace trellion::testing
