// How the system's errno reaches the user: the stream layer's code for it,
// and the alert that code shows. A read-only disk is its own cause, not a
// lock the user could undo.
#include "core/streams/stream_codes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/alerts/alerts.h"
#include "support/engine_fixture.h"
#include "support/recording_alert_presenter.h"

namespace trellion {
namespace {

using StreamCodesTest = testing::EngineTest;

TEST_F(StreamCodesTest, EachErrnoIsToldByItsCause) {
    struct Case {
        int error;
        VqdErrTag code;
        std::u16string message;  // empty: not checked
    };
    const Case cases[] = {
        {ENOENT, kErrFileNotFound, u"That file was not found."},
        {EACCES, kErrAccessDenied,
         u"Changes cannot be saved to that document because the document or destination is locked. "
         u"Please unlock it, or choose Save As to save changes to a different location."},
        {EROFS, kErrReadOnlyDisk,
         u"Changes cannot be saved because the disk is read-only: nothing on it can be changed. "
         u"Please choose Save As to save changes to a different location."},
        {ENOSPC, kErrDiskFull, {}},
        {EFBIG, kErrFileTooLarge, {}},
        {EIO, kErrOtherFile, {}},
    };
    for (const Case& c : cases) {
        const VqdErrTag code = fileCodeForErrno(c.error);
        EXPECT_EQ(code, c.code) << c.error;
        if (c.message.empty()) continue;
        testing::RecordingAlertPresenter presenter;
        alertError(code, 1);
        ASSERT_EQ(presenter.alerts.size(), 1u) << c.error;
        EXPECT_EQ(presenter.alerts[0].message, c.message) << c.error;
        EXPECT_EQ(presenter.alerts[0].kind, kAlertKindError) << c.error;
    }
}

}  // namespace
}  // namespace trellion
